// The serial port through the real-execution harness: what a program sends
// comes back apart from the simulator's report, and input reaches its
// receiver.
#include <gtest/gtest.h>

#include "run8051.h"

namespace vantortest {
namespace {

// A start-up that echoes two bytes, then returns to _Start as main would.
const char* const kEchoTwo =
    "\tCSEG\tAT\t0\n\tLJMP\t_Start\n_Start:\n\tMOV\tTMOD,#20H\n\tMOV\tTH1,#0FDH\n\tSETB\tTR1\n\tMOV\tSCON,#50H\n"
    "\tMOV\tR2,#2\nNEXT:\tJNB\tRI,NEXT\n\tCLR\tRI\n\tMOV\tSBUF,SBUF\nWAIT:\tJNB\tTI,WAIT\n\tCLR\tTI\n"
    "\tDJNZ\tR2,NEXT\n\tMOV\tSBUF,#'!'\nLAST:\tJNB\tTI,LAST\n\tSJMP\t_Start\n\tEND\n";

TEST(SerialHarness, OutputAndInputOfARun)
{
    CProgram settings;
    settings.serialInput = "ok";
    const CRun run = runA51(defaultToolchain(), kEchoTwo, settings);
    EXPECT_TRUE(serialOutputIs(run, "ok!"));
    EXPECT_EQ(run.sim.stop, "breakpoint");
}

// "hello, 8051" and every routine of serial.h, in both models, with and
// without the optimiser.  The numbers are the edges of int and unsigned.
TEST(SerialRoutines, HelloAndNumbers)
{
    CProgram program;
    program.source =
        "#include <serial.h>\n"
        "int main()\n"
        "{\n"
        "    serial_init();\n"
        "    putstr(\"hello, 8051\\n\");\n"
        "    putdec(0); putchar(' ');\n"
        "    putdec(-1234); putchar(' ');\n"
        "    putdec(32767); putchar(' ');\n"
        "    putdec(-32768); putchar(' ');\n"
        "    putudec(65535); putchar(' ');\n"
        "    putudec(10); putchar(' ');\n"
        "    puthex(0xBEEF); putchar(' ');\n"
        "    puthex(0x0A05); putchar(' ');\n"
        "    puthex2(0x0A); putchar('\\n');\n"
        "    putchar(getchar() + 1);\n"
        "    return 0;\n"
        "}\n";
    program.serialInput = "A";
    program.maxInstructions = 3'000'000;
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"-b"}, {"-mL"}, {"-mL", "-b"}}) {
        program.options = options;
        const CRun run = runC(defaultToolchain(), program);
        EXPECT_TRUE(serialOutputIs(run, "hello, 8051\n0 -1234 32767 -32768 65535 10 BEEF 0A05 0A\nB"));
        EXPECT_TRUE(returnsValue(run, 0));
    }
}

} // namespace
} // namespace vantortest
