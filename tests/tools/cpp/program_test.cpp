// The preprocessor program on small fixtures, through GNU cpp.
#include <gtest/gtest.h>

#include "process.h"

using vantortest::RunResult;
using vantortest::runProgram;
using vantortest::ScratchDir;

namespace {

// The compiler puts "-B" in the program-name slot; the options follow.
RunResult preprocess(const ScratchDir& dir, const std::string& source, std::vector<std::string> options = {})
{
    std::vector<std::string> args = {VANTOR_CPP_BIN};
    args.insert(args.end(), options.begin(), options.end());
    // The scratch directory goes along as the second argument, which lets the tests name local.h
    // and sys relative to it. The source has no file name of its own, and the output calls it
    // "standard input".
    return runProgram(args, dir.path(), source);
}

TEST(Preprocessor, DefineExpandsAndMainFileKeepsItsLines)
{
    ScratchDir dir;
    const RunResult run = preprocess(dir, "#define N 5\nint a = N;\n", {"-DM=7"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "#line 1 \"standard input\"\n\nint a = 5;\n");
    EXPECT_EQ(preprocess(dir, "int b = M;\n", {"-DM=7"}).out, "#line 1 \"standard input\"\nint b = 7;\n");
}

TEST(Preprocessor, TabsAndRunsOfBlanksOfTheMainFileStay)
{
    ScratchDir dir;
    const RunResult run = preprocess(dir, "int\tx;\n\t\tchar   c;\n#define N 5\n\tint a[N];\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // The first two lines differ from cpp's text only in blanks and get their tabs back. In the
    // last one N was expanded, so cpp's own text stays, with one space for the tab.
    EXPECT_EQ(run.out, "#line 1 \"standard input\"\nint\tx;\n\t\tchar   c;\n\n int a[5];\n");
}

TEST(Preprocessor, NoHostMacros)
{
    ScratchDir dir;
    const RunResult run = preprocess(dir, "__linux__ __GNUC__ unix\n");
    // GNU cpp on a Linux host would normally turn __linux__ into 1; names that come through
    // unchanged show that the host's macros are off.
    EXPECT_EQ(run.out, "#line 1 \"standard input\"\n__linux__ __GNUC__ unix\n");
}

TEST(Preprocessor, IncludedFilesAreNamedAndTheMainFileNamedAgain)
{
    ScratchDir dir;
    dir.write("local.h", "int l;\n");
    dir.write("sys/global.h", "int g;\n");
    // -Ysys makes sys a system include directory, so <global.h> is found there. After each header
    // a marker gives the next main-file line: 2 after the first include, 3 after the second.
    const RunResult run =
        preprocess(dir, "#include \"local.h\"\n#include <global.h>\nint m;\n", {"-Ysys"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "#line 1 \"standard input\"\n"
              "#line 1 \"local.h\"\n"
              "int l;\n"
              "#line 2 \"standard input\"\n"
              "#line 1 \"sys/global.h\"\n"
              "int g;\n"
              "#line 3 \"standard input\"\n"
              "int m;\n");
}

TEST(Preprocessor, LongGapsAreBridgedByMarkers)
{
    ScratchDir dir;
    const RunResult run = preprocess(dir, "int a;\n" + std::string(20, '\n') + "int b;\n");
    EXPECT_EQ(run.out, "#line 1 \"standard input\"\nint a;\n#line 22 \"standard input\"\nint b;\n");
}

TEST(Preprocessor, PragmaLinesAreNormalised)
{
    ScratchDir dir;
    const RunResult run = preprocess(dir, "#pragma include mylib\nint x;\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "#line 1 \"standard input\"\n# pragma include mylib\nint x;\n");
}

TEST(Preprocessor, MissingIncludeFails)
{
    ScratchDir dir;
    const RunResult run = preprocess(dir, "#include \"nowhere.h\"\nint x;\n");
    // Only a nonzero status is required, but the message must name the header that was not found.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("nowhere.h"), std::string::npos);
}

TEST(Preprocessor, LineCommentsNeedTheOption)
{
    ScratchDir dir;
    const std::string source = "int x; // note\n";
    // Without -Bx cpp runs as C90, which has no line comments; -Bx selects C99. The blank before
    // the removed comment goes too.
    EXPECT_NE(preprocess(dir, source).status, 0);
    const RunResult run = preprocess(dir, source, {"-Bx"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "#line 1 \"standard input\"\nint x;\n");
}

TEST(Preprocessor, ProjectHeadersAreFoundWithoutOptions)
{
    ScratchDir dir;
    const RunResult run = preprocess(dir, "#include <reg51.h>\n");
    // The scratch directory is empty and no include option is given, so the header must come from
    // the directory the program adds by itself.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("sfr P1"), std::string::npos);
}

} // namespace
