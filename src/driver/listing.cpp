// Line tracker, source echo and listing copy.
//
// The tracker collects the scanned text of the current line; at its newline
// the line goes into the echo slot `echoCount` with its line number.  Only
// a main-file line takes the slot for good (echoCount advances with the
// line counter); a line of an included file is overwritten by the next
// line.  Code generation later writes the slots as ";" comment lines.
#include "listing.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "driver/diag.h"
#include "driver/driver.h"

namespace vantor {

int lineNumber = 1;
bool inMainFile = true;
std::FILE* codeFile = nullptr;
EchoSlot echoSlots[kEchoSlotCount];
int echoCount = 0;
int column = 0;
int listingPad = 0;

namespace {

// The line being scanned.  Characters beyond the buffer are dropped; the
// newline always finds room, so every stored line ends with one.
char lineBuffer[kLineBufferSize];
int linePosition = 0;

// Newlines of the source already copied into the listing, and whether the
// copy has met the end of the source.
int listingLines = 0;
bool listingAtEnd = false;

// Brings the listing through line `line` + 1, but never past the line
// being scanned: the preprocessor's first marker is stored under line 1
// before any of line 1 is read, and the library routines are declared
// under line 1 before scanning starts.
void advanceListing(int line)
{
    copyListing(std::min(line, lineNumber - 1));
}

// Moves the unprinted slots down over the printed ones, keeping their order.
void dropPrintedSlots()
{
    int kept = 0;
    for (int i = 0; i < echoCount; ++i) {
        if (!echoSlots[i].printed)
            echoSlots[kept++] = echoSlots[i];
    }
    echoCount = kept;
}

// Writes every unprinted slot into the code space and empties the slots.
// The listing follows through the line being scanned, whether or not its
// lines were pending (so that a syntax error's caret is listed under its
// own line).
void writePendingSlots()
{
    std::FILE* out = codeFile;
    for (int i = 0; i < echoCount; ++i) {
        EchoSlot& slot = echoSlots[i];
        if (slot.printed)
            continue;
        if (out != nullptr)
            std::fprintf(out, ";%s", slot.text);
        slot.printed = 1;
    }
    advanceListing(lineNumber - 1);
    echoCount = 0;
}

// A slot for the line just ended.  When all of them hold main-file lines,
// the printed ones give way; when none is printed, the pending lines are
// written out now rather than lost (they arrive ahead of their code).
EchoSlot& freeSlot()
{
    if (echoCount == kEchoSlotCount)
        dropPrintedSlots();
    if (echoCount == kEchoSlotCount)
        writePendingSlots();
    return echoSlots[echoCount];
}

void endLine()
{
    EchoSlot& slot = freeSlot();
    const int length = std::min(linePosition - 1, kEchoLineLength);
    std::memcpy(slot.text, lineBuffer, static_cast<std::size_t>(length));
    slot.text[length] = '\n';
    slot.text[length + 1] = '\0';
    slot.line = lineNumber;
    slot.printed = 0;
    linePosition = 0;
    if (inMainFile) {
        if (lineNumber < INT_MAX)   // a marker may have set the largest number
            ++lineNumber;
        ++echoCount;
    }
}

// Copies one character of the source into the listing; false at its end.
bool copyListingCharacter()
{
    const int c = std::fgetc(listingSource);
    if (c == EOF) {
        listingAtEnd = true;
        return false;
    }
    if (c == '\n') {
        ++listingLines;
        std::fprintf(listingFile, "%*s", listingPad, " ");
    }
    std::fputc(c, listingFile);
    return true;
}

} // namespace

void trackText(std::string_view text)
{
    for (const char c : text) {
        if (c == '\n') {
            lineBuffer[linePosition++] = c;
            lineBuffer[linePosition] = '\0';
            column = 0;
            endLine();
            continue;
        }
        if (linePosition < kLineBufferSize - 2)
            lineBuffer[linePosition++] = c;
        if (c == '\t')
            column += 8 - column % 8;
        else
            ++column;
    }
}

void echoSource(int line, std::FILE* out)
{
    if (suppressDepth > 0)
        return;
    advanceListing(line);
    // Every pending line numbered up to `line`, whatever its slot: the
    // preprocessor's first marker takes a slot under line 1, so slot
    // indices run one ahead of the line numbers until the first flush.
    for (int i = 0; i < echoCount; ++i) {
        EchoSlot& slot = echoSlots[i];
        if (slot.printed || slot.line > line)
            continue;
        if (out != nullptr)
            std::fprintf(out, ";%s", slot.text);
        slot.printed = 1;
    }
}

void flushSourceEcho()
{
    if (suppressDepth > 0)
        return;
    writePendingSlots();
}

void copyListing(int line)
{
    if (listingSource == nullptr || listingAtEnd)
        return;
    while (line >= listingLines && copyListingCharacter()) {
    }
}

void finishListing()
{
    if (listingSource == nullptr || listingAtEnd)
        return;
    while (copyListingCharacter()) {
    }
}

void resetListing()
{
    std::memset(echoSlots, 0, sizeof echoSlots);
    echoCount = 0;
    column = 0;
    listingPad = 0;
    linePosition = 0;
    lineBuffer[0] = '\0';
    listingLines = 0;
    listingAtEnd = false;
}

} // namespace vantor
