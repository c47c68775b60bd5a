// A scanner fixture: the record pools and name tables made fresh, the
// line tracker and scanner reset, the code space, pragma and listing files
// pointed at temporary files, the layout writer replaced by a counter, and
// helpers that scan a text to its end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mem/mem.h"
#include "process.h"

namespace vantor {

// One scanned token with the scanner's state right after it.
struct Token {
    int kind;
    std::string text;   // currentTokenText()
    int line;           // lineNumber
    bool main;          // inMainFile
    int column;         // column
};

class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Scans `text` to its end (token 0, not recorded).
    std::vector<Token> scan(const std::string& text);
    // Starts the scanner and the line tracker afresh on `text`, without
    // scanning.
    void start(const std::string& text);
    // The tokens' kinds alone.
    static std::vector<int> kinds(const std::vector<Token>& tokens);

    std::string codeText() { return vantortest::fileText(codeSpace_.oFile); }
    std::string pragmaText() { return vantortest::fileText(pragmaFile); }
    std::string listingText() { return vantortest::fileText(listing_); }

    // The layout writer is replaced by a count of its calls, which also
    // notes the echo slots still pending when it ran.
    static int layoutCalls;
    static int echoPendingAtLayout;

private:
    memmap codeSpace_{};
    std::FILE* input_ = nullptr;
    std::FILE* listing_ = nullptr;
};

// The text the project's preprocessor makes of `source` (run in `dir`, so
// that includes are found there).
std::string preprocess(const std::string& dir, const std::string& source);

} // namespace vantor
