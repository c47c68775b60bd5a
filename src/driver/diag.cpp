// Reporting of numbered messages and of parser errors.
#include "diag.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "driver.h"
#include "front/front.h"
#include "listing.h"

namespace vantor {

int suppressDepth = 0;
int curLine = 0;
int errorCount = 0;

bool isErrorMessage(int number)
{
    return std::strstr(messageTable[number - 1], "ERROR") != nullptr;
}

// The listing copy is written first and standard error second, for the
// prefix and again for the text, so that an interleaved view of both
// streams keeps each message whole.
void report(int number, ...)
{
    if (suppressDepth > 0)
        return;
    if (number < 1 || number > kMessageCount)
        return;
    const char* format = messageTable[number - 1];
    std::fprintf(listingFile, "%s(%d):", sourceName, curLine);
    std::fprintf(stderr, "%s(%d):", sourceName, curLine);
    va_list args;
    va_start(args, number);
    va_list again;
    va_copy(again, args);
    std::vfprintf(listingFile, format, args);
    std::vfprintf(stderr, format, again);
    va_end(again);
    va_end(args);
    if (isErrorMessage(number))
        ++errorCount;
}

void reportSyntaxError(std::string_view text)
{
    std::fflush(stdout);
    flushSourceEcho();
    const std::string token(currentTokenText());
    const int width = column;
    const int textLength = static_cast<int>(text.size());
    std::fprintf(listingFile, "\n%*s\n%*.*s : token -> %s\n", width, "^", width,
                 textLength, text.data(), token.c_str());
    std::fprintf(stderr, "\n%.*s: token -> %s\n", textLength, text.data(), token.c_str());
    ++errorCount;
}

void reportOutOfMemory(std::string_view module, int size)
{
    const std::string name(module);
    std::fprintf(stderr, messageTable[3], name.c_str(), size);
    std::exit(1);
}

} // namespace vantor
