// Rewriting of GNU cpp's markers and pragma lines, line by line.
#include <gtest/gtest.h>

#include "rewrite.h"

using vantor::cpp::OutputRewriter;

namespace {

struct Line {
    const char* in;
    const char* out;
};

void PrintTo(const Line& line, std::ostream* os)
{
    *os << '"' << line.in << '"';
}

class Rewrite : public ::testing::TestWithParam<Line> {};

TEST_P(Rewrite, OneLine)
{
    OutputRewriter r;
    r.start();
    r.line("int x;");   // past the start
    EXPECT_EQ(r.line(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Rewrite,
    ::testing::Values(Line{"# 12 \"<stdin>\"", "#line 12 \"standard input\"\n"},
                      Line{"# 3 \"<stdin>\" 2", "#line 3 \"standard input\"\n"},
                      Line{"# 1 \"inc/b.h\" 1 3 4", "#line 1 \"inc/b.h\"\n"},
                      Line{"# 0 \"<built-in>\"", ""},
                      Line{"# 0 \"<command-line>\"", ""},
                      Line{"# 1 \"<command-line>\"", ""},
                      Line{"#pragma include mylib", "# pragma include mylib\n"},
                      Line{"#pragma", "# pragma\n"},
                      Line{"", "\n"},
                      Line{"# define", "# define\n"},
                      Line{"a = b # 1 \"x\";", "a = b # 1 \"x\";\n"}));

TEST(RewriteStart, FirstLineNamesTheMainFileOnce)
{
    OutputRewriter r;
    EXPECT_EQ(r.start(), "#line 1 \"standard input\"\n");
    EXPECT_EQ(r.line("# 0 \"<stdin>\""), "");
    EXPECT_EQ(r.line("# 0 \"<built-in>\""), "");
    EXPECT_EQ(r.line("# 1 \"<stdin>\""), "");
    EXPECT_EQ(r.line("int x;"), "int x;\n");
    EXPECT_EQ(r.line("# 1 \"<stdin>\""), "#line 1 \"standard input\"\n");
}

// cpp writes every run of blanks as one space and indents a line with one
// space per source byte; a main-file line that differs from its source line
// only in those blanks is given back as the source wrote it (tabs, runs of
// blanks), so that columns match the listing.  Any other difference (a
// macro, a comment, a directive) keeps cpp's text; lines of other files
// are left alone.
TEST(RewriteSource, MainFileLinesKeepTheSourcesBlanks)
{
    OutputRewriter r;
    r.source("int\tx;\n\t\tchar  c; \n#define N 5\nint a[N];\nint /* c */ y;\r\n\tint\tz;\r\n");
    r.start();
    EXPECT_EQ(r.line("# 1 \"<stdin>\""), "");
    EXPECT_EQ(r.line("int x;"), "int\tx;\n");
    EXPECT_EQ(r.line("  char c;"), "\t\tchar  c; \n");
    EXPECT_EQ(r.line(""), "\n");
    EXPECT_EQ(r.line("int a[5];"), "int a[5];\n");
    EXPECT_EQ(r.line("int y;"), "int y;\n");
    EXPECT_EQ(r.line(" int z;"), "\tint\tz;\n");
    EXPECT_EQ(r.line("# 1 \"h.h\" 1"), "#line 1 \"h.h\"\n");
    EXPECT_EQ(r.line("int x;"), "int x;\n");
    EXPECT_EQ(r.line("# 2 \"<stdin>\" 2"), "#line 2 \"standard input\"\n");
    EXPECT_EQ(r.line(" char c;"), "\t\tchar  c; \n");
    EXPECT_EQ(r.line("x"), "x\n");   // line 3 is the #define
}

TEST(CppArguments, OptionsMapToGnuCpp)
{
    const auto args = vantor::cpp::cppArguments({"-DDEBUG", "-DN=3", "-Iinc", "-Ysys", "-Bx"}, "/p/include");
    const std::vector<std::string> expected = {"cpp", "-undef", "-nostdinc", "-std=c99", "-DDEBUG", "-DN=3",
                                               "-Iinc", "-isystem", "sys", "-isystem", "/p/include", "-"};
    EXPECT_EQ(args, expected);
    const auto plain = vantor::cpp::cppArguments({}, "/p/include");
    EXPECT_EQ(plain[3], "-std=c90");
}

} // namespace
