// Compiled programs assembled with the run-time library and run in the
// simulator: main returns to the start-up code with the stack as it found
// it, whatever its frame held, in every storage scheme.
//
// Sibling blocks at one level write the same "EQU $" origin name once per
// block (with the same value); mcu8051ide refuses any second definition of
// a name, so programs with such blocks are assembled with vantor-as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run8051.h"

namespace vantor {
namespace {

using vantortest::CProgram;
using vantortest::CRun;
using vantortest::MemoryRange;
using vantortest::Space;
using vantortest::StopAt;

CRun run(const std::string& source, const std::vector<std::string>& options = {},
         std::vector<MemoryRange> dumps = {}, vantortest::Assembler assembler = vantortest::kTestAssembler)
{
    CProgram program;
    program.source = source;
    program.options = options;
    program.stopAt = StopAt::MainReturn;
    program.dumps = std::move(dumps);
    vantortest::Toolchain tools = vantortest::defaultToolchain();
    tools.assembler = assembler;
    return vantortest::runC(tools, program);
}

TEST(FrameRun, EmptyMainReturnsToTheStartUpCode)
{
    const CRun r = run("void main() {}\n");
    ASSERT_TRUE(vantortest::succeeded(r));
    EXPECT_EQ(r.sim.sp, 0x07);
    EXPECT_EQ(r.sim.dptr, 0);   // falling off the end returns 0
    EXPECT_EQ(r.sim.psw & 0x18, 0);
}

TEST(FrameRun, FunctionsThatOnlyDeclareLocals)
{
    const struct {
        const char* source;
        vantortest::Assembler assembler;
    } programs[] = {
        {"void f(int a, char b) { int c; char d; { int e; { char g[3]; } } }\n"
         "int h(int a) reentrant { int x; { char y; } }\n"
         "void bank() using 1 { int q; }\n"
         "void main() { int m; char n; { int o; { char p[5]; } } }\n",
         vantortest::Assembler::Mcu8051ide},
        {"void f(int a, char b) { int c; char d; { int e; } { char g[3]; } }\n"
         "int h(int a) reentrant { int x; { char y; } { int z[2]; } }\n"
         "void bank() using 1 { int q; }\n"
         "void main() { int m; char n; { int o; { char p[5]; } } { int s; } }\n",
         vantortest::Assembler::VantorAs},
    };
    const struct {
        const char* what;
        std::vector<std::string> options;
        bool externalStack;
    } schemes[] = {{"overlay", {}, false},
                   {"stacked automatics", {"-a"}, false},
                   {"large model", {"-mL"}, true},
                   {"large model, stacked automatics", {"-mL", "-a"}, true}};
    for (const auto& p : programs) {
        for (const auto& c : schemes) {
            SCOPED_TRACE(c.what);
            // _SPX is the first two bytes of the direct data segment (030H).
            const CRun r = run(p.source, c.options, {{Space::Iram, 0x30, 0x31}}, p.assembler);
            ASSERT_TRUE(vantortest::succeeded(r));
            EXPECT_EQ(r.sim.sp, 0x0F);   // bank 1 is the highest bank: 8 + 7
            if (c.externalStack) {
                EXPECT_TRUE(vantortest::memoryIs(r, 0, {0, 0}));
            }
        }
    }
}

TEST(FrameRun, SiblingBlocksShareTheirCells)
{
    const CRun r = run("void main() { { int x; x; } { int y; y; } }\n", {}, {}, vantortest::Assembler::VantorAs);
    ASSERT_TRUE(vantortest::succeeded(r));
    const auto x = vantortest::listingSymbol(r.listing, "_main_2_x");
    const auto y = vantortest::listingSymbol(r.listing, "_main_2_y");
    ASSERT_TRUE(x.has_value());
    ASSERT_TRUE(y.has_value());
    EXPECT_EQ(*x, *y);
}

TEST(FrameRun, InterruptRoutineIsVectoredAndTheStackStartsAboveItsBank)
{
    const CRun r = run("void tick() interrupt 1 using 2 {}\nvoid main() {}\n");
    ASSERT_TRUE(vantortest::succeeded(r));
    EXPECT_EQ(r.sim.sp, 0x17);
    EXPECT_EQ(vantortest::listingInstruction(r.listing, "LJMP _tick"), std::optional<std::uint16_t>(0x0003));
}

} // namespace
} // namespace vantor
