// The memory summary of vantor-as -s: bytes reserved in each space (an
// overlay counted once), the stack's start and room below the first byte
// in use, and the deepest call chain, followed through branches, frames
// and interrupt routines.
#include "as_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace vantor::as;

MemoryUsage measure(const std::string& text) {
  auto p = astest::assembleText(text);
  EXPECT_EQ(p->errors, 0) << astest::diagText(*p);
  return measureMemory(*p);
}

// Reset jump, start-up with SP = 0FH, main calling f, f calling g (each
// pushing), an interrupt routine on timer 0 calling g too.
//   g: 2 pushes                       need 2
//   f: 1 push, then g: 1 + 2 + 2      need 5
//   reset: call f at depth 0: 2 + 5   main 7
//   timer 0: 2 (the hardware call) + max(2 pushes, 2 + 2 + 2) = 8
const char* const kProgram =
    "\tCSEG\tAT\t0\n\tLJMP\tSTART\n\tORG\t0BH\n\tLJMP\tISR\n\tORG\t13H\n\tRETI\n"
    "START:\tMOV\tSP,#0FH\n\tLCALL\tF\n\tSJMP\tSTART\n"
    "F:\tPUSH\tACC\n\tLCALL\tG\n\tPOP\tACC\n\tRET\n"
    "G:\tPUSH\t0\n\tPUSH\t1\n\tPOP\t1\n\tPOP\t0\n\tRET\n"
    "ISR:\tPUSH\tACC\n\tPUSH\tPSW\n\tLCALL\tG\n\tPOP\tPSW\n\tPOP\tACC\n\tRETI\n";

TEST(Usage, CountsEachSpaceWithOverlaysOnce) {
  MemoryUsage u = measure(std::string(kProgram) +
                          "\tDSEG\tAT\t30H\nX:\tDS\t2\nO\tEQU\t$\nA1:\tDS\t3\n\tORG\tO\nA2:\tDS\t2\n"
                          "\tBSEG\nB1:\tDBIT\t3\n\tISEG\tAT\t80H\nI1:\tDS\t8\n"
                          "\tXSEG\tAT\t0\nX1:\tDS\t32\n\tORG\t800H\nX2:\tDS\t4\n\tEND\n");
  EXPECT_EQ(u.codeBytes, 3 + 3 + 1 + 3 + 3 + 2 + 2 + 3 + 2 + 1 + 2 + 2 + 2 + 2 + 1 + 2 + 2 + 3 + 2 + 2 + 1);
  EXPECT_EQ(u.dataBytes, 5);
  EXPECT_EQ(u.bits, 3);
  EXPECT_EQ(u.idataBytes, 8);
  EXPECT_EQ(u.xdataBytes, 36);
  EXPECT_EQ(u.idataTop, 0x87);
  EXPECT_EQ(u.stackStart, 0x10);
  EXPECT_EQ(u.mainNeed, 7);
  EXPECT_EQ(u.interruptNeed, 8);
  // Bank 0 (00H-07H), the bits' byte 20H, data 30H-34H and idata 80H-87H
  // are in use; the stack has 10H to 1FH.
  EXPECT_EQ(stackRoom(u, 128), 16);
  EXPECT_EQ(formatMemorySummary(u),
            "memory: code 44 bytes, data 5, bits 3, idata 8, xdata 36\n"
            "internal RAM: 22 bytes in use (banks, bits, data, idata), 114 free of 128, 234 free of 256\n"
            "stack: from 10H, room 16 bytes (128-byte RAM), 16 bytes (256-byte RAM); needs 15 (main 7, interrupts 8)\n"
            "warning: idata reaches 87H, beyond the 128-byte internal RAM of an 8051\n");
}

// The stack runs up to the end of internal RAM when nothing lies above it;
// a stack that does not fit is a warning for each RAM size.
TEST(Usage, RoomEndsAtTheFirstByteInUseOrTheEndOfRam) {
  MemoryUsage free = measure(std::string(kProgram) + "\tEND\n");
  EXPECT_EQ(stackRoom(free, 128), 0x80 - 0x10);
  EXPECT_EQ(stackRoom(free, 256), 0x100 - 0x10);

  MemoryUsage tight = measure(std::string(kProgram) + "\tDSEG\tAT\t1AH\nX:\tDS\t1\n\tEND\n");
  EXPECT_EQ(stackRoom(tight, 128), 10);
  const std::string text = formatMemorySummary(tight);
  EXPECT_NE(text.find("warning: the stack has room for 10 bytes with a 128-byte internal RAM, but the deepest call "
                      "chain needs 15\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("with a 256-byte internal RAM"), std::string::npos) << text;

  // Register bank 2 (USING 2) is in use too: the stack may not start below it.
  MemoryUsage banks = measure("\tCSEG\tAT\t0\n\tUSING\t2\n\tMOV\tSP,#07H\nL:\tSJMP\tL\n\tEND\n");
  EXPECT_EQ(stackRoom(banks, 128), 8);
}

struct NeedCase {
  const char* name;
  const char* code;  // after "CSEG AT 0"
  int need;
};

// clang-format off
const NeedCase kNeeds[] = {
    // The deeper of two branches counts.
    {"DeeperBranch", "\tJZ\tL\n\tPUSH\tACC\n\tPUSH\tB\n\tPOP\tB\n\tPOP\tACC\nL:\tSJMP\tL\n", 2},
    // A frame: SP saved in R1 after a push, raised by 5 for locals, a call
    // inside, restored from R1, then a call at the restored depth.
    {"FrameRaisedAndRestored",
     "\tPUSH\tAR1\n\tMOV\tAR1,SP\n\tMOV\tA,SP\n\tADD\tA,#5\n\tMOV\tSP,A\n\tLCALL\tS\n\tMOV\tSP,AR1\n"
     "\tPOP\tAR1\n\tLCALL\tS\nL:\tSJMP\tL\nS:\tRET\n", 1 + 5 + 2},
    // Arguments pushed, then dropped by subtracting from SP after the call.
    {"ArgumentsDropped",
     "\tPUSH\tACC\n\tPUSH\tACC\n\tLCALL\tS\n\tMOV\tA,SP\n\tADD\tA,#0FEH\n\tMOV\tSP,A\n\tLCALL\tS\nL:\tSJMP\tL\nS:\tRET\n",
     2 + 2},
    // Only reachable code counts: the push after RET is never run.
    {"DeadCodeIgnored", "\tLCALL\tS\nL:\tSJMP\tL\nS:\tRET\n\tPUSH\tACC\n\tPUSH\tACC\n\tRET\n", 2},
    // Arguments dropped as the compiler writes it (A named as ACC), in a
    // loop: each turn starts at the same depth.
    {"ArgumentsDroppedInALoop",
     "\tMOV\tR2,#3\nL:\tPUSH\tACC\n\tPUSH\tACC\n\tLCALL\tS\n\tMOV\tA,SP\n\tADD\tA,#0FEH\n\tMOV\tSP,ACC\n"
     "\tDJNZ\tR2,L\nE:\tSJMP\tE\nS:\tRET\n", 2 + 2},
    // A frame as the compiler writes it: SP raised by the frame's size
    // loaded into A first, and lowered the same way before it is restored.
    {"FrameSizeAddedToSP",
     "\tPUSH\tAR1\n\tMOV\tAR1,SP\n\tMOV\tA,#3\n\tADD\tA,SP\n\tMOV\tSP,ACC\n\tLCALL\tS\n"
     "\tMOV\tA,#0FDH\n\tADD\tA,SP\n\tMOV\tSP,ACC\n\tMOV\tSP,AR1\n\tPOP\tAR1\n\tLCALL\tS\nL:\tSJMP\tL\nS:\tRET\n",
     1 + 3 + 2},
    // A loop that pushes and pops in its body stays at its depth.
    {"BalancedLoop", "\tMOV\tR2,#10\nL:\tPUSH\tACC\n\tPOP\tACC\n\tDJNZ\tR2,L\nE:\tSJMP\tE\n", 1},
};
// clang-format on

void PrintTo(const NeedCase& c, std::ostream* os) { *os << c.name; }

class Need : public testing::TestWithParam<NeedCase> {};

TEST_P(Need, FollowsTheCode) {
  const NeedCase& c = GetParam();
  MemoryUsage u = measure(std::string("\tCSEG\tAT\t0\n") + c.code + "\tEND\n");
  EXPECT_EQ(u.mainNeed, c.need);
  EXPECT_FALSE(u.unbounded);
}

INSTANTIATE_TEST_SUITE_P(Stack, Need, testing::ValuesIn(kNeeds),
                         [](const testing::TestParamInfo<NeedCase>& info) { return std::string(info.param.name); });

// A loop that pushes without popping grows without bound.
TEST(Usage, GrowingLoopHasNoBound) {
  MemoryUsage u = measure("\tCSEG\tAT\t0\nL:\tPUSH\tACC\n\tSJMP\tL\n\tEND\n");
  EXPECT_TRUE(u.unbounded);
}

TEST(Usage, RecursionAndPointerCallsAreNamed) {
  MemoryUsage u = measure("\tCSEG\tAT\t0\n\tLCALL\tF\nL:\tSJMP\tL\nF:\tLCALL\tF\n\tJMP\t@A+DPTR\n\tEND\n");
  EXPECT_TRUE(u.unbounded);
  EXPECT_TRUE(u.indirect);
  const std::string text = formatMemorySummary(u);
  EXPECT_NE(text.find("as far as the calls can be followed\n"), std::string::npos) << text;
  EXPECT_NE(text.find("warning: the stack's need has no bound"), std::string::npos) << text;
  EXPECT_NE(text.find("note: where JMP @A+DPTR goes"), std::string::npos) << text;
}

// The program prints the summary after the files are written, only with -s.
TEST(Usage, PrintedByTheOptionOnly) {
  std::string dir = astest::scratchDir();
  astest::writeFile(dir + "/p.A51", std::string(kProgram) + "\tEND\n");
  std::string out;
  ASSERT_EQ(astest::run(std::string(VANTOR_AS_EXE) + " " + dir + "/p.A51", &out), 0) << out;
  EXPECT_EQ(out, "");
  ASSERT_EQ(astest::run(std::string(VANTOR_AS_EXE) + " -s " + dir + "/p.A51", &out), 0) << out;
  EXPECT_EQ(out,
            "memory: code 44 bytes, data 0, bits 0, idata 0, xdata 0\n"
            "internal RAM: 8 bytes in use (banks, bits, data, idata), 120 free of 128, 248 free of 256\n"
            "stack: from 10H, room 112 bytes (128-byte RAM), 240 bytes (256-byte RAM); needs 15 (main 7, interrupts 8)\n");
  EXPECT_TRUE(astest::fileExists(dir + "/p.hex"));
}

} // namespace
