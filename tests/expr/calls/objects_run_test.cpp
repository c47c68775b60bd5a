// Arrays, structures, bit-fields and pointers in every space, reached by
// constant and variable indexes, '.', '->' and '*', and changed with ++
// and --: one program, read back from memory after main has returned.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "programs.h"

namespace vantortest {
namespace {

// The two increments at the start make k 2, so an index of k in main means element 2 until the
// final call raises it to 3. The helpers carry on from main's values: a[2] is 3 before bump and 4
// after p[i]++, while (*p)++ and ++*p take a[0] from 0 to 2. A changed statement can therefore
// shift the expected values of both tests.
const char* const kObjects =
    "struct pt { char c; int y; unsigned b : 3; unsigned d : 4; };\n"
    "data int a[5];\n"
    "xdata int xa[5];\n"
    "idata char ia[4];\n"
    "data char k;\n"
    "data int n;\n"
    "data struct pt s;\n"
    "xdata struct pt xs;\n"
    "idata struct pt is;\n"
    "data struct pt sa[3];\n"
    "xdata struct pt xsa[3];\n"
    "void sink(char w, int x, int y, char z) { w; x; y; z; }\n"
    "void bump(int *p, char i) { (*p)++; p[i]++; p[1]--; ++*p; }\n"
    "void bumpx(int _xdata *p, char i) { (*p)--; p[i]++; p[4]++; }\n"
    "void bumps(struct pt *q) { q->y++; q->b++; q->d--; (*q).c++; }\n"
    "void bumpsx(struct pt _xdata *q, char i) { q->y++; q[i].b++; q[1].d--; (*q).c--; }\n"
    "void main()\n"
    "{\n"
    "    k++; k++;\n"
    "    a[2]++; a[k]++; a[k]++;\n"
    "    xa[k]--;\n"
    "    ia[k]++; ia[3]++; --ia[3]; ++ia[3];\n"
    "    n--;\n"
    "    s.y++; s.y++; s.b++; s.b++; s.b++; s.d--;\n"
    "    xs.y--; xs.d++;\n"
    "    is.y++; is.d--; is.b--;\n"
    "    sa[k].y++; sa[1].b++; sa[k].d++;\n"
    "    xsa[k].y--; xsa[1].c++;\n"
    "    bump(a, k);\n"
    "    bumpx(xa, k);\n"
    "    bumps(&s);\n"
    "    bumpsx(xsa, k);\n"
    "    sink(k++, ++n, xa[2]--, --s.d);\n"
    "}\n";

// The bit-fields share byte 3 of a struct pt: b in bits 0-2, d in 3-6.
const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> kObjectBytes = {
    {"_k", {3}},
    {"_a", {0x02, 0x00, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"_xa", {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    {"_ia", {0, 0, 1, 1}},
    {"_n", {0, 0}},
    {"_s", {0x01, 0x03, 0x00, 4 | 13 << 3}},
    {"_xs", {0x00, 0xFF, 0xFF, 1 << 3}},
    {"_is", {0x00, 0x01, 0x00, 7 | 15 << 3}},
    {"_sa", {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1 << 3}},
    {"_xsa", {0xFF, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 15 << 3, 0x00, 0xFF, 0xFF, 0x01}},
};

// Decrementing a zero bit-field must wrap within its own width and leave its neighbour alone:
// is.b-- gives 7 and is.d-- gives 15, hence 7 | 15 << 3.
TEST(Objects, EverySpaceByIndexMemberAndPointer)
{
    for (const Scheme& scheme : allSchemes()) {
        SCOPED_TRACE(scheme.what);
        const CRun r = runProgram(kObjects, scheme);
        ASSERT_TRUE(succeeded(r));
        // The length of the expected vector sets how many bytes are read, so a shortened entry
        // would leave the rest of its object unchecked.
        for (const auto& [name, bytes] : kObjectBytes)
            EXPECT_EQ(bytesOf(r, name, static_cast<int>(bytes.size())), bytes) << name;
    }
}

// Postfix gives the old value, prefix the new one; the arguments are
// evaluated last first.
TEST(Objects, PrefixAndPostfixValuesReachTheCallee)
{
    // sink is the last function called, so its parameter cells still hold the arguments when main
    // returns.
    for (const Scheme& scheme : overlaySchemes()) {
        SCOPED_TRACE(scheme.what);
        const CRun r = runProgram(kObjects, scheme);
        ASSERT_TRUE(succeeded(r));
        const bool external = cellsAreExternal(scheme);
        EXPECT_EQ(bytesOf(r, "_sink_PARM_1", 1, external), std::vector<std::uint8_t>({2}));
        EXPECT_EQ(bytesOf(r, "_sink_PARM_2", 2, external), std::vector<std::uint8_t>({0, 0}));
        // bumpx has brought xa[2] from -1 back to 0; the postfix -- passes that 0 and leaves FFFFH
        // in memory.
        EXPECT_EQ(bytesOf(r, "_sink_PARM_3", 2, external), std::vector<std::uint8_t>({0, 0}));
        // s.d wraps from 0 to 15 in main, drops to 14 in bumps, and the prefix -- passes 13.
        EXPECT_EQ(bytesOf(r, "_sink_PARM_4", 1, external), std::vector<std::uint8_t>({13}));
    }
}

} // namespace
} // namespace vantortest
