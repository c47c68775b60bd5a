// The differential tester: the generator keeps to its switches and its
// programs are well defined on the host; the reducer keeps what it must.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gen.h"
#include "runner.h"

namespace {

using difftest::Feature;
using difftest::Features;
using difftest::Program;
using difftest::Verdict;

Features parsed(const std::string& text)
{
    Features f;
    std::string error;
    EXPECT_TRUE(difftest::parseFeatures(text, f, error)) << error;
    return f;
}

TEST(DifftestGenerator, ASeedGivesOneProgram)
{
    const Program a = difftest::generate(7, Features::all());
    const Program b = difftest::generate(7, Features::all());
    const Program c = difftest::generate(8, Features::all());
    EXPECT_EQ(a.vantorText(), b.vantorText());
    EXPECT_EQ(a.hostText(), b.hostText());
    EXPECT_NE(a.vantorText(), c.vantorText());
}

TEST(DifftestGenerator, FeatureListsReadAsWritten)
{
    EXPECT_EQ(difftest::featureNames(parsed("addsub,if")), "addsub,if");
    EXPECT_EQ(parsed("all").bits, Features::all().bits);
    EXPECT_EQ(parsed("none").bits, 0u);
    EXPECT_FALSE(parsed("all,-goto").has(Feature::Goto));
    EXPECT_TRUE(parsed("all,-goto").has(Feature::Loops));
    Features f;
    std::string error;
    EXPECT_FALSE(difftest::parseFeatures("addsub,float", f, error));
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
            const std::string text = difftest::generate(seed, f).vantorText();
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
            const Program p = difftest::generate(seed, parsed(features));
            const difftest::Outcome o = difftest::runHost(p, cc);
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
        difftest::Line l;
        l.vantor = d;
        l.host = h;
        p.lines.push_back(l);
    }
    const difftest::Outcome o = difftest::runHost(p, cc);
    EXPECT_EQ(o.verdict, Verdict::HostError);
    EXPECT_NE(o.detail.find("out of bounds"), std::string::npos) << o.detail;
}

// The reducer takes out statements, then the functions and globals nothing
// names any more, and keeps what the failure needs.
TEST(DifftestReducer, KeepsOnlyWhatTheFailureNeeds)
{
    const Program p = difftest::generate(3, parsed("addsub,calls,if,compare"));
    // The failure: a statement that assigns g3 is still there.
    auto assignsG3 = [](const Program& q) {
        for (const difftest::Line& l : q.lines)
            if (l.kind == difftest::LineKind::Statement && l.vantor.find("g3 = ") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(assignsG3(p)) << p.vantorText();
    const Program r = difftest::reduce(p, assignsG3);
    EXPECT_TRUE(assignsG3(r));
    int statements = 0;
    for (const difftest::Line& l : r.lines)
        statements += l.kind == difftest::LineKind::Statement ? 1 : 0;
    EXPECT_EQ(statements, 1) << r.vantorText();
    // Every unit left still ends inside the program.
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        EXPECT_GE(r.lines[i].last, static_cast<int>(i));
        EXPECT_LT(r.lines[i].last, static_cast<int>(r.lines.size()));
    }
}


// The slice CI runs: fixed seeds, in the small and the large model, with
// and without the optimiser, each with a set of constructs the compiler
// gets right for them today.  Each must give the host's value.  A seed
// that fails here is reproduced with
//   vantor-difftest --seed N --features LIST --config "OPTIONS" --reduce
struct SliceRow {
    const char* features;
    std::vector<std::uint64_t> seeds;
};

const SliceRow kSlice[] = {
    {"all", {7, 72, 85}},
    {"all,-mul,-divmod,-bitwise,-shift",
     {2, 4, 5, 8, 9, 10, 11, 12, 14, 18, 20, 22, 23, 24, 27, 29, 31, 32, 33, 36, 37, 38, 40, 41, 42, 43, 44, 45,
      47, 48, 50, 54, 55, 56, 59, 60, 63, 65, 67, 68}},
};

TEST(DifftestSlice, FixedSeedsGiveTheHostsValue)
{
    const std::string cc = vantortest::findOnPath("gcc");
    ASSERT_FALSE(cc.empty()) << "no gcc on PATH";
    const vantortest::Toolchain tools = vantortest::defaultToolchain();
    const std::vector<std::vector<std::string>> configs = {{}, {"-b"}, {"-mL"}, {"-mL", "-b"}};
    for (const SliceRow& row : kSlice)
        for (std::uint64_t seed : row.seeds) {
            const Program p = difftest::generate(seed, parsed(row.features));
            const difftest::Outcome host = difftest::runHost(p, cc);
            ASSERT_EQ(host.verdict, Verdict::Same) << "seed " << seed << ":\n" << host.detail;
            for (const auto& options : configs) {
                const difftest::Outcome o = difftest::runTarget(p, tools, options, host.expected);
                std::string shown;
                for (const std::string& w : options)
                    shown += (shown.empty() ? "" : " ") + w;
                EXPECT_EQ(o.verdict, Verdict::Same)
                    << "seed " << seed << " features " << row.features << " options '" << shown
                    << "': " << difftest::verdictName(o.verdict) << "\n" << o.detail.substr(0, 3000);
            }
        }
}

} // namespace
