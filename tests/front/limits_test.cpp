// Values from the source that the 8051 cannot hold: each row is one
// program whose declaration on line 2 asks for one, and the error that
// names that line.  The run fails; the listing holds the message under its
// line, and the assembly file is written without the impossible object.
#include <gtest/gtest.h>

#include <string>

#include "process.h"

namespace {

using vantortest::RunResult;
using vantortest::ScratchDir;

struct LimitCase {
    const char* name;
    const char* declaration;   // line 2 of the program
    const char* model;         // "-mS" or "-mL"
    const char* message;       // the text after "v.c(2):"
};

const LimitCase kLimits[] = {
    {"BankFour", "void f() using 4 { }", "-mS", "  ERROR(90) *** register bank '4' address of of range\n"},
    {"Bank255", "void f() using 255 { }", "-mS", "  ERROR(90) *** register bank '255' address of of range\n"},
    {"BankBeyondAnyInt", "void f() using 2147483647 { }", "-mS",
     "  ERROR(90) *** register bank '2147483647' address of of range\n"},
    {"SbitAbove255", "sbit S = 0x100;", "-mS", "  ERROR(90) *** SBIT 'S' address of of range\n"},
    {"SbitNegative", "sbit S = -5;", "-mS", "  ERROR(90) *** SBIT 'S' address of of range\n"},
    {"DataAtSfrSpace", "data at 0x100 char d;", "-mS", "  ERROR(90) *** data 'd' address of of range\n"},
    {"XdataPast64K", "xdata at 0xFFFF int x;", "-mS", "  ERROR(90) *** xdata 'x' address of of range\n"},
    {"NegativeArraySize", "char a[-1];", "-mS", "  ERROR *** array size -1 out of range (0 to 65535)\n"},
    {"HugeArrayInReentrant", "void f() reentrant { char a[0x7fffffff]; }", "-mS",
     "  ERROR *** array size 2147483647 out of range (0 to 65535)\n"},
    {"HugeArrayParameter", "void f(char a[0x7fffffff]) { }", "-mS",
     "  ERROR *** array size 2147483647 out of range (0 to 65535)\n"},
    {"IdataTooSmall", "idata char a[300];", "-mS", "  ERROR *** 'a' does not fit in idata (300 bytes, 128 left)\n"},
    {"XdataFull", "xdata char x[65000]; xdata char y[1000];", "-mS",
     "  ERROR *** 'y' does not fit in xdata (1000 bytes, 536 left)\n"},
    {"BitFieldWiderThanAnInt", "struct { int a : 100; } x;", "-mS",
     "  ERROR( 32) *** bit field size greater than 16 . assuming 16\n"},
    {"BitFieldOfNegativeWidth", "struct { int a : -5; } x;", "-mS",
     "  ERROR *** bit field width -5 out of range (0 to 16)\n"},
    {"ArrayOfArraysTooLarge", "xdata char a[1000][1000];", "-mL",
     "  ERROR *** 'a' does not fit in xdata (1000000 bytes, 65534 left)\n"},
};

class Limits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limits, ReportedAtTheirLine)
{
    const LimitCase& c = GetParam();
    ScratchDir dir;
    dir.write("v.c", std::string("int k;\n") + c.declaration + "\nvoid main() {}\n");
    const RunResult run = vantortest::runProgram({VANTOR_BIN, c.model, "v.c"}, dir.path());
    EXPECT_EQ(run.status, 1);
    const std::string line = std::string("v.c(2):") + c.message;
    EXPECT_NE(run.err.find(line), std::string::npos) << "expected: " << line << "got:\n" << run.err;
    const std::string listing = dir.read("v.L51");
    EXPECT_NE(listing.find(std::string(c.declaration) + " \n" + line), std::string::npos) << listing;
    EXPECT_TRUE(dir.exists("v.A51"));
}

INSTANTIATE_TEST_SUITE_P(Table, Limits, ::testing::ValuesIn(kLimits),
                         [](const ::testing::TestParamInfo<LimitCase>& i) { return std::string(i.param.name); });

// The largest values that fit are taken without a word.
TEST(LimitsAccepted, EdgesOfEachSpace)
{
    ScratchDir dir;
    dir.write("e.c", "void f() using 3 { }\nsbit S = 0xFF;\ndata at 0x7F char d;\nxdata at 0xFFFE int x;\n"
                     "xdata char big[65535];\nidata char i[128];\nvoid main() {}\n");
    const RunResult run = vantortest::runProgram({VANTOR_BIN, "e.c"}, dir.path());
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
}

} // namespace

namespace {

// The range warning of a literal names the literal's own line, not the
// line code generation last worked on.
TEST(LimitsWarnings, AnOutOfRangeLiteralNamesItsLine)
{
    ScratchDir dir;
    dir.write("w.c", "int k;\nvoid f() { k = 1; }\nint x = 0x10000;\nvoid main() {}\n");
    const RunResult run = vantortest::runProgram({VANTOR_BIN, "w.c"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("w.c(3):  WARNING( 82) *** constant value '0x10000', out of range.\t\t\t\t\n"),
              std::string::npos)
        << run.err;
}

} // namespace
