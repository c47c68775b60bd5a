// Layouts assembled with the run-time library and run in the simulator
// from random RAM contents: the start-up code runs, clears internal RAM
// and the reserved external data (leaving objects placed with "at" alone),
// sets the stack pointers and calls main; and whole C programs through the
// compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "layout_fixture.h"
#include "process.h"
#include "run8051.h"

namespace vantor {
namespace {

using vantortest::CProgram;
using vantortest::CRun;
using vantortest::MemoryRange;
using vantortest::Space;
using vantortest::StopAt;

bool allZero(const std::vector<std::uint8_t>& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

class LayoutRun : public LayoutTest {
protected:
    // What allocation writes for a file of declarations of every kind:
    //   sfr P1 = 0x90; sbit LED = 0x93; bit flag; data int counter;
    //   idata char buf[10]; xdata int table[20]; code char msg[3] = {1,2,3};
    //   xdata at 0x1000 char port[4]; int b;
    void declare()
    {
        add(sfrMap, "_P1\tDATA\t00090H\n");
        add(sbitMap, "_LED\tBIT\t00093H\n");
        add(bitMap, "_flag:\tDBIT\t0001\n");
        add(dataMap, "_counter:\tDS\t0002\n");
        add(optLargeModel ? xdataMap : dataMap, "_b:\tDS\t0002\n");
        add(idataMap, "_buf:\tDS\t0010\n");
        add(xdataMap, "_table:\tDS\t0040\n");
        add(xdataMap, "?SORG?0\tEQU\t$\n\tORG\t01000H\n_port:\tDS\t0004\n\tORG\t?SORG?0\n");
        add(constMap, "_msg:\n\tDB\t001H\n\tDB\t002H\n\tDB\t003H\n");
    }

    CRun run(const CProgram& settings)
    {
        return vantortest::runA51(vantortest::defaultToolchain(), layout(), settings);
    }
};

TEST_F(LayoutRun, DeclarationsStartUpClearsRam)
{
    declare();
    CProgram settings;
    settings.stopAt = StopAt::MainReturn;   // no main: reached right after the start-up code
    settings.seed = 7;
    settings.dumps = {{Space::Iram, 0x00, 0xFF}, {Space::Xram, 0x0000, 0x0027}, {Space::Xram, 0x0028, 0x0037},
                      {Space::Xram, 0x1000, 0x1003}};
    const CRun r = run(settings);
    ASSERT_TRUE(vantortest::succeeded(r));
    EXPECT_TRUE(vantortest::memoryIs(r, 0, std::vector<std::uint8_t>(256, 0)));
    EXPECT_TRUE(vantortest::memoryIs(r, 1, std::vector<std::uint8_t>(40, 0)));
    EXPECT_FALSE(allZero(r.sim.dumps.at(2))) << "external data past the reservations is left alone";
    EXPECT_FALSE(allZero(r.sim.dumps.at(3))) << "an object placed with at is left alone";
    EXPECT_EQ(r.sim.sp, 0x89);   // above buf, the last variable (080H + 10 - 1)
    EXPECT_EQ(r.sim.psw & 0x18, 0);
}

TEST_F(LayoutRun, LargeModelStartUp)
{
    largeModel();
    declare();
    CProgram settings;
    settings.seed = 11;
    settings.dumps = {{Space::Iram, 0x00, 0xFF}, {Space::Xram, 0x0100, 0x0129}, {Space::Xram, 0x012A, 0x0139}};
    const CRun r = run(settings);
    ASSERT_TRUE(vantortest::succeeded(r));
    EXPECT_TRUE(vantortest::memoryIs(r, 0, std::vector<std::uint8_t>(256, 0)));   // _SPX at 030H is 0 too
    EXPECT_TRUE(vantortest::memoryIs(r, 1, std::vector<std::uint8_t>(42, 0)));
    EXPECT_FALSE(allZero(r.sim.dumps.at(2)));
}

// A hand-written main stands in for a compiled one: the start-up code
// calls it with RAM already cleared, and regains control when it returns.
TEST_F(LayoutRun, CallsMainAndRegainsControl)
{
    declare();
    declareMain();
    add(codeMap, "_main:\n\tMOV\tDPTR,#0FFFEH\n\tRET\n");
    CProgram settings;
    const CRun returned = run(settings);
    EXPECT_TRUE(vantortest::returnsValue(returned, -2));

    // Where main is about to be called, RAM is clear: internal RAM and the
    // 40 reserved bytes of external data.
    TearDown();
    SetUp();
    declare();
    declareMain();
    add(codeMap, "_main:\n\tMOV\tDPTR,#0FFFEH\n\tRET\n");
    settings.stopAt = StopAt::MainCall;
    settings.seed = 5;
    settings.dumps = {{Space::Iram, 0x00, 0xFF}, {Space::Xram, 0x0000, 0x0027}};
    const CRun calling = run(settings);
    EXPECT_TRUE(vantortest::memoryIs(calling, 0, std::vector<std::uint8_t>(256, 0)));
    EXPECT_TRUE(vantortest::memoryIs(calling, 1, std::vector<std::uint8_t>(40, 0)));
}

// Interrupt functions, the interrupt-0 hook and the external stack with a
// bank-2 function: the vectors assemble, the hook runs before the stack
// pointer is set, and the stack starts above the bank and the data.
TEST_F(LayoutRun, VectorsHookAndStackPointer)
{
    largeModel();
    vectorTable[0] = function("boot");
    vectorTable[1] = function("tick");
    highestBank = 2;
    declareMain();
    add(dataMap, "_seen:\tDS\t0001\n");
    add(codeMap, "_boot:\n\tMOV\t_seen,#05AH\n\tRET\n_tick:\n\tRETI\n_main:\n\tMOV\tA,_seen\n\tMOV\t_DPL,A\n"
                 "\tMOV\t_DPH,_SP\n\tRET\n");
    CProgram settings;
    const CRun r = run(settings);
    // main returns the hook's mark and, in the high byte, the stack
    // pointer it saw: 032H (above _SPX and seen, which lie above bank 2)
    // plus its return address.
    EXPECT_TRUE(vantortest::returnsValue(r, 0x345A));
}

// A whole C program of declarations through the compiler: it compiles
// (message 75 only: there is no main), assembles and runs its start-up
// code, which leaves RAM cleared.
TEST(CompiledLayout, DeclarationsOnlyProgram)
{
    CProgram program;
    program.source =
        "sfr P1 = 0x90;\n"
        "sbit LED = 0x93;\n"
        "bit flag;\n"
        "data int counter;\n"
        "idata char buf[10];\n"
        "xdata int table[20];\n"
        "code char msg[3] = { 1, 2, 3 };\n"
        "xdata at 0x1000 char port[4];\n"
        "int b;\n";
    program.allowedErrors = {75};
    program.seed = 3;
    program.dumps = {{Space::Iram, 0x00, 0xFF}, {Space::Xram, 0x0000, 0x0027}};
    const CRun r = vantortest::runC(vantortest::defaultToolchain(), program);
    ASSERT_TRUE(vantortest::succeeded(r));
    EXPECT_TRUE(vantortest::memoryIs(r, 0, std::vector<std::uint8_t>(256, 0)));
    EXPECT_TRUE(vantortest::memoryIs(r, 1, std::vector<std::uint8_t>(40, 0)));
    EXPECT_NE(r.compilerOutput.find("ERROR( 75)"), std::string::npos) << r.compilerOutput;
}

TEST(CompiledLayout, CompileOnlyHasNoStartUp)
{
    vantortest::ScratchDir dir;
    dir.write("m.c", "xdata int table[20];\nint counter;\n");
    const vantortest::RunResult result =
        vantortest::runProgram({vantortest::defaultToolchain().binDir + "/vantor", "-c", "m.c"}, dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string text = dir.read("m.A51");
    for (const char* absent : {"\tAT\t", "ORG", "_Start", "\tEND", "libs.a51", "RETI"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in:\n" << text;
    EXPECT_NE(text.find("\tXSEG\n_table:\tDS\t0040\n"), std::string::npos) << text;
}

} // namespace
} // namespace vantor
