// The compiler handed what a hostile user or a broken script may give it:
// each row runs vantor in a fresh folder and checks the one message it
// must print, the exit status, and what became of every file it names.
#include <gtest/gtest.h>

#include <filesystem>

#include "process.h"

using vantortest::RunResult;
using vantortest::runProgram;
using vantortest::ScratchDir;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = "int x;\nvoid main() {}\n";
const std::string kOld = "old output\n";

// A file a row makes before the run: its text, or a folder ("@dir"), or a
// link ("@link:" and its target).
struct Made {
    std::string name;
    std::string text;
};

enum class After { Unchanged, Absent, Present };

struct Check {
    std::string name;
    After after;
};

struct HostileCase {
    const char* name;
    std::vector<Made> files;
    std::vector<std::string> args;
    int status;
    std::string message;   // a line of standard error, or its leading part
    std::vector<Check> checks;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string manyDeclarations(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "xdata int v" + std::to_string(i) + ";\n";
    return text + "void main() {}\n";
}

const HostileCase kCases[] = {
    // Outputs that would destroy an input or each other.
    {"OutputIsTheSource", {{"s.c", kProgram}}, {"-os.c", "s.c"}, 1,
     "s.c(0):  ERROR *** assembly file 's.c' would overwrite the source, nothing written\n",
     {{"s.c", After::Unchanged}, {"s.L51", After::Absent}}},
    {"OutputIsTheSourceSpelledOtherwise", {{"s.c", kProgram}}, {"-o./s.c", "s.c"}, 1,
     "s.c(0):  ERROR *** assembly file './s.c' would overwrite the source, nothing written\n",
     {{"s.c", After::Unchanged}, {"s.L51", After::Absent}}},
    {"SourceNamedLikeTheAssemblyFile", {{"s.A51", kProgram}}, {"s.A51"}, 1,
     "s.A51(0):  ERROR *** assembly file 's.A51' would overwrite the source, nothing written\n",
     {{"s.A51", After::Unchanged}, {"s.L51", After::Absent}}},
    {"SourceNamedLikeTheListing", {{"s.L51", kProgram}}, {"s.L51"}, 1,
     "s.L51(0):  ERROR *** listing 's.L51' would overwrite the source, nothing written\n",
     {{"s.L51", After::Unchanged}, {"s.A51", After::Absent}}},
    {"OutputIsTheListing", {{"m.c", kProgram}}, {"-om.L51", "m.c"}, 1,
     "m.c(0):  ERROR *** assembly file 'm.L51' and the listing are the same file, nothing written\n",
     {{"m.L51", After::Absent}, {"m.c", After::Unchanged}}},
    {"ListingCannotBeCreated", {{"m.c", kProgram}, {"m.A51", kOld}, {"m.L51", "@dir"}}, {"m.c"}, 1,
     "m.c(0): ERROR(  5) *** 'fopen' failed on file 'm.L51'\n", {{"m.A51", After::Unchanged}}},
    // Command lines that compile nothing.
    {"TwoSources", {{"a.c", kProgram}, {"b.c", kProgram}}, {"a.c", "b.c"}, 1,
     "a.c(0):  ERROR *** more than one source file: 'a.c' and 'b.c'\n",
     {{"a.A51", After::Absent}, {"a.L51", After::Absent}, {"b.A51", After::Absent}}},
    {"OptionTakesTheSourceName", {{"a.c", kProgram}}, {"-o", "a.c"}, 1,
     "(0):  ERROR *** no source file: option '-o' took 'a.c' as its value\n", {{"a.c", After::Unchanged}}},
    {"OptionWithoutItsValue", {{"a.c", kProgram}}, {"a.c", "-o"}, 1,
     "a.c(0):  ERROR *** option '-o' needs a value\n", {{"a.A51", After::Absent}}},
    {"EmptyIncludeFolder", {{"a.c", kProgram}}, {"-I", "", "a.c"}, 1,
     "a.c(0):  ERROR *** option '-I' needs a value\n", {{"a.A51", After::Absent}}},
    {"EmptyMacro", {{"a.c", kProgram}}, {"-D", "", "a.c"}, 1,
     "a.c(0):  ERROR *** option '-D' needs a value\n", {{"a.A51", After::Absent}}},
    // Option values the target cannot hold.
    {"StackPointerAbove255", {{"a.c", kProgram}}, {"-p300", "a.c"}, 1,
     "a.c(0):  ERROR *** option '-p300': value out of range (0 to 255)\n", {{"a.A51", After::Absent}}},
    {"DirectDataPastTheRam", {{"a.c", kProgram}}, {"-d200", "a.c"}, 1,
     "a.c(0):  ERROR *** option '-d200': value out of range (0 to 127)\n", {{"a.A51", After::Absent}}},
    {"NegativeDirectData", {{"a.c", kProgram}}, {"-d-5", "a.c"}, 1,
     "a.c(0):  ERROR *** option '-d-5': value out of range (0 to 127)\n", {{"a.A51", After::Absent}}},
    {"IndirectDataAbove255", {{"a.c", kProgram}}, {"-i300", "a.c"}, 1,
     "a.c(0):  ERROR *** option '-i300': value out of range (0 to 255)\n", {{"a.A51", After::Absent}}},
    {"ExternalRamAbove64K", {{"a.c", kProgram}}, {"-r70000", "a.c"}, 1,
     "a.c(0):  ERROR *** option '-r70000': value out of range (0 to 65535)\n", {{"a.A51", After::Absent}}},
    {"ExternalRamBeyondAnyInt", {{"a.c", kProgram}}, {"-r99999999999", "a.c"}, 1,
     "a.c(0):  ERROR *** option '-r99999999999': value out of range (0 to 65535)\n", {{"a.A51", After::Absent}}},
    {"ExternalStackAbove64K", {{"a.c", kProgram}}, {"-X", "65536", "a.c"}, 1,
     "a.c(0):  ERROR *** option '-X65536': value out of range (0 to 65535)\n", {{"a.A51", After::Absent}}},
    // Sources that are no regular file.
    {"SourceIsADevice", {{"z.c", "@link:/dev/zero"}}, {"z.c"}, 1,
     "z.c(0):  ERROR *** 'z.c' is not a regular file\n", {{"z.A51", After::Absent}, {"z.L51", After::Absent}}},
    {"SourceIsAFolder", {{"d.c", "@dir"}}, {"d.c"}, 1,
     "d.c(0):  ERROR *** 'd.c' is a folder, not a source file\n", {{"d.A51", After::Absent}}},
    // Fatal stops: the message at its line, the assembly file removed (the
    // symbols of the five run-time routines are taken before the source's).
    {"PoolRunsDry", {{"many.c", manyDeclarations(6000)}, {"many.A51", kOld}}, {"many.c"}, 1,
     "many.c(5116):  ERROR *** symt: out of 'symbol' records",
     {{"many.A51", After::Absent}, {"many.L51", After::Present}}},
    {"IncludedDevice", {{"i.c", "#include \"/dev/zero\"\nvoid main() {}\n"}}, {"i.c"}, 1,
     "i.c(0):  ERROR( 77) *** Pre_Processor failed", {{"i.A51", After::Absent}}},
    // Messages a user can act on: the place of a syntax error, and no
    // internal failure after an error that left a value in registers.
    {"SyntaxErrorNamesItsLine", {{"s.c", "int a;\nint b c;\nvoid main() {}\n"}}, {"s.c"}, 1,
     "s.c(2): syntax error: token -> c\n", {{"s.A51", After::Present}}},
    {"EnumeratorOfAStringInABrokenHeader", {{"e.c", "void f1() enum { A = \"s\" && 3 ;\nvoid main() {}\n"}},
     {"e.c"}, 1, "e.c(1):  ERROR( 47) *** Invalid operand for '&&' or '||'\n", {{"e.A51", After::Present}}},
    {"SbitFromAnExpressionInRegisters", {{"b.c", "int y;\nsbit L = !y;\nvoid f() { }\nvoid main() {}\n"}}, {"b.c"}, 1,
     "b.c(2): ERROR(  3) *** Constant Expected Found Variable\n", {{"b.A51", After::Present}}},
    {"SfrAtAnIntVariable", {{"r.c", "int x;\nsfr B = x;\nvoid main() {}\n"}}, {"r.c"}, 1,
     "r.c(2):  ERROR(90) *** SFR 'B' address of of range\n", {{"r.A51", After::Present}}},
    // A parse stopped by a full parser stack reports no missing main.
    {"ParserStackFull", {{"p.c", "void main() { int x; x = " + std::string(3000, '(') + "1" + std::string(3000, ')') + "; }\n"}},
     {"p.c"}, 1, "p.c(1): YACC stack overflow; consider increasing \"YYMAXDEPTH\": token -> (\n",
     {{"p.A51", After::Present}}},
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, RefusedWithoutHarm)
{
    const HostileCase& c = GetParam();
    ScratchDir dir;
    for (const Made& f : c.files) {
        if (f.text == "@dir")
            fs::create_directories(dir.file(f.name));
        else if (f.text.starts_with("@link:"))
            fs::create_symlink(f.text.substr(6), dir.file(f.name));
        else
            dir.write(f.name, f.text);
    }
    std::vector<std::string> args = {"/usr/bin/timeout", "20", VANTOR_BIN};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = runProgram(args, dir.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::size_t at = run.err.find(c.message);
    EXPECT_TRUE(at == 0 || (at != std::string::npos && run.err[at - 1] == '\n'))
        << "expected: " << c.message << "\ngot:\n" << run.err;
    EXPECT_EQ(run.err.find("ERROR( 75)"), std::string::npos) << run.err;
    for (const Check& check : c.checks) {
        std::error_code error;
        const bool exists = fs::symlink_status(dir.file(check.name), error).type() != fs::file_type::not_found;
        switch (check.after) {
        case After::Unchanged:
            for (const Made& f : c.files) {
                if (f.name == check.name) {
                    EXPECT_EQ(dir.read(check.name), f.text) << check.name;
                }
            }
            break;
        case After::Absent: EXPECT_FALSE(exists) << check.name; break;
        case After::Present: EXPECT_TRUE(exists) << check.name; break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Hostile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& i) { return std::string(i.param.name); });

// A fatal stop keeps the listing up to the line where it happened, with the
// message under it, and says on standard error that the assembly file is
// gone.
TEST(HostileListing, FatalStopListsThroughItsLine)
{
    ScratchDir dir;
    dir.write("many.c", manyDeclarations(6000));
    const RunResult run = runProgram({VANTOR_BIN, "many.c"}, dir.path());
    const std::string message =
        "many.c(5116):  ERROR *** symt: out of 'symbol' records (symbolStackPtr, 5120 records): "
        "the source file is too large for this pool\n";
    EXPECT_EQ(run.err, message + "vantor: compilation stopped, 'many.A51' removed\n");
    const std::string listing = dir.read("many.L51");
    EXPECT_EQ(listing.substr(listing.size() - message.size() - 18), "xdata int v5115; \n" + message);
}

} // namespace
