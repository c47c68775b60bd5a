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
            // Bank 1 is the highest bank (8 + 7); the overlay cells and _SPX
            // lie above it and push the stack higher.
            EXPECT_EQ(r.sim.sp, vantortest::startupStackPointer(r.assembly));
            EXPECT_GE(r.sim.sp, 0x0F);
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

// The body of main, put in place of the empty body the compiler made: the
// registers of bank 0, A, B, DPTR and the carry get known values and are
// written to 040H..04CH; timer 0 then interrupts every 16 cycles for a
// while (interrupt 2 is timer 0's vector, 000BH); afterwards they are
// written to 050H..05CH.
const char* const kInterruptedMain =
    "\tmov\tA,#05AH\n\tmov\tB,#0A5H\n\tmov\tDPTR,#01234H\n"
    "\tmov\tR0,#020H\n\tmov\tR2,#022H\n\tmov\tR3,#023H\n\tmov\tR4,#024H\n"
    "\tmov\tR5,#025H\n\tmov\tR6,#026H\n\tmov\tR7,#027H\n\tsetb\tC\n"
    "\tmov\t040H,A\n\tmov\t041H,B\n\tmov\t042H,DPL\n\tmov\t043H,DPH\n\tmov\t044H,PSW\n"
    "\tmov\t045H,R0\n\tmov\t046H,R1\n\tmov\t047H,R2\n\tmov\t048H,R3\n\tmov\t049H,R4\n"
    "\tmov\t04AH,R5\n\tmov\t04BH,R6\n\tmov\t04CH,R7\n"
    "\tmov\t089H,#002H\n\tmov\t08CH,#0F0H\n\tmov\t08AH,#0F0H\n\tmov\t0A8H,#082H\n\tsetb\t08CH\n"
    "\tmov\t07FH,#000H\n"
    "WAIT_TICKS:\n\tdjnz\t07FH,WAIT_TICKS\n"
    "\tmov\t0A8H,#000H\n"
    "\tmov\t050H,A\n\tmov\t051H,B\n\tmov\t052H,DPL\n\tmov\t053H,DPH\n\tmov\t054H,PSW\n"
    "\tmov\t055H,R0\n\tmov\t056H,R1\n\tmov\t057H,R2\n\tmov\t058H,R3\n\tmov\t059H,R4\n"
    "\tmov\t05AH,R5\n\tmov\t05BH,R6\n\tmov\t05CH,R7\n";

TEST(FrameRun, InterruptRoutineKeepsTheInterruptedContext)
{
    for (const char* routine : {"void tick() interrupt 2 using 2 {}\n", "void tick() interrupt 2 {}\n"}) {
        SCOPED_TRACE(routine);
        const std::string source = std::string(routine) + "void main() {}\n";
        const CRun compiled = run(source);
        ASSERT_TRUE(vantortest::succeeded(compiled));
        std::string assembly = compiled.assembly;
        const std::string body = "\tmov\tAR1,_SP \n\tmov\tDPTR,#0\n__main_RET:";
        const std::size_t at = assembly.find(body);
        ASSERT_NE(at, std::string::npos) << assembly;
        assembly.insert(at + std::string("\tmov\tAR1,_SP \n").size(), kInterruptedMain);

        CProgram settings;
        settings.source = source;
        settings.stopAt = StopAt::MainReturn;
        settings.dumps = {{Space::Iram, 0x40, 0x4C}, {Space::Iram, 0x50, 0x5C}};
        const CRun r = vantortest::runA51(vantortest::defaultToolchain(), assembly, settings);
        ASSERT_TRUE(vantortest::succeeded(r));
        EXPECT_TRUE(vantortest::memoryIs(r, 1, r.sim.dumps.at(0)));
        EXPECT_EQ(r.sim.dumps.at(0).at(4) & 0x98, 0x80);   // carry set, bank 0

        // The routine did run: stop at its epilogue.
        settings.stopAt = StopAt::Label;
        settings.stopLabel = "__tick_RET";
        const CRun stopped = vantortest::runA51(vantortest::defaultToolchain(), assembly, settings);
        ASSERT_TRUE(vantortest::succeeded(stopped));
        EXPECT_EQ(stopped.sim.stop, "breakpoint");
    }
}

// An interrupt routine without a register bank of its own interrupts code
// that runs in bank 1 (its registers at 08H..0FH).  The routine's code
// names R0 and R2..R7 as the registers of bank 0, the ones its prologue
// saved; it must select bank 0 itself, or it writes the interrupted bank.
TEST(FrameRun, InterruptRoutineOfBankZeroLeavesAnotherBankAlone)
{
    // A function of bank 1 moves the stack above that bank.
    const std::string source = "void other() using 1 {}\nvoid tick() interrupt 2 {}\nvoid main() {}\n";
    const CRun compiled = run(source);
    ASSERT_TRUE(vantortest::succeeded(compiled));
    std::string assembly = compiled.assembly;
    const std::string mainBody = "\tmov\tAR1,_SP \n\tmov\tDPTR,#0\n__main_RET:";
    const std::size_t atMain = assembly.find(mainBody);
    ASSERT_NE(atMain, std::string::npos) << assembly;
    assembly.insert(atMain + std::string("\tmov\tAR1,_SP \n").size(),
                    std::string("\tmov\tPSW,#008H\n") + kInterruptedMain + "\tmov\tPSW,#000H\n");
    // What the routine's own code does with its temporaries and R0.
    const std::string tickBody = "\tmov\tAR1,_SP \n\tmov\tDPTR,#0\n__tick_RET:";
    const std::size_t atTick = assembly.find(tickBody);
    ASSERT_NE(atTick, std::string::npos) << assembly;
    assembly.insert(atTick + std::string("\tmov\tAR1,_SP \n").size(),
                    "\tmov\tR0,#0EEH\n\tmov\tR2,#0EEH\n\tmov\tR7,#0EEH\n");

    CProgram settings;
    settings.source = source;
    settings.stopAt = StopAt::MainReturn;
    settings.dumps = {{Space::Iram, 0x40, 0x4C}, {Space::Iram, 0x50, 0x5C}};
    const CRun r = vantortest::runA51(vantortest::defaultToolchain(), assembly, settings);
    ASSERT_TRUE(vantortest::succeeded(r));
    EXPECT_EQ(r.sim.dumps.at(0).at(4) & 0x18, 0x08);   // bank 1 while interrupted
    EXPECT_TRUE(vantortest::memoryIs(r, 1, r.sim.dumps.at(0)));
}

// With the external stack every function selects the stack's page in P2;
// an interrupt routine must give the interrupted code its P2 back (a port,
// or another page).
TEST(FrameRun, InterruptRoutineWithTheExternalStackKeepsP2)
{
    const std::string source = "void tick() interrupt 2 {}\nvoid main() {}\n";
    const CRun compiled = run(source, {"-mL"});
    ASSERT_TRUE(vantortest::succeeded(compiled));
    std::string assembly = compiled.assembly;
    const std::string prologue = "\tmov\tAR1,_SPX\n\tmov\t_P2,#000H\n";
    const std::size_t atMain = assembly.find(prologue, assembly.find("_main:"));
    ASSERT_NE(atMain, std::string::npos) << assembly;
    assembly.insert(atMain + prologue.size(),
                    "\tmov\t0A0H,#0A5H\n"
                    "\tmov\t089H,#002H\n\tmov\t08CH,#0F0H\n\tmov\t08AH,#0F0H\n\tmov\t0A8H,#082H\n\tsetb\t08CH\n"
                    "\tmov\t07FH,#000H\n"
                    "WAIT_TICKS:\n\tdjnz\t07FH,WAIT_TICKS\n"
                    "\tmov\t0A8H,#000H\n\tmov\t050H,0A0H\n");

    CProgram settings;
    settings.source = source;
    settings.options = {"-mL"};
    settings.stopAt = StopAt::MainReturn;
    settings.dumps = {{Space::Iram, 0x50, 0x50}};
    const CRun r = vantortest::runA51(vantortest::defaultToolchain(), assembly, settings);
    ASSERT_TRUE(vantortest::succeeded(r));
    EXPECT_TRUE(vantortest::memoryIs(r, 0, {0xA5}));

    settings.stopAt = StopAt::Label;
    settings.stopLabel = "__tick_RET";
    const CRun stopped = vantortest::runA51(vantortest::defaultToolchain(), assembly, settings);
    ASSERT_TRUE(vantortest::succeeded(stopped));
    EXPECT_EQ(stopped.sim.stop, "breakpoint");
}

} // namespace
} // namespace vantor
