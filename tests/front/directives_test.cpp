// Directive lines: "#line" markers as the preprocessor writes them, and
// "# pragma include" lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "driver/listing.h"
#include "front/front.h"
#include "front/tokens.h"
#include "process.h"
#include "scan_fixture.h"

namespace vantor {
namespace {

// Line and main-file flag of every identifier, by name.
std::map<std::string, std::pair<int, bool>> placesOf(const std::vector<Token>& tokens)
{
    std::map<std::string, std::pair<int, bool>> places;
    for (const Token& token : tokens) {
        if (token.kind == IDENTIFIER)
            places[token.text] = {token.line, token.main};
    }
    return places;
}

class Markers : public ScannerTest {
protected:
    vantortest::ScratchDir dir_;
};

// The included lines are scanned without counting: the counter stands
// still until a marker names the main file again.
TEST_F(Markers, AnIncludedFileStopsTheLineCount)
{
    dir_.write("inc.h", "int i;\nint j;\n");
    const std::string text = preprocess(dir_.path(), "int a;\n#include \"inc.h\"\nint b;\n");
    ASSERT_NE(text.find("#line 1 \"inc.h\"\n"), std::string::npos) << text;
    const auto places = placesOf(scan(text));
    EXPECT_EQ(places.at("a"), std::make_pair(1, true));
    EXPECT_FALSE(places.at("i").second);
    EXPECT_FALSE(places.at("j").second);
    EXPECT_EQ(places.at("i").first, places.at("j").first);
    EXPECT_EQ(places.at("b"), std::make_pair(3, true));
}

// The included text stands where its #include stood: its tokens carry
// the #include's line, for messages and for how far the listing is copied.
TEST_F(Markers, IncludedLinesCarryTheLineOfTheirInclude)
{
    dir_.write("inc.h", "int i;\n");
    dir_.write("outer.h", "int o;\n#include \"inc.h\"\nint p;\n");
    const auto places = placesOf(scan(preprocess(dir_.path(), "int a;\n\n#include \"outer.h\"\nint b;\n")));
    EXPECT_EQ(places.at("o"), std::make_pair(3, false));
    EXPECT_EQ(places.at("i"), std::make_pair(3, false));
    EXPECT_EQ(places.at("p"), std::make_pair(3, false));
    EXPECT_EQ(places.at("b"), std::make_pair(4, true));
}

// Lines of the included file go into the slot after the last main-file
// line and are overwritten by the next one; the marker lines themselves
// are main-file lines of the echo.
TEST_F(Markers, IncludedLinesNeverReachTheEcho)
{
    dir_.write("inc.h", "int i;\nint j;\n");
    scan(preprocess(dir_.path(), "int a;\n#include \"inc.h\"\nint b;\n"));
    EXPECT_EQ(codeText(), ";#line 1 \"standard input\"\n"
                          ";int a;\n"
                          ";#line 1 \"inc.h\"\n"
                          ";int b;\n");
}

TEST_F(Markers, AMarkerSetsTheNumberOfTheLineAfterIt)
{
    std::string source = "int a;\n#line 20\nint c;\n";
    source += std::string(11, '\n');   // enough blank lines for a marker of their own
    source += "int d;\n";
    const std::string text = preprocess(dir_.path(), source);
    ASSERT_NE(text.find("#line 20 \"standard input\"\n"), std::string::npos) << text;
    const auto places = placesOf(scan(text));
    EXPECT_EQ(places.at("a").first, 1);
    EXPECT_EQ(places.at("c").first, 20);
    EXPECT_EQ(places.at("d").first, 32);
}

// Forms the preprocessor does not write: without a quote the number
// counts only in the main file; without a number nothing changes.
TEST_F(ScannerTest, MarkersWithoutNameOrNumber)
{
    auto places = placesOf(scan("#line 7\na\n#line 1 \"x.h\"\n#line 30\nb\n"));
    EXPECT_EQ(places.at("a"), std::make_pair(7, true));
    EXPECT_EQ(places.at("b"), std::make_pair(8, false));   // the line of the x.h marker
    places = placesOf(scan("a\n#line\n#line \"x.h\"\nb\n"));
    EXPECT_EQ(places.at("b"), std::make_pair(4, true));
    // At most 11 digits are read; a number beyond the counter's range
    // stops at its top, where the counter then stays.
    places = placesOf(scan("#line 123456789012345 \"standard input\"\na\n\nb\n"));
    EXPECT_EQ(places.at("a").first, 2147483647);
    EXPECT_EQ(places.at("b").first, 2147483647);
}

TEST_F(ScannerTest, PragmaIncludeSelectsALibraryPart)
{
    vantortest::ScratchDir dir;
    const std::string longName(60, 'L');
    const std::string text = preprocess(dir.path(),
                                        "#pragma include serial\n#pragma other thing\n"
                                        "#pragma include " + longName + " extra\nint x;\n");
    ASSERT_NE(text.find("# pragma include serial\n"), std::string::npos) << text;
    const std::vector<Token> tokens = scan(text);
    EXPECT_EQ(kinds(tokens), (std::vector<int>{INT, IDENTIFIER, ';'}));
    EXPECT_EQ(pragmaText(), "serial\tSET\t1\n" + longName.substr(0, 51) + "\tSET\t1\n");
}

TEST_F(ScannerTest, OnlyTheExactPragmaFormCounts)
{
    scan("#pragma include a\n#  pragma include b\n# pragma  include  c\n# pragma includes d\n");
    EXPECT_EQ(pragmaText(), "c\tSET\t1\nd\tSET\t1\n");
}

TEST_F(ScannerTest, DirectiveLinesAreTrackedAsLines)
{
    const std::vector<Token> tokens = scan("#define X 1\n# pragma include p\nx #y\n");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].line, 3);
    EXPECT_EQ(codeText(), ";#define X 1\n;# pragma include p\n;x #y\n");
}

} // namespace
} // namespace vantor
