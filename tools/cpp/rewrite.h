// Rewriting of GNU cpp's output into the form the compiler's scanner
// reads: "#line N "name"" markers, the main file named "standard input",
// and pragma lines written "# pragma".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantor::cpp {

// Rewrites cpp's output line by line.  Feed every line (without its
// newline) to `line`; each call returns the text to write: nothing, or
// whole lines with their newlines.  Empty lines between two markers are
// dropped, since the second marker sets the line number anyway, and so is
// a marker that repeats the one just written.
class OutputRewriter {
public:
    // The first line of the output, written before anything else.
    std::string start();
    std::string line(std::string_view text);
    // The main file as cpp read it.  cpp writes each run of blanks as one
    // space (a tab too); a main-file line that differs from its source line
    // only in its blanks is written as the source has it, so that tabs and
    // columns are those of the source the listing copies.
    void source(std::string_view text);

private:
    std::string lastMarker_;               // the marker written last
    bool afterMarker_ = true;              // the last line written was a marker
    int pendingBlanks_ = 0;                // empty lines held back after a marker
    std::vector<std::string> sourceLines_; // the main file's lines
    int mainLine_ = 0;                     // main-file number of the next line, 0 elsewhere
};

// The arguments for GNU cpp made from the compiler's preprocessor options:
// "-D" + text, "-I" + path, "-Y" + path (a system include directory) and
// "-B" + anything (accept // comments).  `includeDir` is the project's
// header directory.
std::vector<std::string> cppArguments(const std::vector<std::string>& options, const std::string& includeDir);

} // namespace vantor::cpp
