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

} // namespace
} // namespace vantortest
