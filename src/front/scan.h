// The scanner's own operations beside the entry point scanToken (see
// tokens.h and front.h): restarting it on another input, directive lines
// ("# pragma include" lines go to the memory module's pragmaFile, "#line"
// markers move the line counter) and its fatal failures.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace vantor {

// Size of the input buffer (two end-of-buffer bytes follow it) and the
// largest single read into it.  A token must fit in the buffer.
inline constexpr int kInputBufferSize = 16384;
inline constexpr int kInputReadSize = 8192;

// Identifiers keep their first 32 characters, the length of a symbol
// name, so that every table and record sees the same name.
inline constexpr std::size_t kIdentifierLength = 32;

// Longest library name taken from a "# pragma include" line.
inline constexpr std::size_t kPragmaNameLength = 51;

// Starts scanning `in` from its current position as if nothing had been
// scanned: line 1 of the main file, block level 0, at the start of a line,
// and the end-of-input hook armed again.  The line tracker is left alone
// (see resetListing).
void resetScanner(std::FILE* in);

// The last step of the end-of-input hook, after the echo is flushed and
// the listing completed: writeLayout.  Tests of the scanner alone put a
// stand-in here.
extern void (*layoutWriter)();

// Interprets one directive line (it begins with "#" and ends with its
// newline, already passed through the line tracker): "# pragma include",
// "#line" markers; anything else is ignored.
void scanDirective(std::string_view line);

// Skips a comment after its opening "/*" (defined with the rules, since it
// reads the scanner's input directly).
void skipComment();

// The text printed for one of flex's own fatal error texts.
std::string_view scannerFailureText(std::string_view flexText);

// Prints the failure text for `flexText` on standard error with a newline
// before and after, and ends the process with status 1.
[[noreturn]] void scannerFatal(const char* flexText);

// Reads at most `size` bytes of the scanner's input into `buffer`; a read
// error is fatal ("read() in scanner failed").
std::size_t readScannerInput(std::FILE* in, char* buffer, std::size_t size);

// Reports a floating literal: floating point is not supported and the
// literal stands for the int constant 0.
void reportFloatingLiteral(std::string_view text);

} // namespace vantor
