// Diagnostics: the numbered message table and the operations that print
// messages.  Every report goes first to the listing and then to standard
// error, each under the prefix "file(line):".
#pragma once

#include <array>
#include <cstdio>
#include <string_view>

namespace vantor {

inline constexpr int kMessageCount = 94;

// Message N (1 to 94) is messageTable[N - 1]; printf-style formats.
extern const std::array<const char*, kMessageCount> messageTable;

// While above 0, report prints nothing; trial generation raises it.
extern int suppressDepth;
// Line printed in the prefix of every report.
extern int curLine;
// Number of errors and syntax errors printed so far (warnings not counted);
// the driver turns a non-zero count into exit status 1.
extern int errorCount;

// Prints message `number` with its arguments to the listing and to standard
// error, unless suppressDepth is above 0.
void report(int number, ...);

// Prints a parser error with a caret under the current token's column.
void reportSyntaxError(std::string_view text);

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
