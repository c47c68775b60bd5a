// The line tracker, the source echo and the listing copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "front/front.h"
#include "mem/mem.h"
#include "process.h"

namespace vantor {
namespace {

std::string numberedLines(int from, int to, const std::string& lead = "")
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += lead + "line " + std::to_string(i) + "\n";
    return text;
}

// The text with one blank before each newline, as the listing copies it.
std::string listed(const std::string& text)
{
    std::string result;
    for (const char c : text) {
        if (c == '\n')
            result += ' ';
        result += c;
    }
    return result;
}

class Tracker : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetListing();
        lineNumber = 1;
        inMainFile = true;
        suppressDepth = 0;
        code_.oFile = std::tmpfile();
        codeMap = &code_;
        codeFile = code_.oFile;
        out_ = std::tmpfile();
        listing_ = std::tmpfile();
        listingFile = listing_;
    }
    void TearDown() override
    {
        codeMap = nullptr;
        codeFile = nullptr;
        listingFile = stdout;
        if (listingSource != nullptr)
            std::fclose(listingSource);
        listingSource = nullptr;
        for (std::FILE* f : {code_.oFile, out_, listing_})
            std::fclose(f);
        suppressDepth = 0;
        lineNumber = 1;
    }
    // The listing copy reads `source` as the source file.
    void source(const std::string& text)
    {
        listingSource = std::tmpfile();
        std::fputs(text.c_str(), listingSource);
        std::rewind(listingSource);
    }
    std::string code() { return vantortest::fileText(code_.oFile); }
    std::string out() { return vantortest::fileText(out_); }
    std::string listing() { return vantortest::fileText(listing_); }

    memmap code_{};
    std::FILE* out_ = nullptr;
    std::FILE* listing_ = nullptr;
};

TEST_F(Tracker, EachNewlineStoresTheLineWithItsNumber)
{
    trackText("int");
    trackText("\t");
    trackText("x;\n");
    trackText("\"a\nb\"\n");
    EXPECT_EQ(echoCount, 3);
    EXPECT_EQ(lineNumber, 4);
    EXPECT_STREQ(echoSlots[0].text, "int\tx;\n");
    EXPECT_EQ(echoSlots[0].line, 1);
    EXPECT_STREQ(echoSlots[1].text, "\"a\n");
    EXPECT_STREQ(echoSlots[2].text, "b\"\n");
    EXPECT_EQ(echoSlots[2].line, 3);
    EXPECT_EQ(echoSlots[2].printed, 0);
    EXPECT_EQ(column, 0);
}

TEST_F(Tracker, TheColumnCountsCharactersAndTabStops)
{
    trackText("\t\t");
    trackText("abcde");
    EXPECT_EQ(column, 21);
    trackText("\n");
    trackText("1234567\tx");
    EXPECT_EQ(column, 9);
    trackText("12345678\t");
    EXPECT_EQ(column, 24);
}

TEST_F(Tracker, AnIncludedLineIsOverwrittenByTheNextMainLine)
{
    trackText("main 1\n");
    inMainFile = false;
    trackText("included\n");
    EXPECT_EQ(echoCount, 1);
    EXPECT_STREQ(echoSlots[1].text, "included\n");
    EXPECT_EQ(lineNumber, 2);
    inMainFile = true;
    trackText("main 2\n");
    EXPECT_STREQ(echoSlots[1].text, "main 2\n");
    flushSourceEcho();
    EXPECT_EQ(code(), ";main 1\n;main 2\n");
}

TEST_F(Tracker, ALineLongerThanASlotIsCutAndKeepsItsNewline)
{
    const std::string longLine(300, 'x');
    trackText(longLine + "\n");
    trackText(std::string(5000, 'y') + "\tz\n");   // longer than the line buffer
    trackText("short\n");
    EXPECT_EQ(std::string(echoSlots[0].text), std::string(118, 'x') + "\n");
    EXPECT_EQ(std::string(echoSlots[1].text), std::string(118, 'y') + "\n");
    EXPECT_STREQ(echoSlots[2].text, "short\n");
    EXPECT_EQ(lineNumber, 4);
}

TEST_F(Tracker, EchoSourceWritesEachLineOnceUpToItsLine)
{
    trackText(numberedLines(1, 8));
    echoSource(5, out_);
    echoSource(5, out_);
    EXPECT_EQ(out(), numberedLines(1, 5, ";"));
    echoSource(6, out_);
    EXPECT_EQ(out(), numberedLines(1, 6, ";"));
    flushSourceEcho();
    EXPECT_EQ(code(), numberedLines(7, 8, ";"));
}

// The preprocessor's first line is a marker; it takes a slot of its own
// under line 1, so slot i holds line i from then on.  Asking for line L
// still writes line L.
TEST_F(Tracker, EchoSourceReachesItsLineBehindTheMarkerSlot)
{
    trackText("#line 1 \"standard input\"\n");
    lineNumber = 1;   // what the marker sets for the line after it
    trackText(numberedLines(1, 4));
    echoSource(2, out_);
    EXPECT_EQ(out(), ";#line 1 \"standard input\"\n" + numberedLines(1, 2, ";"));
    echoSource(4, out_);
    EXPECT_EQ(out(), ";#line 1 \"standard input\"\n" + numberedLines(1, 4, ";"));
}

TEST_F(Tracker, SuppressionStopsEchoAndListing)
{
    source(numberedLines(1, 4));
    trackText(numberedLines(1, 4));
    suppressDepth = 1;
    echoSource(3, out_);
    flushSourceEcho();
    EXPECT_EQ(out(), "");
    EXPECT_EQ(code(), "");
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(echoCount, 4);
    suppressDepth = 0;
    echoSource(3, out_);
    EXPECT_EQ(out(), numberedLines(1, 3, ";"));
}

// copyListing with L leaves the listing complete through line L + 1, each
// newline with a field of listingPad blanks (at least one) before it.
TEST_F(Tracker, CopyListingAddsTheBlankFieldBeforeNewlines)
{
    source("a\nb\nc\nd\ne\n");
    copyListing(0);
    EXPECT_EQ(listing(), "a \n");
    copyListing(1);
    EXPECT_EQ(listing(), "a \nb \n");
    listingPad = 4;
    copyListing(3);
    EXPECT_EQ(listing(), "a \nb \nc    \nd    \n");
    copyListing(2);   // never backwards, never twice
    listingPad = 0;
    finishListing();
    EXPECT_EQ(listing(), "a \nb \nc    \nd    \ne \n");
    copyListing(100);
    EXPECT_EQ(listing(), "a \nb \nc    \nd    \ne \n");
}

// The flush brings the listing through the last line it wrote and the one
// after it, the line being scanned, like echoSource does.
TEST_F(Tracker, FlushAdvancesTheListingThroughTheLastLineEchoed)
{
    source(numberedLines(1, 6));
    trackText(numberedLines(1, 3));
    flushSourceEcho();
    EXPECT_EQ(code(), numberedLines(1, 3, ";"));
    EXPECT_EQ(listing(), listed(numberedLines(1, 4)));
    EXPECT_EQ(echoCount, 0);
    flushSourceEcho();   // nothing pending: nothing moves
    EXPECT_EQ(code(), numberedLines(1, 3, ";"));
}

// More lines than slots between two flushes: the printed lines make room;
// when every slot is pending the lines go out early rather than be lost.
TEST_F(Tracker, ManyLinesBetweenFlushesAreNeitherLostNorOverrun)
{
    trackText(numberedLines(1, 300));
    echoSource(300, out_);
    trackText(numberedLines(301, 600));
    EXPECT_EQ(echoCount, 300);
    flushSourceEcho();
    EXPECT_EQ(out(), numberedLines(1, 300, ";"));
    EXPECT_EQ(code(), numberedLines(301, 600, ";"));

    trackText(numberedLines(601, 1300));
    flushSourceEcho();
    EXPECT_EQ(code(), numberedLines(301, 1300, ";"));
}

} // namespace
} // namespace vantor
