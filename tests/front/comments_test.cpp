// Comments: where they end, the lines they count, and that their text is
// not tracked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/listing.h"
#include "front/front.h"
#include "front/tokens.h"
#include "scan_fixture.h"

namespace vantor {
namespace {

struct Ending {
    std::string text;
    std::vector<std::string> identifiers;   // what is scanned around the comment
    int lastLine;                           // lineNumber after the last token
};

void PrintTo(const Ending& e, std::ostream* os)
{
    *os << ::testing::PrintToString(e.text);
}

class CommentEndings : public ScannerTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(CommentEndings, EndWhereTheScannerResumes)
{
    std::vector<std::string> seen;
    int line = 0;
    for (const Token& token : scan(GetParam().text)) {
        seen.push_back(token.text);
        line = token.line;
    }
    EXPECT_EQ(seen, GetParam().identifiers);
    EXPECT_EQ(line, GetParam().lastLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommentEndings,
    ::testing::Values(
        Ending{"a /* x */ b", {"a", "b"}, 1},
        Ending{"a /* x **/ b", {"a", "b"}, 1},
        Ending{"a /* * / ** */ b /**/ c", {"a", "b", "c"}, 1},
        Ending{"a /* one\ntwo\n */ b", {"a", "b"}, 3},
        // A newline right after an asterisk is given back and counted once.
        Ending{"a /* *\n*/ b", {"a", "b"}, 2},
        Ending{"a /* **\n**\n*/ b", {"a", "b"}, 3},
        // NUL and the character after it end the comment.
        Ending{std::string("a /* x\0yb c", 11), {"a", "b", "c"}, 1},
        // The end of the input ends the comment and the input.
        Ending{"a /* never closed\n", {"a"}, 1},
        Ending{"a /* never closed *", {"a"}, 1},
        Ending{"a /*", {"a"}, 1}));

TEST_F(ScannerTest, CommentTextIsNotTrackedButItsNewlinesCount)
{
    const std::vector<Token> tokens = scan("x/*abc*/y /*\n\n*/z\n");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].column, 2);
    // The comment's newlines advance the line counter without ending an
    // echo line, so the text around it makes one line.
    EXPECT_EQ(tokens[2].line, 3);
    EXPECT_EQ(tokens[2].column, 4);
    EXPECT_EQ(codeText(), ";xy z\n");
}

TEST_F(ScannerTest, IncludedCommentLinesAreNotCounted)
{
    // Only the text of the main file moves the line counter; the included
    // text keeps the number of the line its marker stands on.
    const std::vector<Token> tokens = scan("#line 1 \"x.h\"\n/*\n\n*/a\n#line 9 \"standard input\"\nb");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[1].line, 9);
}

// Long comments cross several refills of the input buffer, with asterisks
// and given-back characters falling on the buffer's edges.
TEST_F(ScannerTest, CommentLongerThanTheInputBufferIsSkipped)
{
    std::string body;
    for (int i = 0; i < 9000; ++i)
        body += (i % 3 == 0) ? "*\n" : (i % 3 == 1) ? "**x" : "c*";
    const std::vector<Token> tokens = scan("a /*" + body + std::string(3 * 16384, 'c') + "**/ b");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].text, "b");
    EXPECT_EQ(tokens[1].line, 1 + 3000);
    EXPECT_EQ(tokens[1].column, 4);   // "a", two blanks and "b"; the comment has no width
}

} // namespace
} // namespace vantor
