// The message table and the reporting operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "front/front.h"
#include "process.h"

namespace vantor {
namespace {

// Every text names its own number: one blank before the kind up to message
// 10, two from 11 on; the number padded to three columns, except 90 and 91.
TEST(MessageTable, EveryTextCarriesItsNumber)
{
    for (int n = 1; n <= kMessageCount; ++n) {
        const std::string text = messageTable[n - 1];
        const std::string lead = n < 11 ? " " : "  ";
        char number[8];
        // Message 7 gives "(  7)" and message 90 gives "(90)"; eight bytes hold either form and
        // the terminator.
        std::snprintf(number, sizeof number, n < 90 ? "(%3d)" : "(%d)", n);
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the lead and does not search the rest.
        const bool error = text.rfind(lead + "ERROR" + number + " *** ", 0) == 0;
        const bool warning = text.rfind(lead + "WARNING" + number + " *** ", 0) == 0;
        EXPECT_TRUE(error || warning) << n << ": " << text;
        EXPECT_EQ(text.back(), '\n') << n;
        EXPECT_EQ(isErrorMessage(n), error) << n;
    }
}

// Covers spacing that the check of the lead does not look at: message 18 has a blank before its
// newline and message 75 a row of tabs.
TEST(MessageTable, TextsAreKeptByteForByte)
{
    EXPECT_STREQ(messageTable[1 - 1], " ERROR(  1) *** Duplicate symbol '%s', symbol IGNORED\n");
    EXPECT_STREQ(messageTable[10 - 1],
                 " ERROR( 10) *** FATAL Compiler Internal Error .unable to allocate temporary "
                 "variable\nTerminating : Contact Author with source code\n");
    EXPECT_STREQ(messageTable[18 - 1],
                 "  ERROR( 18) *** Automatic variable '%s' cannot be given an absolute address \n");
    EXPECT_STREQ(messageTable[75 - 1], "  ERROR( 75) *** function 'main' undefined\t\t\t\t\t\t\n");
    EXPECT_STREQ(messageTable[88 - 1],
                 "  WARNING( 88) *** '%s' 'long' not supported , declared as 'int' .\n");
    EXPECT_STREQ(messageTable[90 - 1], "  ERROR(90) *** %s '%s' address of of range\n");
    EXPECT_STREQ(messageTable[91 - 1],
                 "  ERROR(91) *** storage class CANNOT be specified for bit variable '%s'\n");
}

// The check made where a message is reported: one value per placeholder,
// a text for %s, an integer for %d and %c, nothing more.
template <typename... Args>
consteval bool fits(Msg message)
{
    // Only argument types go in, no values: each becomes one kind in an array, which formatTakes
    // compares with the placeholders of the message. Being consteval, it can serve in the asserts
    // below, where a mismatch stops the build.
    return detail::formatTakes(message, std::array<char, sizeof...(Args)>{detail::argumentKind<Args>()...});
}
static_assert(fits<>(Msg::NoTemporary));
static_assert(fits<const char*>(Msg::UndefinedIdentifier));
static_assert(fits<char[4]>(Msg::UndefinedIdentifier));
static_assert(!fits<>(Msg::UndefinedIdentifier));
static_assert(!fits<int>(Msg::UndefinedIdentifier));
static_assert(!fits<const char*, const char*>(Msg::UndefinedIdentifier));
static_assert(!fits<const char*>(Msg::NoTemporary));
static_assert(fits<char>(Msg::IllegalUnaryOperand));
static_assert(!fits<const char*>(Msg::IllegalUnaryOperand));
static_assert(fits<const char*, int>(Msg::MallocFailed));
static_assert(!fits<int, const char*>(Msg::MallocFailed));
static_assert(fits<const char*, const char*, unsigned char>(Msg::NoOwnRegisterBank));
// An unsigned char passes as an integer but bool is refused, although it would promote to int just
// the same.
static_assert(!fits<const char*, const char*, bool>(Msg::NoOwnRegisterBank));
static_assert(!fits<std::string>(Msg::UndefinedIdentifier));

// A message is named, never numbered: a bare number is no message.
template <typename Name>
concept ReportsBy = requires(Name name) { report(name, "x"); };
static_assert(ReportsBy<Msg>);
static_assert(!ReportsBy<int>);

// Checks the first number, 85 and the last against the names. A message added at the end raises
// kMessageCount, and the third check then fails until it names the new last message.
TEST(MessageTable, NamesAreTheNumbersTheTextsPrint)
{
    EXPECT_EQ(static_cast<int>(Msg::DuplicateSymbol), 1);
    EXPECT_EQ(static_cast<int>(Msg::UsedBeforeInitialization), 85);
    EXPECT_EQ(static_cast<int>(Msg::RecursionStackTooSmall), kMessageCount);
    EXPECT_STREQ(messageText(Msg::UsedBeforeInitialization),
                 "  WARNING( 85) *** 'auto' variable '%s' used before initialization\n");
}

class Report : public ::testing::Test {
protected:
    void SetUp() override
    {
        listing_ = std::tmpfile();
        listingFile = listing_;
        std::strcpy(sourceName, "t.c");
        suppressDepth = 0;
        errorCount = 0;
        curLine = 7;
    }
    void TearDown() override
    {
        // The global is pointed back to stdout before the file is closed, so that no later report
        // writes to a closed stream.
        listingFile = stdout;
        std::fclose(listing_);
        sourceName[0] = '\0';
        curLine = 0;
        suppressDepth = 0;
    }
    std::string listing() { return vantortest::fileText(listing_); }
    std::FILE* listing_ = nullptr;
};

TEST_F(Report, WritesPrefixAndTextToListingAndStandardError)
{
    ::testing::internal::CaptureStderr();
    report(Msg::UndefinedIdentifier, "foo");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The prefix ends at the colon; both blanks after it belong to the text. Message 10 starts
    // with one blank, so it prints as "t.c(7): ERROR( 10)".
    const std::string expected = "t.c(7):  ERROR( 21) *** Undefined identifier 'foo'\n";
    EXPECT_EQ(err, expected);
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(errorCount, 1);
}

TEST_F(Report, SuppressedReportsPrintNothingAndCountNothing)
{
    ::testing::internal::CaptureStderr();
    suppressDepth = 1;
    report(Msg::UndefinedIdentifier, "foo");
    suppressDepth = 0;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(errorCount, 0);
}

TEST_F(Report, WarningsAreNotCountedAsErrors)
{
    ::testing::internal::CaptureStderr();
    report(Msg::LongNotSupported, "x");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errorCount, 0);
}

// A narrow integer reaches %d as the int the text expects.
TEST_F(Report, NarrowIntegersPrintAsNumbers)
{
    ::testing::internal::CaptureStderr();
    const unsigned char bank = 2;
    report(Msg::NoOwnRegisterBank, "f", "isr", bank);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "t.c(7):  WARNING(94) *** function 'f' has no register bank of its own and is called from 'isr' "
              "(using 2)\n");
}

TEST_F(Report, MessageTenTakesTwoLines)
{
    ::testing::internal::CaptureStderr();
    report(Msg::NoTemporary);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("t.c(7): ERROR( 10)"), 0u);
    EXPECT_NE(err.find("\nTerminating : Contact Author"), std::string::npos);
}

TEST_F(Report, SyntaxErrorPutsTheCaretUnderTheColumn)
{
    ::testing::internal::CaptureStderr();
    // SetUp does not reset this global, so the test puts the old value back itself.
    const int kept = vantor::column;
    vantor::column = 12;
    reportSyntaxError("syntax error");
    vantor::column = kept;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "t.c(" + std::to_string(lineNumber) + "): syntax error: token -> \n");
    // Column 12 gives eleven blanks and then the caret. The text on standard error takes its line
    // from lineNumber, not from the curLine of 7 that report prints.
    EXPECT_EQ(listing(), "\n           ^\nsyntax error : token -> \n");
    EXPECT_EQ(errorCount, 1);
}

// The message names the line being scanned, the place in the source where
// the memory ran out.
TEST(OutOfMemory, MessageFourNamesTheLineBeingScanned)
{
    // The call ends the process, so it runs in a child. No source name or line is set here, so the
    // pattern takes any; its anchors allow nothing on standard error beyond this one message.
    EXPECT_EXIT(reportOutOfMemory("symt", 5120), ::testing::ExitedWithCode(1),
                "^[^\n]*\\([0-9]+\\): ERROR\\(  4\\) \\*\\*\\* 'malloc' failed file 'symt' for size 5120\n$");
}

} // namespace
} // namespace vantor
