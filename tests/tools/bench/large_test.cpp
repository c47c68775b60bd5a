// The benchmark's generated programs (vantor-bench large N FILE): the
// 600-function program of about 20,000 lines compiles, and the largest one
// that fills the 8051's 64 KB of code space assembles and runs to the
// result the host computes for the same C text with a 16-bit int.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "process.h"
#include "run8051.h"

namespace {

using vantortest::RunResult;
using vantortest::ScratchDir;

const std::string kBinDir = VANTOR_BIN_DIR;

std::string generated(const ScratchDir& dir, int functions)
{
    const RunResult made = vantortest::runProgram(
        {kBinDir + "/vantor-bench", "large", std::to_string(functions), "large.c"}, dir.path());
    EXPECT_EQ(made.status, 0) << made.err;
    return dir.read("large.c");
}

// main's value on the host: the same text with int as a 16-bit short (the
// program has no char and no unsigned, so every operation wraps as on the
// 8051), printed as the 16-bit pattern DPTR holds.
int hostValue(const ScratchDir& dir, const std::string& source)
{
    const std::string cc = vantortest::findOnPath("gcc");
    EXPECT_FALSE(cc.empty()) << "no gcc on PATH";
    dir.write("host.c", "#include <stdio.h>\n#define main program_main\n#define int short\n" + source +
                            "\n#undef int\n#undef main\n"
                            "int main(void) { printf(\"%d\\n\", (int)program_main()); return 0; }\n");
    const RunResult built = vantortest::runProgram({cc, "-w", "-O1", "-o", "host", "host.c"}, dir.path());
    EXPECT_EQ(built.status, 0) << built.err;
    const RunResult run = vantortest::runProgram({dir.path() + "/host"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return std::stoi(run.out);
}

TEST(LargeProgram, SixHundredFunctionsCompile)
{
    ScratchDir dir;
    const std::string source = generated(dir, 600);
    EXPECT_GT(std::count(source.begin(), source.end(), '\n'), 20000);
    const RunResult run = vantortest::runProgram({kBinDir + "/vantor", "large.c"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 400);
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err.substr(0, 400);
    EXPECT_EQ(run.err.find("internal check"), std::string::npos) << run.err.substr(0, 400);
    EXPECT_NE(dir.read("large.A51").find("_f599:"), std::string::npos);
}

// 55 functions fill 64 KB in the large model; one more does not fit.
TEST(LargeProgram, LargestThatFitsInCodeSpaceRuns)
{
    ScratchDir dir;
    vantortest::CProgram program;
    program.source = generated(dir, 55);
    program.options = {"-mL"};
    program.maxInstructions = 5'000'000;
    const vantortest::CRun run = vantortest::runC(vantortest::defaultToolchain(), program);
    EXPECT_TRUE(vantortest::returnsValue(run, hostValue(dir, program.source)));

    program.source = generated(dir, 56);
    const vantortest::CRun over = vantortest::runC(vantortest::defaultToolchain(), program);
    EXPECT_EQ(over.failed, vantortest::Step::Assemble);
    EXPECT_NE(over.detail.find("out of range"), std::string::npos) << over.detail.substr(0, 400);
}

} // namespace
