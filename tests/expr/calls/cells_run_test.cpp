// Arguments reaching the parameter cells of non-reentrant functions, read
// back from memory after main has returned: the values, their order and
// pairing, and cells that survive the calls a function makes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "programs.h"

namespace vantortest {
namespace {

struct CellCase {
    const char* what;
    const char* source;
    // Each pair is a cell's label and its expected bytes, low byte first: 0x1234 is written {0x34,
    // 0x12}. The number of bytes listed is also how many are read back, so a char parameter gets
    // one and an int two.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cells;
};

// Only the last write to a cell can be seen, so each program is arranged to make that write tell.
// In the fourth case u and v are passed to sink after inner and leaf have run with the values
// swapped; cells shared with a callee would no longer give 0x0102 and 0x0304. In the last case the
// inner call puts 0x1111 in both cells, so 0x2222 in the second shows that the outer call wrote
// after it.
const CellCase kCellCases[] = {
    {"an int, a char and a negative int, each into its own cell",
     "void sink(int a, char b, int c) { a; b; c; }\n"
     "void main() { sink(0x1234, 0x56, -2); }\n",
     {{"_sink_PARM_1", {0x34, 0x12}}, {"_sink_PARM_2", {0x56}}, {"_sink_PARM_3", {0xFE, 0xFF}}}},
    {"fewer arguments than parameters: the last ones are paired, the first cell keeps its value",
     "void sink(char a, char b, char c) { a; b; c; }\n"
     "void main() { sink(1, 2, 3); sink(7, 8); }\n",
     {{"_sink_PARM_1", {1}}, {"_sink_PARM_2", {7}}, {"_sink_PARM_3", {8}}}},
    {"parameters forwarded through three non-reentrant functions",
     "void sink(int a, char b) { a; b; }\n"
     "void third(int x, char y) { sink(x, y); }\n"
     "void second(char y, int x) { third(x, y); }\n"
     "void first(int x, char y) { second(y, x); }\n"
     "void main() { first(0x2468, 0x35); }\n",
     {{"_sink_PARM_1", {0x68, 0x24}}, {"_sink_PARM_2", {0x35}}, {"_first_PARM_1", {0x68, 0x24}}}},
    {"a caller's parameters survive the calls it makes",
     "void sink(int a, int b, int c) { a; b; c; }\n"
     "void leaf(int z, int w) { sink(w, z, w); }\n"
     "void inner(int p, int q) { leaf(q, p); leaf(p, q); }\n"
     "void outer(int u, int v) { inner(v, u); sink(u, v, 0x7777); }\n"
     "void main() { outer(0x0102, 0x0304); }\n",
     {{"_sink_PARM_1", {0x02, 0x01}}, {"_sink_PARM_2", {0x04, 0x03}}, {"_sink_PARM_3", {0x77, 0x77}}}},
    {"reentrant functions in the chain pass their stacked parameters on",
     "void sink(int a, char b) { a; b; }\n"
     "void plain(int x, char y) { sink(x, y); }\n"
     "void twice(int p, char q) reentrant { plain(p, q); }\n"
     "void once(char q, int p) reentrant { twice(p, q); }\n"
     "void main() { once(0x5A, 0x4321); }\n",
     {{"_sink_PARM_1", {0x21, 0x43}}, {"_sink_PARM_2", {0x5A}}}},
    {"a call inside an argument list runs before the callee's cells are written",
     "void sink(int a, int b) { a; b; }\n"
     "int get(int v) { sink(v, v); }\n"
     "void main() { sink(get(0x1111), 0x2222); }\n",
     {{"_sink_PARM_1", {0x00, 0x00}}, {"_sink_PARM_2", {0x22, 0x22}}}},
};

TEST(CallCells, ArgumentsReachTheirCells)
{
    for (const CellCase& c : kCellCases) {
        SCOPED_TRACE(c.what);
        for (const Scheme& scheme : overlaySchemes()) {
            SCOPED_TRACE(scheme.what);
            const CRun r = runProgram(c.source, scheme);
            // A failed run has no memory worth comparing. ASSERT leaves the whole test, so the
            // remaining schemes and cases are not tried either.
            ASSERT_TRUE(succeeded(r));
            // The scheme decides which memory the cells are read from. EXPECT goes on after a
            // mismatch, so one run reports every wrong cell.
            for (const auto& [name, bytes] : c.cells)
                EXPECT_EQ(bytesOf(r, name, static_cast<int>(bytes.size()), cellsAreExternal(scheme)), bytes) << name;
        }
    }
}

} // namespace
} // namespace vantortest

namespace vantortest {
namespace {

// A reentrant function's array and structure on the internal stack:
// constant indexes and members land on their own bytes.  The stack area
// is fresh RAM, which the start-up code cleared, so each object starts
// at zero.
TEST(CallCells, StackedArraysAndStructuresKeepTheirOffsets)
{
    // The counts differ between neighbours so that a wrong offset shows. With k = 1 the three
    // decrements take a[1] from 0 to -3, between a[0] = 1 and a[2] = 2, and that element is
    // reached through a run-time index. In the structure s.c ends as 1, s.y as 2 and the bit-field
    // s.d as 1, while s.b beside it is never touched.
    const char* const source =
        "struct pt { char c; int y; unsigned b : 3; unsigned d : 4; };\n"
        "void sink(int a0, int a2, char c, int y, char d, int ak) { a0; a2; c; y; d; ak; }\n"
        "void r(char k) reentrant {\n"
        "    int a[3]; struct pt s;\n"
        "    a[0]++; a[2]++; a[2]++; a[k]--; a[k]--; a[k]--;\n"
        "    s.c++; s.y++; s.y++; s.d++;\n"
        "    sink(a[0], a[2], s.c, s.y, s.d, a[k]);\n"
        "}\n"
        "void main() { r(1); }\n";
    // Just the first two schemes run, which is why the reads below can pass a fixed false for
    // external cells.
    for (const Scheme& scheme : {allSchemes()[0], allSchemes()[1]}) {
        SCOPED_TRACE(scheme.what);
        const CRun r = runProgram(source, scheme);
        ASSERT_TRUE(succeeded(r));
        EXPECT_EQ(bytesOf(r, "_sink_PARM_1", 2, false), std::vector<std::uint8_t>({1, 0}));
        EXPECT_EQ(bytesOf(r, "_sink_PARM_2", 2, false), std::vector<std::uint8_t>({2, 0}));
        EXPECT_EQ(bytesOf(r, "_sink_PARM_3", 1, false), std::vector<std::uint8_t>({1}));
        EXPECT_EQ(bytesOf(r, "_sink_PARM_4", 2, false), std::vector<std::uint8_t>({2, 0}));
        EXPECT_EQ(bytesOf(r, "_sink_PARM_5", 1, false), std::vector<std::uint8_t>({1}));
        // This is a[k], -3 as a 16-bit value: 0xFFFD, low byte first.
        EXPECT_EQ(bytesOf(r, "_sink_PARM_6", 2, false), std::vector<std::uint8_t>({0xFD, 0xFF}));
    }
}

} // namespace
} // namespace vantortest
