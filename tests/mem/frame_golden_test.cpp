// Function headers, prologues and epilogues as the code map receives them:
// a plain function, a reentrant one, one on the external stack, one with
// register bank 2, and interrupt service routines, which keep the whole
// context of the code they interrupt.
#include <string>

#include "driver/compile.h"
#include "driver/driver.h"
#include "frame_fixture.h"
#include "symt/symt.h"

namespace vantor {
namespace {

// Puts a header in front of an expected body; the left operand is a copy, so the arguments stay
// unchanged.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FrameGolden : public FrameTest {};

TEST_F(FrameGolden, EmptyMain)
{
    compile("void main(){}\n");
    // AR1 is saved and then holds the entry stack pointer, so restoring _SP from it drops any
    // frame before AR1 is popped. Falling off the end returns 0 in DPTR. With the three header
    // lines these nine make the 12 lines counted below.
    const Lines body = {"_main:", "\tusing\t0", "\tpush\tAR1", "\tmov\tAR1,_SP ", "\tmov\tDPTR,#0",
                        "__main_RET:", "\tmov\t_SP ,AR1", "\tpop\tAR1", "\tret\t"};
    EXPECT_EQ(functionLines("_main"), functionHeader("_main") + body);
    // The code map holds the function and its source line, nothing else.
    EXPECT_EQ(codeLines().size(), 12u);
    // codeLines() drops echoed source lines, so this one is looked up in the raw map text.
    EXPECT_NE(mapText(codeMap).find(";void main(){}\n"), std::string::npos);
    EXPECT_NE(assembly.find("\tMOV\t_SP,#007H\n"), std::string::npos);
    EXPECT_NE(assembly.find("\tLCALL\t_main\n"), std::string::npos);
}

TEST_F(FrameGolden, Prologues)
{
    // Each epilogue undoes its prologue in reverse order. _PSW is pushed before the bank is
    // selected, and bank 2 gives 2 * 8 = 010H. An interrupt routine with bank 2 leaves the
    // registers of bank 0 alone, while one with bank 0 must push them; AR1 follows last, as in
    // every frame.
    const struct {
        const char* what;
        const char* source;
        const char* options;   // "x": external stack
        const char* rname;
        Lines body;
    } cases[] = {
        {"reentrant, internal stack", "int f(int a, char b) reentrant { a; b; }\n", "", "_f",
         {"_f:", "\tusing\t0", "\tpush\tAR1", "\tmov\tAR1,_SP ", "\tmov\tDPTR,#0", "__f_RET:", "\tmov\t_SP ,AR1",
          "\tpop\tAR1", "\tret\t"}},
        {"reentrant, external stack", "int f(int a) reentrant { a; }\n", "x", "_f",
         {"_f:", "\tusing\t0", "\tpush\tAR1", "\tmov\tAR1,_SPX", "\tmov\t_P2,#000H", "\tmov\tDPTR,#0", "__f_RET:",
          "\tmov\t_SPX,AR1", "\tpop\tAR1", "\tret\t"}},
        {"register bank 2", "void g() using 2 {}\n", "", "_g",
         {"_g:", "\tusing\t2", "\tpush\t_PSW", "\tmov\t_PSW,#010H", "\tpush\tAR1", "\tmov\tAR1,_SP ",
          "\tmov\tDPTR,#0", "__g_RET:", "\tmov\t_SP ,AR1", "\tpop\tAR1", "\tpop\t_PSW", "\tret\t"}},
        {"interrupt routine with bank 2", "void tick() interrupt 1 using 2 {}\n", "", "_tick",
         {"_tick:", "\tusing\t2", "\tpush\t_ACC", "\tpush\t_B", "\tpush\t_DPL", "\tpush\t_DPH", "\tpush\t_PSW",
          "\tmov\t_PSW,#010H", "\tpush\tAR1", "\tmov\tAR1,_SP ", "\tmov\tDPTR,#0", "__tick_RET:",
          "\tmov\t_SP ,AR1", "\tpop\tAR1", "\tpop\t_PSW", "\tpop\t_DPH", "\tpop\t_DPL", "\tpop\t_B", "\tpop\t_ACC",
          "\treti\t"}},
        {"interrupt routine with bank 0: the bank's registers too, and bank 0 selected",
         "void t0() interrupt 3 {}\n", "", "_t0",
         {"_t0:", "\tusing\t0", "\tpush\t_ACC", "\tpush\t_B", "\tpush\t_DPL", "\tpush\t_DPH", "\tpush\t_PSW",
          "\tpush\tAR0", "\tpush\tAR2", "\tpush\tAR3", "\tpush\tAR4", "\tpush\tAR5", "\tpush\tAR6", "\tpush\tAR7",
          "\tmov\t_PSW,#000H", "\tpush\tAR1", "\tmov\tAR1,_SP ", "\tmov\tDPTR,#0", "__t0_RET:", "\tmov\t_SP ,AR1", "\tpop\tAR1",
          "\tpop\tAR7", "\tpop\tAR6", "\tpop\tAR5", "\tpop\tAR4", "\tpop\tAR3", "\tpop\tAR2", "\tpop\tAR0",
          "\tpop\t_PSW", "\tpop\t_DPH", "\tpop\t_DPL", "\tpop\t_B", "\tpop\t_ACC", "\treti\t"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the reset clears the previous case's option, the new one is set after
        // it, and restart() then rebuilds the maps for that setting.
        resetSettings();
        optExternalStack = std::string(c.options) == "x" ? 1 : 0;
        restart();
        compile(c.source);
        EXPECT_EQ(functionLines(c.rname), functionHeader(c.rname) + c.body);
    }
}

TEST_F(FrameGolden, InterruptRoutineTakesItsVector)
{
    compile("void tick() interrupt 1 using 2 {}\nvoid main(){}\n");
    // Interrupt n has its vector at 8 * n - 5, so 1 gives 0003H and 2 gives 000BH. No routine
    // claims number 2, so its slot holds a bare RETI.
    EXPECT_NE(assembly.find("\tORG\t00003H\n\tLJMP\t_tick\n"), std::string::npos);
    EXPECT_NE(assembly.find("\tORG\t0000BH\n\tRETI\n"), std::string::npos);
    // Bank 2 occupies 010H to 017H. A push increments the stack pointer first, so starting at 017H
    // puts the first byte at 018H, just above the bank.
    EXPECT_NE(assembly.find("\tMOV\t_SP,#017H\n"), std::string::npos);
    EXPECT_EQ(highestBank, 2);
}

TEST_F(FrameGolden, SecondRoutineForOneInterruptWins)
{
    compile("void a() interrupt 2 {}\nvoid b() interrupt 2 {}\n");
    // The clash is reported once, yet compile() still expects parse() to return 0, and the later
    // definition replaces the earlier entry.
    EXPECT_EQ(messageCount(72), 1);
    EXPECT_NE(listingText().find("interrupt no '2' already has a service routine"), std::string::npos);
    ASSERT_NE(vectorTable[2], nullptr);
    EXPECT_STREQ(vectorTable[2]->name, "b");
}

TEST_F(FrameGolden, InterruptNumberWithoutAVectorIsRefused)
{
    compile("void late() interrupt 16 {}\nvoid neg() interrupt 200 {}\n");
    // One message for each of the two routines; neither makes parse() fail.
    EXPECT_EQ(messageCount(90), 2);
    EXPECT_NE(listingText().find("interrupt no '16' address of of range"), std::string::npos);
    // Neither number may end up in any slot of the table.
    for (const symbol* entry : vectorTable)
        EXPECT_EQ(entry, nullptr);
    // The routine itself is still compiled as one.
    const Lines lines = functionLines("_late");
    // back() on an empty vector is undefined, so a function that was not found has to stop the
    // test here.
    ASSERT_FALSE(lines.empty());
    // functionLines() ends before the next header, so this is the last instruction of the first
    // routine, not of the second.
    EXPECT_EQ(lines.back(), "\treti\t");
}

} // namespace
} // namespace vantor
