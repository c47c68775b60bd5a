// The stack against the variables: a deep recursion must not reach the
// globals, the bit variables, the indirect data or the overlaid cells of
// the function that started it.  The start-up code puts the stack above
// the last byte that any of them takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run8051.h"

namespace vantor {
namespace {

using vantortest::CProgram;
using vantortest::CRun;
using vantortest::Space;

// fib(FIB_N) recurses FIB_N deep while around's parameter and locals (in
// overlaid cells unless -a) hold values it checks afterwards; main checks
// every global.  Each failure returns a code of its own.  IDATA_SIZE is
// the size of ig, the one object of indirect data; FIB is fib(FIB_N).
const char* const kRecursion = R"C(
data int g1;
data char g2[4];
bit b1;
bit b2;
idata char ig[IDATA_SIZE];
int fib(int n) reentrant
{
    if (n < 2)
        return n;
    return fib(n - 1) + fib(n - 2);
}
int around(int a, char k)
{
    int before;
    char mark;
    before = a * 3;
    mark = k;
    g1 = fib(FIB_N);
    if (mark != k)
        return 10;
    if (a != 7)
        return 11;
    return before + g1;
}
int main(void)
{
    g2[0] = 0x11; g2[1] = 0x22; g2[2] = 0x33; g2[3] = 0x44;
    ig[0] = 0x55; ig[1] = 0x66; ig[2] = 0x77;
    b1 = 1;
    b2 = 0;
    if (around(7, 9) != 21 + FIB)
        return 1;
    if (g1 != FIB)
        return 2;
    if (g2[0] != 0x11 || g2[1] != 0x22 || g2[2] != 0x33 || g2[3] != 0x44)
        return 3;
    if (ig[0] != 0x55 || ig[1] != 0x66 || ig[2] != 0x77)
        return 4;
    if (!b1 || b2)
        return 5;
    return 0;
}
)C";

std::vector<std::uint8_t> iramBytes(const CRun& r, const char* symbol, int count)
{
    const auto at = vantortest::listingSymbol(r.listing, symbol);
    if (!at.has_value() || r.sim.dumps.empty() || *at + count > 0x100)
        return {};
    const std::vector<std::uint8_t>& iram = r.sim.dumps[0];
    return {iram.begin() + *at, iram.begin() + *at + count};
}

CRun runRecursion(const std::vector<std::string>& options, int idataSize, int n, int fib)
{
    CProgram program;
    program.source = "#define IDATA_SIZE " + std::to_string(idataSize) + "\n#define FIB_N " + std::to_string(n) +
                     "\n#define FIB " + std::to_string(fib) + "\n" + kRecursion;
    program.options = options;
    program.dumps = {{Space::Iram, 0x00, 0xFF}};
    return vantortest::runC(vantortest::defaultToolchain(), program);
}

const std::vector<std::vector<std::string>> kSchemes = {{}, {"-b"}, {"-mL"}, {"-mL", "-b"}, {"-a"}, {"-a", "-b"}};

std::string schemeName(const std::vector<std::string>& options)
{
    std::string what;
    for (const std::string& o : options)
        what += o + " ";
    return what.empty() ? "small model" : what;
}

TEST(StackRun, DeepRecursionLeavesTheVariablesAlone)
{
    for (const auto& options : kSchemes) {
        SCOPED_TRACE(schemeName(options));
        const CRun r = runRecursion(options, 3, 10, 55);
        ASSERT_TRUE(vantortest::returnsValue(r, 0));
        EXPECT_EQ(iramBytes(r, "_g1", 2), std::vector<std::uint8_t>({55, 0}));
        EXPECT_EQ(iramBytes(r, "_g2", 4), std::vector<std::uint8_t>({0x11, 0x22, 0x33, 0x44}));
        EXPECT_EQ(iramBytes(r, "_ig", 3), std::vector<std::uint8_t>({0x55, 0x66, 0x77}));
        ASSERT_EQ(r.sim.dumps[0].size(), 0x100u);
        EXPECT_EQ(r.sim.dumps[0][0x20] & 0x03, 0x01) << "b1 and b2, bits 0 and 1 of 20H";
        // ig is the last variable of internal RAM: the stack starts right
        // above it, and main gives it back as it found it.
        const auto ig = vantortest::listingSymbol(r.listing, "_ig");
        ASSERT_TRUE(ig.has_value());
        EXPECT_EQ(vantortest::startupStackPointer(r.assembly), *ig + 2);
        EXPECT_EQ(r.sim.sp, *ig + 2);
    }
}

// With 120 bytes of indirect data from 080H on, 8 bytes are left above it:
// the stack takes the longer run of free bytes below 080H instead, where
// a recursion six deep fits.
TEST(StackRun, TakesTheLongerRunBelowIndirectData)
{
    for (const auto& options : kSchemes) {
        SCOPED_TRACE(schemeName(options));
        const CRun r = runRecursion(options, 120, 6, 8);
        ASSERT_TRUE(vantortest::returnsValue(r, 0));
        EXPECT_EQ(iramBytes(r, "_ig", 3), std::vector<std::uint8_t>({0x55, 0x66, 0x77}));
        const auto g2 = vantortest::listingSymbol(r.listing, "_g2");
        ASSERT_TRUE(g2.has_value());
        const int sp = vantortest::startupStackPointer(r.assembly);
        EXPECT_GE(sp, *g2 + 3);
        EXPECT_LT(sp, 0x80);
        EXPECT_EQ(r.sim.sp, sp);
    }
}

// Without indirect data the stack starts right above the direct data and,
// in the small model, the overlaid cells that follow it.
TEST(StackRun, StartsAboveTheOverlaidCells)
{
    const char* const source =
        "data char g;\n"
        "int fib(int n) reentrant { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
        "int keep(int a, int b) { int s; s = a + b; g = fib(10); return s + g; }\n"
        "int main(void) { return keep(300, 45) - 400; }\n";
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large model" : "small model");
        CProgram program;
        program.source = source;
        if (large)
            program.options = {"-mL"};
        const CRun r = vantortest::runC(vantortest::defaultToolchain(), program);
        ASSERT_TRUE(vantortest::returnsValue(r, 0));
        const auto g = vantortest::listingSymbol(r.listing, "_g");
        ASSERT_TRUE(g.has_value());
        // Small model: g, then keep's a, b and s (2 bytes each) in the
        // overlay.  Large model: _SPX and g; the cells are external.
        EXPECT_EQ(vantortest::startupStackPointer(r.assembly), large ? 0x32 : *g + 6);
        EXPECT_EQ(r.sim.sp, large ? 0x32 : *g + 6);
    }
}

} // namespace
} // namespace vantor
