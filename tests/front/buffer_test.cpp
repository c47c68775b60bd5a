// The input buffer, its refills, and the scanner's fatal failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "front/scan.h"
#include "front/tokens.h"
#include "process.h"
#include "scan_fixture.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {
namespace {

// Drives the scanner across the edges of its input buffer and into its fatal errors. The first
// tests scan long texts and look at the tokens; the failing ones run inside EXPECT_EXIT, whose
// child process must end with status 1 and print the expected message. The last two check how
// flex's own failure texts are reworded and reported.
TEST_F(ScannerTest, TokensAcrossRefillsAreWhole)
{
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += (i % 100 == 99) ? "abc\n" : "abc ";
    const std::vector<Token> tokens = scan(text);
    ASSERT_EQ(tokens.size(), 10000u);
    for (const Token& token : tokens)
        ASSERT_EQ(token.text, "abc");
    EXPECT_EQ(tokens.back().line, 100);
}

TEST_F(ScannerTest, ALiteralAlmostAsLongAsTheBufferFits)
{
    const std::string body(16000, 's');
    start("x \"" + body + "\" y");
    EXPECT_EQ(scanToken(), IDENTIFIER);
    ASSERT_EQ(scanToken(), STRING_LITERAL);
    // The array counts the terminating NUL: 16000 characters give 16001 elements.
    EXPECT_EQ(semanticValue.val->type->nelem, 16001);
    EXPECT_EQ(std::string(semanticValue.val->etype->v.v_text), body);
    EXPECT_EQ(scanToken(), IDENTIFIER);
    EXPECT_EQ(scanToken(), 0);
}

TEST_F(ScannerTest, ATokenLongerThanTheBufferEndsTheRun)
{
    const std::string text = "\"" + std::string(20000, 's') + "\"";
    // start() is called inside the statement, so the scan happens in the child. If the loop
    // reached the end of the input, the child would not exit with 1 and the test would fail.
    EXPECT_EXIT(
        {
            start(text);
            while (scanToken() != 0) {
            }
        },
        ::testing::ExitedWithCode(1), "scanner internal error: input buffer overflow");
}

TEST_F(ScannerTest, AFailedReadEndsTheRun)
{
    vantortest::ScratchDir dir;
    // A stream opened for writing cannot be read, which makes the scanner's first refill fail.
    std::FILE* writeOnly = std::fopen(dir.write("w", "").c_str(), "w");
    ASSERT_NE(writeOnly, nullptr);
    EXPECT_EXIT(
        {
            resetScanner(writeOnly);
            scanToken();
        },
        ::testing::ExitedWithCode(1), "read\\(\\) in scanner failed");
    std::fclose(writeOnly);
}

TEST(ScannerFailures, FlexTextsArePrintedAsTheCompilersOwn)
{
    const std::pair<const char*, const char*> cases[] = {
        {"fatal flex scanner internal error--no action found",
         "scanner internal error: no action found"},
        {"fatal flex scanner internal error--end of buffer missed",
         "scanner internal error: end of buffer missed"},
        {"fatal error - scanner input buffer overflow",
         "scanner internal error: input buffer overflow"},
        {"input in flex scanner failed", "read() in scanner failed"},
        {"out of dynamic memory in yy_create_buffer()", "out of dynamic memory in yy_create_buffer()"},
        {"flex scanner push-back overflow", "scanner internal error: push-back overflow"},
        {"unexpected last match in input()", "unexpected last match in yyinput()"},
    };
    for (const auto& [flex, ours] : cases)
        EXPECT_EQ(scannerFailureText(flex), ours);
}

TEST(ScannerFailures, TheTextIsReportedAtTheLineBeingScanned)
{
    // scannerFatal() is given flex's wording, and the pattern expects the reworded text after a
    // place and a line number.
    EXPECT_EXIT(scannerFatal("flex scanner push-back overflow"), ::testing::ExitedWithCode(1),
                "^[^\n]*\\([0-9]+\\):  ERROR \\*\\*\\* scanner internal error: push-back overflow\n$");
}

} // namespace
} // namespace vantor
