// Diagnostics: the numbered message table and the operations that print
// messages.  Every report goes first to the listing and then to standard
// error, each under the prefix "file(line):".
//
// A message is reported by its name, with the values its text takes:
// report(Msg::UndefinedIdentifier, name).  The compiler checks every call
// against the text: one value per placeholder, a text for %s, an integer
// for %d and %c.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "messages.h"

namespace vantor {

// While above 0, report prints nothing; trial generation raises it.
extern int suppressDepth;
// Line printed in the prefix of every report.
extern int curLine;
// Number of errors and syntax errors printed so far (warnings not counted);
// the driver turns a non-zero count into exit status 1.
extern int errorCount;

namespace detail {

// What a value passed to a message is: 's' a text, 'd' an integer, '?'
// neither.
template <typename T>
consteval char argumentKind()
{
    using U = std::decay_t<T>;
    if constexpr (std::is_convertible_v<U, const char*>)
        return 's';
    else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool>)
        return 'd';
    else
        return '?';
}

// True when the placeholders of `message`'s text take, in order, exactly
// the kinds in `kinds` (%s a text; %d and %c an integer).
template <std::size_t N>
consteval bool formatTakes(Msg message, std::array<char, N> kinds)
{
    std::size_t used = 0;
    for (const char* f = messageText(message); *f != '\0'; ++f) {
        if (*f != '%' || *++f == '%')
            continue;
        const char wanted = *f == 's' ? 's' : (*f == 'd' || *f == 'c') ? 'd' : '?';
        if (wanted == '?' || used == N || kinds[used] != wanted)
            return false;
        ++used;
    }
    return used == N;
}

// Never defined: reached only while the compiler checks a report whose
// values do not fit the message's text, which stops the build there.
void messageValuesDoNotFitItsText();

// Message `number` with values already fitted to its placeholders.
void reportNumbered(int number, ...);

// A value as the printf-style text takes it.
template <typename T>
auto passed(const T& value)
{
    if constexpr (argumentKind<T>() == 's')
        return static_cast<const char*>(value);
    else
        return static_cast<int>(value);
}

} // namespace detail

// A message name checked, where it is written, against the values that
// come with it (Args).  Build one from a constant Msg; a helper that
// reports a message chosen by its caller takes a MessageFormat<> (or
// MessageFormat<const char*>, ...) parameter, so the check stays at the
// caller.
template <typename... Args>
class MessageFormat {
public:
    consteval MessageFormat(Msg message) : message_(message)
    {
        if (!detail::formatTakes(message, std::array<char, sizeof...(Args)>{detail::argumentKind<Args>()...}))
            detail::messageValuesDoNotFitItsText();
    }
    constexpr Msg message() const { return message_; }

private:
    Msg message_;
};

// Prints `message` with its values to the listing and to standard error,
// unless suppressDepth is above 0.
template <typename... Args>
void report(MessageFormat<std::type_identity_t<Args>...> message, const Args&... values)
{
    detail::reportNumbered(static_cast<int>(message.message()), detail::passed(values)...);
}

// Prints "file(line):  ERROR *** text" to the listing (once it is open),
// after the listing has been brought through that line, and to standard
// error; for errors that have no number of their own.  Nothing is printed
// while suppressDepth is above 0.
void reportError(int line, std::string_view text);

// A fatal stop at the line being scanned: the listing is completed through
// that line, `text` is reported under it (as reportError), the assembly
// file is removed and the process ends with status 1.
[[noreturn]] void fatalStop(std::string_view text);

// Prints message 4 at the line being scanned, to the listing and to
// standard error, and stops as fatalStop does.
[[noreturn]] void reportOutOfMemory(std::string_view module, int size);

// True when message `number` is an error rather than a warning.
bool isErrorMessage(int number);

} // namespace vantor
