// Long programs: what a function takes from the record pools goes back
// after it, so the number of functions is bounded by what each keeps for
// good (its symbol, type and name-table entry), not by its statements.
#include <gtest/gtest.h>

#include <string>

#include "process.h"

namespace {

using vantortest::RunResult;
using vantortest::ScratchDir;

// Each function of the program has one statement of the kind under test;
// 2000 functions are far more than any of those statements could keep
// records for (a record per statement left behind fills a pool of 5120
// symbols, a few fill the 10240 links or nodes).
struct LongCase {
    const char* name;
    const char* body;   // the body of `void fN(void)`, with N for the number
};

const LongCase kLongCases[] = {
    {"ForLoops", "int i; for (i = 0; i < 3; i++) g = g + i;"},
    {"GotoAndLabel", "goto out; g = 1; out: g = 2;"},
    {"Casts", "g = (unsigned char)g + (int)(char)g + (unsigned)(g >> 1);"},
    {"NestedLoopsAndSwitch",
     "int i; for (i = 0; i < 2; i++) for (;;) { switch (g) { case 1: g = 2; break; default: g = 3; } break; }"},
};

class LongPrograms : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongPrograms, TwoThousandFunctionsCompile)
{
    const LongCase& c = GetParam();
    std::string source = "int g;\n";
    for (int n = 0; n < 2000; ++n)
        source += "void f" + std::to_string(n) + "(void) { " + c.body + " }\n";
    source += "void main(void) { f0(); f1999(); }\n";
    ScratchDir dir;
    dir.write("long.c", source);
    const RunResult run = vantortest::runProgram({VANTOR_BIN, "long.c"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 400);
    EXPECT_EQ(run.err.find("out of"), std::string::npos) << run.err.substr(0, 400);
    EXPECT_EQ(run.err.find("internal check"), std::string::npos) << run.err.substr(0, 400);
    EXPECT_NE(dir.read("long.A51").find("_f1999:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, LongPrograms, ::testing::ValuesIn(kLongCases),
                         [](const ::testing::TestParamInfo<LongCase>& i) { return std::string(i.param.name); });

} // namespace
