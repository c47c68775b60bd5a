// Calls through pointers to functions: control reaches the target and
// comes back, with the arguments in the target's own parameters (through
// the dispatch routine for overlaid cells, on the stack otherwise), for
// fp(x) and (*fp)(x) alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "programs.h"

namespace vantortest {
namespace {

const char* const kPointerCalls =
    "data char hits1;\n"
    "data char hits2;\n"
    "data char after;\n"
    "void sink(char a, int b) { a; b; }\n"
    "void one(char a, int b) { hits1++; sink(a, b); }\n"
    "void two(char x, int y) { hits2++; hits2++; sink(y, x); }\n"
    "void bare() { after++; }\n"
    "void call(void (*fp)(char, int), char v) { fp(v, 0x1234); after++; }\n"
    "void star(void (*fp)(char, int)) { (*fp)(9, 0x0102); after++; }\n"
    "void none(void (*fp)()) { fp(); fp(); }\n"
    "void main() { call(one, 5); call(two, 7); none(bare); star(&one); }\n";

TEST(PointerCalls, ReachTheTargetWithItsArgumentsAndComeBack)
{
    for (const Scheme& scheme : allSchemes()) {
        SCOPED_TRACE(scheme.what);
        const CRun r = runProgram(kPointerCalls, scheme);
        ASSERT_TRUE(succeeded(r));
        EXPECT_EQ(bytesOf(r, "_hits1", 1), std::vector<std::uint8_t>({2}));
        EXPECT_EQ(bytesOf(r, "_hits2", 1), std::vector<std::uint8_t>({2}));
        EXPECT_EQ(bytesOf(r, "_after", 1), std::vector<std::uint8_t>({5}));
        EXPECT_EQ(r.sim.sp, startupStackPointer(r.assembly));
        if (std::find(scheme.options.begin(), scheme.options.end(), "-a") != scheme.options.end())
            continue;
        // The last call: star's (*fp)(9, 0x0102) of one, which passes both on.
        const bool external = cellsAreExternal(scheme);
        EXPECT_EQ(bytesOf(r, "_sink_PARM_1", 1, external), std::vector<std::uint8_t>({9}));
        EXPECT_EQ(bytesOf(r, "_sink_PARM_2", 2, external), std::vector<std::uint8_t>({0x02, 0x01}));
    }
}

} // namespace
} // namespace vantortest
