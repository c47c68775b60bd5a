// Source listing (NAME.L51) and source echo (";" comment lines in the
// assembly output).  The scanner hands every consumed character to
// trackText, which cuts the text into lines kept in echo slots until code
// generation writes them; the listing is a copy of the source file read a
// second time, advanced lazily so that messages land near their lines.
#pragma once

#include <cstdio>
#include <string_view>

namespace vantor {

inline constexpr int kEchoSlotCount = 512;
inline constexpr int kEchoTextSize = 120;
inline constexpr int kLineBufferSize = 2048;
// Source characters a slot keeps before the line's newline; the rest of a
// longer line is cut off.
inline constexpr int kEchoLineLength = kEchoTextSize - 2;

struct EchoSlot {
    unsigned char printed;        // 0 = not yet written
    int line;                     // source line number
    char text[kEchoTextSize];     // the line with its newline
};

// Line counter of the main source file; advances only while the text
// comes from the main file.
extern int lineNumber;
// Set while the scanned text comes from the main file.
extern bool inMainFile;
// The code space's text file, where instruction lines and the echo of
// source lines go: the code map's file, which the module that makes the
// maps keeps here (none before they are made).
extern std::FILE* codeFile;

extern EchoSlot echoSlots[kEchoSlotCount];
extern int echoCount;
extern int column;       // column of the last tracked character (tabs to 8)
extern int listingPad;   // width of the blank field before copied newlines

// Feeds one matched token or blank run to the line tracker.
void trackText(std::string_view text);
// Writes every pending line up to `line` as a comment into `out`.
void echoSource(int line, std::FILE* out);
// Writes every pending line into the code space and advances the listing
// through the line being scanned.  Neither this nor echoSource copies the
// listing past the line being scanned.
void flushSourceEcho();
// Brings the listing copy through source line `line` + 1.
void copyListing(int line);
// Copies the rest of the source into the listing (end of input).
void finishListing();
// Restores the tracker and the listing copy to their initial state.
void resetListing();

} // namespace vantor
