// The compiler run as a program: usage, output names, failures and the
// preprocessor step.
#include <gtest/gtest.h>

#include <filesystem>

#include "process.h"

using vantortest::RunResult;
using vantortest::runProgram;
using vantortest::ScratchDir;

namespace {

const std::string kUsage =
    "Usage : [options] filename\n"
    "Options :-\n"
    "\t-mL\t\t-\tLarge Model\n"
    "\t-mS\t\t-\tSmall Model (default)\n"
    "\t-a\t\t-\tStack automatic variables\n"
    "\t-x\t\t-\tUse external stack\n"
    "\t-r<nnnn>\t\t-\tExternal Ram start location\n"
    "\t-X<nnnn>\t\t-\tXternal Stack Location\n"
    "\t-p<nn>\t\t-\tStack pointer initial value\n"
    "\t-d<nn>\t\t-\tdirect data start location\n"
    "\t-i<nn>\t\t-\tIndirect data start location\n"
    "\t-ofilename\t-\tAssembler out put filename\n"
    "\t-g\t\t-\tAll unqualified pointers converted to '_generic'\n"
    "\t-h\t\t-\tThis message\n"
    "\t-c\t\t-\tCompile Only\n"
    "\t-b\t\t-\tDisable BackEnd Optimization\n"
    "\t-l\t\t-\tAdditional Pre-Compiled Libraries\n"
    "PreProcessor Options :-\n"
    "\t-Dmacro\t\t-\tDefine Macro\n"
    "\t-B\t\t-\tAllow // comments\n"
    "\t-Ipath\t\t-\tInclude \"*.h\" path\n"
    "\t-Ypath\t\t-\tInclude <*.h> path\n";

// A complete program: without main the compilation reports message 75.
const std::string kProgram = "int x;\nvoid main() {}\n";

RunResult vantor(const ScratchDir& dir, std::vector<std::string> args)
{
    args.insert(args.begin(), VANTOR_BIN);
    return runProgram(args, dir.path());
}

TEST(Usage, HelpPrintsTheUsageTextAndSucceeds)
{
    ScratchDir dir;
    const RunResult run = vantor(dir, {"-h"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, kUsage);
    EXPECT_EQ(run.out, "");
}

TEST(Usage, NoSourceNamePrintsTheUsageAndFails)
{
    ScratchDir dir;
    const RunResult run = vantor(dir, {"-mL"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, kUsage);
}

TEST(Banner, NamesTheProductAndVersion)
{
    ScratchDir dir;
    dir.write("hello.c", kProgram);
    const RunResult run = vantor(dir, {"hello.c"});
    EXPECT_NE(run.out.find("VANTOR"), std::string::npos);
    EXPECT_NE(run.out.find("1.30 (Alpha)"), std::string::npos);
}

struct Naming {
    std::vector<std::string> args;
    std::vector<std::string> created;
    std::vector<std::string> absent;
};

void PrintTo(const Naming& naming, std::ostream* os)
{
    for (const std::string& arg : naming.args)
        *os << arg << ' ';
}

class OutputNames : public ::testing::TestWithParam<Naming> {};

TEST_P(OutputNames, FollowTheFirstDotOfTheSettledName)
{
    ScratchDir dir;
    dir.write("hello.c", kProgram);
    dir.write("dir.old/hello.c", kProgram);
    const RunResult run = vantor(dir, GetParam().args);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& name : GetParam().created)
        EXPECT_TRUE(dir.exists(name)) << name;
    for (const std::string& name : GetParam().absent)
        EXPECT_FALSE(dir.exists(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputNames,
    ::testing::Values(Naming{{"hello.c"}, {"hello.A51", "hello.L51"}, {}},
                      Naming{{"dir.old/hello.c"}, {"dir.A51", "dir.L51"}, {"hello.A51"}},
                      Naming{{"-o", "out.asm", "hello.c"}, {"out.asm", "out.L51"}, {"hello.A51"}},
                      Naming{{"-oout", "hello.c"}, {"out", "out.L51"}, {"hello.A51"}},
                      Naming{{"hello.c", "-o", "out.asm"}, {"hello.A51", "hello.L51"}, {"out.asm"}},
                      // Leading "./" steps are not the name's first '.'.
                      Naming{{"./hello.c"}, {"hello.A51", "hello.L51"}, {".A51", ".L51"}},
                      Naming{{"./dir.old/../dir.old/hello.c"}, {"dir.A51", "dir.L51"}, {".A51"}},
                      Naming{{"-o./out.asm", "hello.c"}, {"out.asm", "out.L51"}, {".L51"}}));

TEST(Failures, MissingSourceReportsMessageFive)
{
    ScratchDir dir;
    const RunResult run = vantor(dir, {"missing.c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "missing.c(0): ERROR(  5) *** 'fopen' failed on file 'missing.c'\n");
    // There is no listing yet: the message is printed once.
    EXPECT_EQ(run.out, "");
}

TEST(Failures, UncreatableOutputReportsMessageFive)
{
    ScratchDir dir;
    dir.write("hello.c", kProgram);
    const RunResult run = vantor(dir, {"-ono/such/dir/out.A51", "hello.c"});
    EXPECT_EQ(run.status, 1);
    // The listing is created first, so that an old assembly file is left
    // alone when it cannot be.
    EXPECT_EQ(run.err, "hello.c(0): ERROR(  5) *** 'fopen' failed on file 'no/such/dir/out.L51'\n");
}

// An assembly file that cannot be written in full (here a full device)
// fails the run instead of leaving a cut file behind with status 0.
TEST(Failures, AnOutputThatCannotBeWrittenFailsTheRun)
{
    ScratchDir dir;
    dir.write("hello.c", kProgram);
    std::filesystem::create_symlink("/dev/full", dir.file("full.A51"));
    const RunResult run = vantor(dir, {"-ofull.A51", "hello.c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vantor: writing 'full.A51' failed\n"), std::string::npos) << run.err;
}

// The preprocessor's own message names the source; then message 77 ends
// the compilation: the partial text would only add errors that follow
// from the first (a missing main, syntax errors at a cut line).
TEST(Preprocessor, FailureReportsMessage77AndStops)
{
    ScratchDir dir;
    dir.write("bad.c", "#include \"nowhere.h\"\nint x;\n");
    dir.write("bad.A51", "old\n");
    const RunResult run = vantor(dir, {"bad.c"});
    const std::string message =
        "bad.c(0):  ERROR( 77) *** Pre_Processor failed\t\t\t\t\t\t\t\n";
    EXPECT_EQ(run.err.find("bad.c:1:10: fatal error: nowhere.h"), 0u) << run.err;
    EXPECT_NE(run.err.find(message + "vantor: compilation stopped, 'bad.A51' removed\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("ERROR( 75)"), std::string::npos) << run.err;
    EXPECT_EQ(dir.read("bad.L51"), "#include \"nowhere.h\" \nint x; \n" + message);
    EXPECT_FALSE(dir.exists("bad.A51"));
    EXPECT_EQ(run.status, 1);
}

// The caret stands under the last character of the token in the listing,
// which copies the source with its tabs: "\tint" ends in column 11.
TEST(SyntaxError, CaretColumnCountsTheSourcesTabs)
{
    ScratchDir dir;
    dir.write("tab.c", "void f()\n{\n\tint b\n\tint c;\n}\nvoid main() {}\n");
    const RunResult run = vantor(dir, {"tab.c"});
    EXPECT_EQ(run.status, 1);
    const std::string caret = "\tint c; \n\n" + std::string(10, ' ') + "^\nsyntax error : token -> int\n";
    EXPECT_NE(dir.read("tab.L51").find(caret), std::string::npos) << dir.read("tab.L51");
}

// Nothing is copied into the listing ahead of the first line before
// scanning starts: a syntax error on line 1 is listed right after it.
TEST(SyntaxError, OnTheFirstLineIsListedRightAfterIt)
{
    ScratchDir dir;
    dir.write("first.c", "int a b;\nint c;\nvoid main() {}\n");
    const RunResult run = vantor(dir, {"first.c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read("first.L51").rfind("int a b; \n\n      ^\nsyntax error : token -> b\nint c; \n", 0), 0u)
        << dir.read("first.L51");
}

// A syntax error at the start of a file-scope declaration stops the parse
// before the end of the input: the listing still holds the whole source and
// the assembly file what was compiled, laid out to its END.
TEST(SyntaxError, ThatStopsTheParseKeepsListingAndOutput)
{
    ScratchDir dir;
    dir.write("stop.c", "int a;\n) int b;\nvoid main() {}\n");
    const RunResult run = vantor(dir, {"stop.c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read("stop.L51").find("int a; \n) int b; \n\n^\nsyntax error : token -> )\nvoid main() {} \n"), 0u)
        << dir.read("stop.L51");
    const std::string code = dir.read("stop.A51");
    EXPECT_NE(code.find("_a:"), std::string::npos) << code;
    EXPECT_NE(code.find("\tEND\n"), std::string::npos) << code;
}

TEST(Preprocessor, CallersEnvironmentReachesIt)
{
    // GNU cpp reads extra include folders from CPATH: the include is only
    // found when the environment is passed on.
    ScratchDir dir;
    dir.write("hdr/found.h", "int y;\n");
    dir.write("env.c", "#include \"found.h\"\n" + kProgram);
    const RunResult run = runProgram({VANTOR_BIN, "env.c"}, dir.path(), "", {"CPATH=" + dir.file("hdr")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("77"), std::string::npos) << run.err;
}

} // namespace
