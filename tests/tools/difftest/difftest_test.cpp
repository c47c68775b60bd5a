// The differential tester: the generator keeps to its switches and its
// programs are well defined on the host; the reducer keeps what it must.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gen.h"
#include "model.h"
#include "process.h"
#include "runner.h"

namespace {

using vantor::difftest::Feature;
using vantor::difftest::Features;
using vantor::difftest::Program;
using vantor::difftest::Verdict;

Features parsed(const std::string& text)
{
    Features f;
    std::string error;
    EXPECT_TRUE(vantor::difftest::parseFeatures(text, f, error)) << error;
    return f;
}

TEST(DifftestGenerator, ASeedGivesOneProgram)
{
    const Program a = vantor::difftest::generate(7, Features::all());
    const Program b = vantor::difftest::generate(7, Features::all());
    const Program c = vantor::difftest::generate(8, Features::all());
    EXPECT_EQ(a.vantorText(), b.vantorText());
    EXPECT_EQ(a.hostText(), b.hostText());
    EXPECT_NE(a.vantorText(), c.vantorText());
}

TEST(DifftestGenerator, FeatureListsReadAsWritten)
{
    EXPECT_EQ(vantor::difftest::featureNames(parsed("addsub,if")), "addsub,if");
    EXPECT_EQ(parsed("all").bits, Features::all().bits);
    EXPECT_EQ(parsed("none").bits, 0u);
    EXPECT_FALSE(parsed("all,-goto").has(Feature::Goto));
    EXPECT_TRUE(parsed("all,-goto").has(Feature::Loops));
    Features f;
    std::string error;
    EXPECT_FALSE(vantor::difftest::parseFeatures("addsub,float", f, error));
    EXPECT_EQ(error, "float");
}

// A switched-off construct never appears, whatever the seed.
TEST(DifftestGenerator, SwitchedOffConstructsStayOut)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"mul", {" * ", "*="}},
        {"divmod", {" / ", " % ", "/=", "%="}},
        {"shift", {"<<", ">>"}},
        {"bitwise", {" & ", " | ", " ^ "}},
        {"compare", {" < ", " > ", " <= ", " >= ", "==", "!="}},
        {"logic", {"&&", "||"}},
        {"cond", {" ? "}},
        {"if", {"if ("}},
        {"loops", {"for (", "while (", "do {"}},
        {"switch", {"switch (", "case "}},
        {"goto", {"goto "}},
        {"reentrant", {"reentrant"}},
        {"structs", {"struct ", "->"}},
        {"pointers", {"_data", "_xdata", "_generic"}},
        {"spaces", {"idata ", "xdata "}},
        {"incdec", {"++", "--"}},
    };
    for (const auto& [name, tokens] : cases) {
        const Features f = parsed("all,-" + name);
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            const std::string text = vantor::difftest::generate(seed, f).vantorText();
            for (const std::string& token : tokens)
                EXPECT_EQ(text.find(token), std::string::npos) << "without " << name << ", seed " << seed << " has '" << token << "'";
        }
    }
}

// The host build runs every program under UndefinedBehaviorSanitizer and
// AddressSanitizer: a program the generator makes must run clean there,
// with every construct and with a few smaller sets.
TEST(DifftestHost, ProgramsAreWellDefined)
{
    const std::string cc = vantortest::findOnPath("gcc");
    ASSERT_FALSE(cc.empty()) << "no gcc on PATH";
    for (const char* features : {"all", "addsub,compare,if,loops,arrays", "addsub,calls,reentrant,if,compare,pointers,spaces"})
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            const Program p = vantor::difftest::generate(seed, parsed(features));
            const vantor::difftest::Outcome o = vantor::difftest::runHost(p, cc);
            EXPECT_EQ(o.verdict, Verdict::Same) << features << " seed " << seed << ":\n" << o.detail;
        }
}

// The host run is the judge of well-definedness: an index past the end is
// refused, not given a value.
TEST(DifftestHost, AnOutOfRangeIndexIsRefused)
{
    const std::string cc = vantortest::findOnPath("gcc");
    ASSERT_FALSE(cc.empty()) << "no gcc on PATH";
    Program p;
    for (const auto& [d, h] : std::vector<std::pair<std::string, std::string>>{
             {"int a[4];", "int16_t a[4];"},
             {"int i;", "int16_t i;"},
             {"int main()", "static int16_t vt_main(void)"},
             {"{ i = 4; return a[i]; }", "{ i = 4; return a[i]; }"}}) {
        vantor::difftest::Line l;
        l.vantor = d;
        l.host = h;
        p.lines.push_back(l);
    }
    const vantor::difftest::Outcome o = vantor::difftest::runHost(p, cc);
    EXPECT_EQ(o.verdict, Verdict::HostError);
    EXPECT_NE(o.detail.find("out of bounds"), std::string::npos) << o.detail;
}

// The places where the generator now relies on the dialect following C
// with a 16-bit int: one program checks each in the host's model (built by
// hostOperation) and through vantor, against the value C gives.
TEST(DifftestHost, MixedOperandsFollowSixteenBitC)
{
    using vantor::difftest::Base;
    struct Case {
        const char* op;
        Base result;
        const char* l;
        const char* r;
        long expected;   // C's value in the result type
    };
    const Case cases[] = {
        {"/", Base::UI, "sc", "ui", 9361},     // -3 becomes 65533
        {"%", Base::UI, "sc", "ui", 6},
        {"%", Base::UI, "uw", "sc", 40000},    // divided by 65533
        {"*", Base::SI, "uc", "uc", -25536},   // 40000 wraps
        {"*", Base::SI, "sc", "uc", -600},
        {"/", Base::SI, "sc", "sd", -1},       // truncated towards zero
        {"%", Base::SI, "sc", "sd", -1},
        {"/", Base::SI, "uc", "sc", -66},
        {"-", Base::UI, "si", "ui", 65522},
        {"^", Base::SI, "sc", "si", 4},        // -3 ^ -7
        {"|", Base::UI, "uc", "ui", 207},
    };
    Program p;
    auto line = [&](const std::string& d, const std::string& h) {
        vantor::difftest::Line l;
        l.vantor = d;
        l.host = h;
        p.lines.push_back(l);
    };
    line("signed char sc, sd; unsigned char uc; int si; unsigned int ui, uw;",
         "int8_t sc, sd; uint8_t uc; int16_t si; uint16_t ui, uw;");
    line("int main()", "static int16_t vt_main(void)");
    line("{", "{");
    line("sc = -3; sd = 2; uc = 200; si = -7; ui = 7; uw = 40000u;", "sc = -3; sd = 2; uc = 200; si = -7; ui = 7; uw = 40000u;");
    int code = 0;
    for (const Case& c : cases) {
        ++code;
        const std::string type = vantor::difftest::vantorType(c.result);
        const std::string want = c.result == Base::UI ? std::to_string(c.expected) + "u" : "(" + std::to_string(c.expected) + ")";
        line("if ((" + type + ")(" + c.l + " " + c.op + " " + c.r + ") != (" + type + ")" + want + ") return " + std::to_string(code) + ";",
             "if (" + vantor::difftest::hostOperation(c.op, c.result, c.l, c.r) + " != (" + vantor::difftest::hostType(c.result) + ")" + want +
                 ") return " + std::to_string(code) + ";");
    }
    // A signed char is sign-extended by a cast and by an assignment.
    line("si = sc; ui = (unsigned int)sc; if (si != -3 || ui != 65533u) return 99;",
         "si = sc; ui = (uint16_t)sc; if (si != -3 || ui != 65533u) return 99;");
    line("return 0;", "return 0;");
    line("}", "}");
    const std::string cc = vantortest::findOnPath("gcc");
    ASSERT_FALSE(cc.empty()) << "no gcc on PATH";
    const vantor::difftest::Outcome host = vantor::difftest::runHost(p, cc);
    ASSERT_EQ(host.verdict, Verdict::Same) << host.detail;
    EXPECT_EQ(host.expected, 0) << "the host's model failed check " << host.expected << ":\n" << p.hostText();
    const vantortest::Toolchain tools = vantortest::defaultToolchain();
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{}, {"-mL", "-b"}}) {
        const vantor::difftest::Outcome o = vantor::difftest::runTarget(p, tools, options, 0);
        EXPECT_EQ(o.verdict, Verdict::Same) << "vantor failed check " << o.actual << "\n" << o.detail << p.vantorText();
    }
}

// The reducer takes out statements, then the functions and globals nothing
// names any more, and keeps what the failure needs.
TEST(DifftestReducer, KeepsOnlyWhatTheFailureNeeds)
{
    const Program p = vantor::difftest::generate(3, parsed("addsub,calls,if,compare"));
    // The failure: a statement that assigns g3 is still there.
    auto assignsG3 = [](const Program& q) {
        for (const vantor::difftest::Line& l : q.lines)
            if (l.kind == vantor::difftest::LineKind::Statement && l.vantor.find("g3 = ") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(assignsG3(p)) << p.vantorText();
    const Program r = vantor::difftest::reduce(p, assignsG3);
    EXPECT_TRUE(assignsG3(r));
    // Each statement left is an assignment of g3 or holds one.
    int assignments = 0;
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        if (r.lines[i].kind != vantor::difftest::LineKind::Statement)
            continue;
        const bool assigns = r.lines[i].vantor.find("g3 = ") != std::string::npos;
        assignments += assigns ? 1 : 0;
        bool holds = false;
        for (std::size_t j = i + 1; j <= static_cast<std::size_t>(r.lines[i].last) && j < r.lines.size(); ++j)
            holds = holds || r.lines[j].vantor.find("g3 = ") != std::string::npos;
        EXPECT_TRUE(assigns || holds) << "line " << i << " is not needed:\n" << r.vantorText();
    }
    EXPECT_EQ(assignments, 1) << r.vantorText();
    // Every unit left still ends inside the program.
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        EXPECT_GE(r.lines[i].last, static_cast<int>(i));
        EXPECT_LT(r.lines[i].last, static_cast<int>(r.lines.size()));
    }
}

// A difference made on purpose (the host's text of the switch assigns 2
// where vantor's assigns 1) shrinks to a program that still compiles and
// still differs.  Taking out the only statement after `default:` leaves a
// label before `}`: the host's compiler accepts that, vantor refuses it
// with a syntax error, so that candidate must not be kept.  Taking out the
// switch makes both sides return the same value: no longer a difference,
// although vantor's value is still not the original host's 10.
TEST(DifftestReducer, KeepsOnlyCandidatesThatStillCompileAndDiffer)
{
    using vantor::difftest::Line;
    using vantor::difftest::LineKind;
    Program p;
    auto line = [&](const std::string& d, const std::string& h, LineKind kind = LineKind::Pinned) {
        Line l;
        l.vantor = d;
        l.host = h;
        l.kind = kind;
        l.last = static_cast<int>(p.lines.size());
        p.lines.push_back(l);
        return p.lines.size() - 1;
    };
    line("int g, h;", "int16_t g, h;");
    line("int main()", "static int16_t vt_main(void)");
    line("{", "{");
    line("g = 0; h = 0;", "g = 0; h = 0;");
    const std::size_t head = line("switch (g = 1) {", "switch (g = 2) {", LineKind::Statement);
    line("default:", "default:");
    line("h = 3;", "h = 3;", LineKind::Statement);
    p.lines[head].last = static_cast<int>(line("}", "}"));
    line("h = h + 5;", "h = h + 5;", LineKind::Statement);
    line("return g + h;", "return g + h;");
    line("}", "}");

    const std::string cc = vantortest::findOnPath("gcc");
    ASSERT_FALSE(cc.empty()) << "no gcc on PATH";
    const vantortest::Toolchain tools = vantortest::defaultToolchain();
    const vantor::difftest::Outcome host = vantor::difftest::runHost(p, cc);
    ASSERT_EQ(host.verdict, Verdict::Same) << host.detail;
    ASSERT_EQ(host.expected, 10);
    const vantor::difftest::Outcome failure = vantor::difftest::runTarget(p, tools, {}, host.expected);
    ASSERT_EQ(failure.verdict, Verdict::Differs) << failure.detail;
    ASSERT_EQ(failure.actual, 9);

    // The label left alone before '}' is a compile error of its own kind.
    Program bare = p;
    bare.lines.erase(bare.lines.begin() + static_cast<long>(head) + 2);
    bare.lines[head].last -= 1;
    const vantor::difftest::Outcome refused = vantor::difftest::runTarget(bare, tools, {}, host.expected);
    EXPECT_EQ(refused.verdict, Verdict::CompileError) << refused.detail;
    EXPECT_EQ(vantor::difftest::failureMark(refused), "syntax error") << refused.detail;

    const Program r = vantor::difftest::reduceFailure(p, tools, cc, {}, failure);
    EXPECT_EQ(r.vantorText(), "int g, h;\nint main()\n{\ng = 0; h = 0;\nswitch (g = 1) {\ndefault:\nh = 3;\n}\n"
                              "return g + h;\n}\n");
    const vantor::difftest::Outcome reducedHost = vantor::difftest::runHost(r, cc);
    ASSERT_EQ(reducedHost.verdict, Verdict::Same) << reducedHost.detail;
    const vantor::difftest::Outcome reduced = vantor::difftest::runTarget(r, tools, {}, reducedHost.expected);
    EXPECT_EQ(reduced.verdict, Verdict::Differs) << reduced.detail;
    EXPECT_EQ(reducedHost.expected, 5);
    EXPECT_EQ(reduced.actual, 4);
}

// In the small model the stack takes the internal RAM that the variables
// leave, beside idata from 80H: the programs keep idata small enough that
// the compiler sees room for the recursion a few calls deep and for the
// deepest chain.  The first four seeds once gave programs with up to 102
// bytes of idata (the stack ran into the data, or the layout refused an
// 80-byte array).
TEST(DifftestGenerator, SmallModelProgramsFitInternalRam)
{
    std::vector<std::uint64_t> seeds = {100599, 108914, 1666, 1667};
    for (std::uint64_t seed = 100001; seed <= 100016; ++seed)
        seeds.push_back(seed);
    for (std::uint64_t seed : seeds) {
        const Program p = vantor::difftest::generate(seed, Features::all());
        vantortest::ScratchDir dir;
        dir.write("p.c", p.vantorText());
        const vantortest::RunResult r = vantortest::runProgram({std::string(VANTOR_BIN_DIR) + "/vantor", "p.c"}, dir.path());
        const std::string messages = r.out + r.err;
        EXPECT_EQ(r.status, 0) << "seed " << seed << ":\n" << messages;
        EXPECT_EQ(messages.find("WARNING(95)"), std::string::npos) << "seed " << seed << ":\n" << messages;
        EXPECT_EQ(messages.find("WARNING(96)"), std::string::npos) << "seed " << seed << ":\n" << messages;
    }
}

// The slice CI runs: fixed seeds, in the small and the large model, with
// and without the optimiser, each with a set of constructs the compiler
// gets right for them today, in the release build and under the debug
// build's checks after each function.  Each must give the host's value.  Each row is
// a test of its own, so that ctest can run the rows side by side.  A seed
// that fails here is reproduced with
//   vantor-difftest --seed N --features LIST --config "OPTIONS" --reduce
struct SliceRow {
    const char* features;
    std::vector<std::uint64_t> seeds;
};

const SliceRow kSlice[] = {
    {"all",
     {100002, 100003, 100005, 100007, 100008, 100009, 100010, 100011, 100015, 100016, 100017, 100021,
      100024, 100025, 100028, 100030, 100031, 100033, 100035, 100037, 100038, 100039, 100041, 100042}},
    {"all",
     {100043, 100044, 100045, 100046, 100047, 100048, 100049, 100051, 100052, 100053, 100054, 100056,
      100057, 100058, 100059, 100061, 100062, 100063, 100064, 100065, 100067, 100068, 100072, 100073}},
    {"all",
     {100075, 100076, 100077, 100079, 100082, 100083, 100084, 100085, 100088, 100090, 100092, 100093,
      100096, 100097, 100099, 100100, 100101, 100102, 100103, 100104, 100105, 100107, 100108, 100109}},
    {"all,-mul,-divmod,-bitwise,-shift",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26}},
};

class DifftestSlice : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DifftestSlice, FixedSeedsGiveTheHostsValue)
{
    const SliceRow& row = kSlice[GetParam()];
    const std::string cc = vantortest::findOnPath("gcc");
    ASSERT_FALSE(cc.empty()) << "no gcc on PATH";
    const vantortest::Toolchain tools = vantortest::defaultToolchain();
    const std::vector<std::vector<std::string>> configs = {{}, {"-b"}, {"-mL"}, {"-mL", "-b"}};
    for (std::uint64_t seed : row.seeds) {
        const Program p = vantor::difftest::generate(seed, parsed(row.features));
        const vantor::difftest::Outcome host = vantor::difftest::runHost(p, cc);
        ASSERT_EQ(host.verdict, Verdict::Same) << "seed " << seed << ":\n" << host.detail;
        for (const auto& options : configs) {
            const vantor::difftest::Outcome o = vantor::difftest::runTarget(p, tools, options, host.expected);
            std::string shown;
            for (const std::string& w : options)
                shown += (shown.empty() ? "" : " ") + w;
            EXPECT_EQ(o.verdict, Verdict::Same)
                << "seed " << seed << " features " << row.features << " options '" << shown
                << "': " << vantor::difftest::verdictName(o.verdict) << "\n" << o.detail.substr(0, 3000);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DifftestSlice, ::testing::Range<std::size_t>(0, std::size(kSlice)));

} // namespace
