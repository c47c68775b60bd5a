// The overlay area as the assembly file receives it: each function's cells
// after an origin relative to the area's start, placed by the call graph,
// and the warnings for recursion, for a function reached from two roots
// and for a bank-less callee of an interrupt routine with a bank.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compile_fixture.h"
#include "driver/driver.h"
#include "front/front.h"
#include "mem/mem.h"

namespace vantor {
namespace {

class OverlayGolden : public WholeFileTest {
protected:

    // The overlay area of the assembly file: from its origin equate to the
    // origin past its end.
    std::string overlay(const std::string& source)
    {
        EXPECT_EQ(parse(source), 0) << listingText();
        const std::string text = assemblyText();
        const std::size_t from = text.find("?OVL?\tEQU\t$\n");
        if (from == std::string::npos)
            return "";
        const std::size_t header = text.find(";\n;", from);
        return text.substr(from, header - from);
    }
};

// Areas in the order the functions were compiled; leaf lies above mid,
// its caller; mid and other are called by main only and share their
// cells; main has none.
TEST_F(OverlayGolden, CalleesLieAboveTheirCallersAndSiblingsShare)
{
    EXPECT_EQ(overlay("void leaf(char c) { c; }\n"
                      "void mid(int m) { leaf(1); m; }\n"
                      "void other(int o) { o; }\n"
                      "void main() { mid(1); other(2); }\n"),
              "?OVL?\tEQU\t$\n"
              "\tORG\t?OVL?\n?OVL?1:\tDS\t0002\n_leaf_PARMS_\tEQU\t$\n_leaf_PARM_1:\tDS\t0001\n\tORG\t_leaf_PARMS_\n"
              "\tORG\t?OVL?\n_mid_PARMS_\tEQU\t$\n_mid_PARM_1:\tDS\t0002\n\tORG\t_mid_PARMS_\n"
              "\tORG\t?OVL?\n_other_PARMS_\tEQU\t$\n_other_PARM_1:\tDS\t0002\n\tORG\t_other_PARMS_\n"
              "\tORG\t?OVL?\n?OVL?2:\tDS\t0003\n");
    for (int n : {92, 93, 94})
        EXPECT_EQ(messageCount(n), 0) << n;
    // The deepest chain of calls from each root is named in a comment.
    EXPECT_NE(assemblyText().find("; deepest call chain: main -> mid -> leaf\n"), std::string::npos);
}

// A function's area is its parameters and its largest nest of blocks;
// its callee starts above all of it, and the deepest caller decides.
TEST_F(OverlayGolden, TheDeepestCallerDecides)
{
    EXPECT_EQ(overlay("void sink(char s) { s; }\n"
                      "void deep(char d) { sink(d); }\n"
                      "void main() { int k; { char a[3]; k; a; } { int b; b; } deep(k); sink(1); }\n"),
              "?OVL?\tEQU\t$\n"
              "\tORG\t?OVL?\n?OVL?1:\tDS\t0006\n_sink_PARMS_\tEQU\t$\n_sink_PARM_1:\tDS\t0001\n\tORG\t_sink_PARMS_\n"
              "\tORG\t?OVL?\n?OVL?2:\tDS\t0005\n_deep_PARMS_\tEQU\t$\n_deep_PARM_1:\tDS\t0001\n\tORG\t_deep_PARMS_\n"
              "\tORG\t?OVL?\n_main_BLOCK_1\tEQU\t$\n_main_1_k:\tDS\t0002\n"
              "_main_BLOCK_2\tEQU\t$\n_main_2_a:\tDS\t0003\n\tORG\t_main_BLOCK_2\n"
              "_main_BLOCK_2\tEQU\t$\n_main_2_b:\tDS\t0002\n\tORG\t_main_BLOCK_2\n"
              "\tORG\t_main_BLOCK_1\n"
              "\tORG\t?OVL?\n?OVL?3:\tDS\t0007\n");
}

// The interrupt routine's functions lie above everything main reaches;
// work, reached from both, is warned about and placed above both.
TEST_F(OverlayGolden, InterruptRoutinesGetCellsOfTheirOwn)
{
    EXPECT_EQ(overlay("void work(int w) { w; }\n"
                      "void alone(char x) { x; }\n"
                      "void isr() interrupt 1 { char t; t; alone(t); work(5); }\n"
                      "void main() { work(1); }\n"),
              "?OVL?\tEQU\t$\n"
              "\tORG\t?OVL?\n?OVL?1:\tDS\t0003\n_work_PARMS_\tEQU\t$\n_work_PARM_1:\tDS\t0002\n\tORG\t_work_PARMS_\n"
              "\tORG\t?OVL?\n?OVL?2:\tDS\t0003\n_alone_PARMS_\tEQU\t$\n_alone_PARM_1:\tDS\t0001\n\tORG\t_alone_PARMS_\n"
              "\tORG\t?OVL?\n?OVL?3:\tDS\t0002\n_isr_BLOCK_1\tEQU\t$\n_isr_1_t:\tDS\t0001\n\tORG\t_isr_BLOCK_1\n"
              "\tORG\t?OVL?\n?OVL?4:\tDS\t0005\n");
    EXPECT_EQ(messageCount(93), 1);
    EXPECT_NE(assemblyText().find("; deepest call chain: main -> work\n; deepest call chain: isr -> alone\n"),
              std::string::npos);
    EXPECT_NE(listingText().find("non-reentrant function 'work' reachable from 'main' and from 'isr'"),
              std::string::npos);
}

// A call through a pointer may reach every function whose address is
// taken: those lie above the caller; a function only called by name does
// not.
TEST_F(OverlayGolden, CallsThroughPointersReachEveryAddressTakenFunction)
{
    EXPECT_EQ(overlay("void target(char t) { t; }\n"
                      "void (*fp)();\n"
                      "void take() { target; }\n"
                      "void via() { int v; v; fp(); }\n"
                      "void main() { take(); via(); }\n"),
              "?OVL?\tEQU\t$\n"
              "\tORG\t?OVL?\n?OVL?1:\tDS\t0002\n_target_PARMS_\tEQU\t$\n_target_PARM_1:\tDS\t0001\n\tORG\t_target_PARMS_\n"
              "\tORG\t?OVL?\n_via_BLOCK_1\tEQU\t$\n_via_1_v:\tDS\t0002\n\tORG\t_via_BLOCK_1\n"
              "\tORG\t?OVL?\n?OVL?2:\tDS\t0003\n");
}

TEST_F(OverlayGolden, Warnings)
{
    const struct {
        const char* what;
        const char* source;
        int message;
        const char* text;
    } cases[] = {
        {"direct recursion", "void r(char n) { r(n); }\nvoid main() { r(1); }\n", 92,
         "recursive call of non-reentrant function 'r' from 'r'"},
        {"recursion through two functions", "void b(char n);\nvoid a(char n) { b(n); }\nvoid b(char n) { a(n); }\n"
                                            "void main() { a(1); }\n",
         92, "recursive call of non-reentrant function 'a' from 'b'"},
        {"a bank-less callee of an interrupt routine with a bank",
         "void helper(char h) { h; }\nvoid isr() interrupt 2 using 1 { helper(1); }\nvoid main() {}\n", 94,
         "function 'helper' has no register bank of its own and is called from 'isr' (using 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const int before = messageCount(c.message);
        const std::size_t from = listingText().size();
        overlay(c.source);
        EXPECT_EQ(messageCount(c.message) - before, 1);
        EXPECT_NE(listingText().find(c.text, from), std::string::npos) << listingText();
    }
    // Recursion of reentrant functions keeps its frames apart: no warning.
    restart();
    const int before = messageCount(92);
    overlay("int f(int n) reentrant { f(n); }\nvoid main() { f(3); }\n");
    EXPECT_EQ(messageCount(92), before);
}

} // namespace
} // namespace vantor
