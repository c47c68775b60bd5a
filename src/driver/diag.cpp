// Reporting of numbered messages and of parser errors.
#include "diag.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "driver.h"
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
void detail::reportNumbered(int number, ...)
{
    if (suppressDepth > 0)
        return;
    if (number < 1 || number > kMessageCount)
        return;
    const char* format = messageTable[number - 1];
    // Until the listing is open there is no listing copy: standard output
    // would show the message a second time.
    const bool listed = listingFile != stdout;
    if (listed)
        std::fprintf(listingFile, "%s(%d):", sourceName, curLine);
    std::fprintf(stderr, "%s(%d):", sourceName, curLine);
    va_list args;
    va_start(args, number);
    va_list again;
    va_copy(again, args);
    if (listed)
        std::vfprintf(listingFile, format, args);
    std::vfprintf(stderr, format, again);
    va_end(again);
    va_end(args);
    if (isErrorMessage(number))
        ++errorCount;
}

void reportError(int line, std::string_view text)
{
    if (suppressDepth > 0)
        return;
    // The message follows its line in the listing (never a line not yet
    // scanned).
    if (line > 0 && line <= lineNumber)
        copyListing(line - 1);
    const int length = static_cast<int>(text.size());
    if (listingFile != stdout)
        std::fprintf(listingFile, "%s(%d):  ERROR *** %.*s\n", sourceName, line, length, text.data());
    std::fprintf(stderr, "%s(%d):  ERROR *** %.*s\n", sourceName, line, length, text.data());
    ++errorCount;
}

void fatalStop(std::string_view text)
{
    std::fflush(stdout);
    suppressDepth = 0;
    copyListing(lineNumber - 1);
    reportError(lineNumber, text);
    stopCompilation(1, false);
}

// Message 4 under the line being scanned, so that a pool that runs dry
// names the place in the source where it did.
void reportOutOfMemory(std::string_view module, int size)
{
    const std::string name(module);
    char text[256];
    std::snprintf(text, sizeof text, messageText(Msg::MallocFailed), name.c_str(), size);
    std::fflush(stdout);
    copyListing(lineNumber - 1);
    for (std::FILE* out : {listingFile, stderr}) {
        if (out != stdout)
            std::fprintf(out, "%s(%d):%s", sourceName, lineNumber, text);
    }
    ++errorCount;
    stopCompilation(1, false);
}

} // namespace vantor
