// Checks of the message table, made once by the compiler: the list is in
// the order of the numbers, and each text prints the number of its line.
#include "messages.h"

namespace vantor {
namespace {

constexpr bool numbersFollowTheLines()
{
    int expected = 1;
#define VANTOR_MESSAGE_NUMBER(number, name, text) \
    if ((number) != expected++)                   \
        return false;
    VANTOR_MESSAGES(VANTOR_MESSAGE_NUMBER)
#undef VANTOR_MESSAGE_NUMBER
    return true;
}

// The number inside "ERROR(  7)", "WARNING( 16)" or "ERROR(90)".
constexpr int printedNumber(const char* text)
{
    while (*text != '(')
        ++text;
    ++text;
    while (*text == ' ')
        ++text;
    int number = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        number = number * 10 + (*text - '0');
    return *text == ')' ? number : -1;
}

constexpr bool textsPrintTheirNumbers()
{
    for (int n = 1; n <= kMessageCount; ++n) {
        if (printedNumber(messageTable[n - 1]) != n)
            return false;
    }
    return true;
}

static_assert(numbersFollowTheLines(), "message numbers must run 1, 2, 3, ... down the list");
static_assert(textsPrintTheirNumbers(), "each message text must print its own number");

} // namespace
} // namespace vantor
