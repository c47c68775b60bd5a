// The scanner inside the compiler: preprocessor, scanner and listing as
// one run of the program.  Each source declares main, which the end of the
// input asks for.
#include <gtest/gtest.h>

#include <string>

#include "process.h"

namespace {

using vantortest::RunResult;
using vantortest::ScratchDir;

RunResult compile(const ScratchDir& dir, const std::string& name, const std::string& source)
{
    dir.write(name, source);
    return vantortest::runProgram({VANTOR_BIN, name}, dir.path());
}

// Every newline of the source with one blank before it.
std::string listed(const std::string& source)
{
    std::string text;
    for (const char c : source) {
        if (c == '\n')
            text += ' ';
        text += c;
    }
    return text;
}

TEST(Listing, IsTheSourceWithABlankBeforeEachNewline)
{
    ScratchDir dir;
    dir.write("defs.h", "int fromHeader;\n");
    const std::string source =
        "/* a small program */\n"
        "#include \"defs.h\"\n"
        "#define SIZE 8\n"
        "\n"
        "int\tcount; /* tabs and comments stay */\n"
        "\tchar buffer[SIZE];\n"
        "\n\n\n\n\n\n\n\n\n\n"
        "/*\n"
        " * a comment over lines\n"
        " */\n"
        "unsigned last;\n"
        "void main(void);\n";
    const RunResult run = compile(dir, "small.c", source);
    EXPECT_EQ(dir.read("small.L51"), listed(source));
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(Listing, ASourceWithoutFinalNewlineIsCopiedWhole)
{
    ScratchDir dir;
    const RunResult run = compile(dir, "end.c", "void main(void);\nint b;");
    EXPECT_EQ(dir.read("end.L51"), "void main(void); \nint b;");
    EXPECT_EQ(run.status, 0) << run.err;
}

// The first function's line is echoed ahead of its header, once, and its
// local's line inside its code.
TEST(Echo, LinesOfTheFirstFunctionPrecedeItsCode)
{
    ScratchDir dir;
    const RunResult run = compile(dir, "echo.c", "int g;\nvoid main()\n{\n    int a;\n}\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string code = dir.read("echo.A51");
    const std::size_t line = code.find(";void main()\n");
    const std::size_t header = code.find(";Function _main\n");
    const std::size_t local = code.find(";    int a;\n");
    const std::size_t label = code.find("_main:\n");
    ASSERT_NE(line, std::string::npos) << code;
    ASSERT_NE(local, std::string::npos) << code;
    EXPECT_LT(line, header) << code;
    EXPECT_LT(header, label) << code;
    EXPECT_LT(label, local) << code;
    EXPECT_EQ(code.find(";void main()\n", line + 1), std::string::npos) << code;
}

// A declaration of an included file is allocated under the #include's
// line, so the listing is not copied past the line after it before a
// syntax error on that line is listed.
TEST(Listing, ACaretAfterAnIncludeFollowsItsOwnLine)
{
    ScratchDir dir;
    dir.write("h.h", "int h;\n");
    compile(dir, "inc.c", "int a;\n#include \"h.h\"\nint b c;\nvoid main() {}\n");
    EXPECT_NE(dir.read("inc.L51").find("int b c; \n\n      ^\nsyntax error : token -> c\nvoid main() {} \n"),
              std::string::npos)
        << dir.read("inc.L51");
}

TEST(Limits, AStringLiteralLongerThanTheBufferIsFatal)
{
    ScratchDir dir;
    const RunResult run = compile(dir, "long.c", "int a;\nchar *s = \"" + std::string(20000, 'x') + "\";\n");
    EXPECT_EQ(run.status, 1);
    const std::string message = "long.c(2):  ERROR *** scanner internal error: input buffer overflow\n";
    EXPECT_EQ(run.err, message + "vantor: compilation stopped, 'long.A51' removed\n");
    EXPECT_FALSE(dir.exists("long.A51"));
    const std::string listing = dir.read("long.L51");
    EXPECT_EQ(listing.find("int a; \nchar *s = \"xxx"), 0u) << listing.substr(0, 100);
    EXPECT_EQ(listing.substr(listing.size() - message.size() - 6), "xx\"; \n" + message);
}

// Texts past the fixed sizes of names, echo slots and the slot array:
// scanned to the end, listed whole.
TEST(Limits, LongNamesLongLinesAndManyLinesRunClean)
{
    ScratchDir dir;
    std::string source = "void main(void);\nint " + std::string(100, 'n') + ";\n";
    source += "int " + std::string(290, 'l') + "_x;\n";
    source += "int " + std::string(3000, 'w') + ";\n";
    for (int i = 0; i < 600; ++i)
        source += "xdata int v" + std::to_string(i) + ";\n";
    const RunResult run = compile(dir, "big.c", source);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.read("big.L51"), listed(source));
}

} // namespace
