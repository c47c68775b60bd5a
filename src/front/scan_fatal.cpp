// The scanner's fatal failures and its reads of the preprocessed text.
// flex reports its own failures with texts of its own; each is printed
// here under the compiler's text for it.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "front/front.h"
#include "front/scan.h"

namespace vantor {

namespace {

constexpr std::string_view kReadFailed = "read() in scanner failed";

// flex's texts (as in its skeleton) and the texts printed for them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kFailures = {{
    {"fatal flex scanner internal error--no action found",
     "scanner internal error: no action found"},
    {"fatal flex scanner internal error--end of buffer missed",
     "scanner internal error: end of buffer missed"},
    {"fatal error - scanner input buffer overflow",
     "scanner internal error: input buffer overflow"},
    {"input buffer overflow, can't enlarge buffer because scanner uses REJECT",
     "scanner internal error: input buffer overflow"},
    {"input in flex scanner failed", kReadFailed},
    {"out of dynamic memory in yy_create_buffer()",
     "out of dynamic memory in yy_create_buffer()"},
    {"flex scanner push-back overflow", "scanner internal error: push-back overflow"},
    {"unexpected last match in input()", "unexpected last match in yyinput()"},
    {"unexpected last match in yyinput()", "unexpected last match in yyinput()"},
}};

} // namespace

std::string_view scannerFailureText(std::string_view flexText)
{
    for (const auto& [flex, ours] : kFailures) {
        if (flexText == flex)
            return ours;
    }
    // Any other text (flex's own allocation failures) is printed as flex
    // words it.
    return flexText;
}

void scannerFatal(const char* flexText)
{
    fatalStop(scannerFailureText(flexText));
}

std::size_t readScannerInput(std::FILE* in, char* buffer, std::size_t size)
{
    const std::size_t count = std::fread(buffer, 1, size, in);
    if (count == 0 && std::ferror(in))
        scannerFatal(kReadFailed.data());
    return count;
}

// Floating point has no code generation: the literal is an error and
// stands for 0, so that every CONSTANT carries a value.  The message has
// the form of the numbered ones, under the scanner's line.
void reportFloatingLiteral(std::string_view text)
{
    const int length = static_cast<int>(text.size());
    for (std::FILE* out : {listingFile, stderr}) {
        std::fprintf(out, "%s(%d):", sourceName, lineNumber);
        std::fprintf(out, "  ERROR *** floating point not supported, '%.*s' taken as 0\n", length,
                     text.data());
    }
    ++errorCount;
}

// A parser error: the caret goes under the current token in the listing.
void reportSyntaxError(std::string_view text)
{
    std::fflush(stdout);
    flushSourceEcho();
    const std::string token(currentTokenText());
    const int width = column;
    const int textLength = static_cast<int>(text.size());
    std::fprintf(listingFile, "\n%*s\n%*.*s : token -> %s\n", width, "^", width,
                 textLength, text.data(), token.c_str());
    // Standard error has no caret: the line of the token says where.
    std::fprintf(stderr, "%s(%d): %.*s: token -> %s\n", sourceName, lineNumber, textLength, text.data(),
                 token.c_str());
    ++errorCount;
}

} // namespace vantor
