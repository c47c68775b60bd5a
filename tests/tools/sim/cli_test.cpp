// vantor-sim as scripts use it: the documented lines, the stop kinds, the
// dumps, RAM seeding and the exit status for bad arguments and files.
// Expected texts follow from the fixtures' instructions (see the cycle
// comments in fixtures/arith.asm and fixtures/irq_inject.asm).
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

namespace {

// Drives the simulator as a child process through a shell and compares its printed report and exit
// status with literal texts. Each Cli test gives an argument list to runSim, which quotes it into
// one command line and returns status and output together. Nothing is kept between tests, so they
// can run in any order. The reset test is the exception in form: it reads a Cpu object directly.
// The rejection table near the end becomes one test per row.
struct Result {
  // Stays -1 when the pipe cannot be opened or the command does not exit normally, so it can match
  // neither 0 nor 2.
  int status = -1;
  std::string out;
};

std::string quote(std::string_view arg) {
  std::string out = "'";
  // Inside single quotes the shell has no escape, so a quote is written by closing, adding \' and
  // opening again: it's becomes 'it'\''s'.
  for (char ch : arg) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// Runs vantor-sim with `args`; standard error joins standard output when
// `withErrors`, else it is dropped.
Result runSim(const std::vector<std::string>& args, bool withErrors = false) {
  std::string command = quote(VANTOR_SIM_BIN);
  for (const std::string& arg : args) command += " " + quote(arg);
  command += withErrors ? " 2>&1" : " 2>/dev/null";
  Result result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  // Reading until fread gives 0 drains the pipe before pclose, so the child is not cut off while
  // it still has output to write.
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  int status = pclose(pipe);
  // pclose returns a wait status, not the exit code; WEXITSTATUS means something only after
  // WIFEXITED holds.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string zeros(unsigned count) {
  std::string out;
  // The separator goes before every byte but the first, so zeros(3) is "00 00 00" with no space at
  // either end.
  for (unsigned i = 0; i < count; ++i) out += i == 0 ? "00" : " 00";
  return out;
}

TEST(Cli, ArithmeticProgramEndsInItsDefinedState) {
  std::string hex = simtest::fixture("arith.hex");
  Result r = runSim({"--zero", "--stop", "0100", "--dump", "iram:30-3F", "--dump", "iram:00-1F", "--dump",
                     "xram:1234-1236", hex});
  EXPECT_EQ(r.status, 0);
  // psw=D0 has RS1 set and RS0 clear, which selects register bank 2 at 10H-17H. That is why the r
  // line repeats the third group of eight bytes in the dump of 00-1F, C3 36 and six zeros. Dumps
  // come in the order of the options, not of the addresses.
  EXPECT_EQ(r.out,
            "stop=breakpoint\n"
            "pc=0100\n"
            "a=00\n"
            "b=01\n"
            "psw=D0\n"
            "sp=5F\n"
            "dptr=1235\n"
            "r=C3 36 00 00 00 00 00 00\n"
            "instructions=51\n"
            "cycles=75\n"
            "iram[30-3F]=FD 24 01 83 98 01 C3 5A 00 00 00 00 00 00 00 00\n"
            "iram[00-1F]=A1 04 00 00 00 00 00 00 B2 00 00 00 00 00 00 00 "
            "C3 36 00 00 00 00 00 00 D4 00 00 00 00 00 00 00\n"
            "xram[1234-1236]=5A 83 EE\n");
}

TEST(Cli, InjectedInterruptRunsItsRoutineAndReturns) {
  Result r = runSim({"--zero", "--stop", "0100", "--irq", "0003@9", "--dump", "iram:40-43",
                     simtest::fixture("irq_inject.hex")});
  EXPECT_EQ(r.status, 0);
  // sp=5F is the value the program itself sets at its start, so the routine's return has left the
  // stack balanced.
  EXPECT_EQ(r.out,
            "stop=breakpoint\n"
            "pc=0100\n"
            "a=00\n"
            "b=00\n"
            "psw=00\n"
            "sp=5F\n"
            "dptr=0000\n"
            "r=60 00 00 00 00 00 00 14\n"
            "instructions=54\n"
            "cycles=84\n"
            "iram[40-43]=01 61 00 3C\n");
}

TEST(Cli, LimitStopsTheRun) {
  // LJMP, MOV SP, SETB IT0, SETB EX0, SETB EA: the next one is at 0039H.
  Result r = runSim({"--zero", "--max", "5", simtest::fixture("irq_inject.hex")});
  EXPECT_EQ(r.status, 0);
  // Two cycles each for LJMP and MOV SP and one for each of the three SETBs make 7. The pc is that
  // of the next instruction, not yet run.
  EXPECT_EQ(r.out,
            "stop=limit\npc=0039\na=00\nb=00\npsw=00\nsp=5F\ndptr=0000\nr=" + zeros(8) +
                "\ninstructions=5\ncycles=7\n");
}

TEST(Cli, FirstOfSeveralStopsEndsTheRun) {
  Result r = runSim({"--zero", "--stop", "0100", "--stop", "003C", simtest::fixture("irq_inject.hex")});
  EXPECT_EQ(r.status, 0);
  // 003C is the second option but the first address reached, so the order on the command line does
  // not matter.
  EXPECT_NE(r.out.find("stop=breakpoint\npc=003C\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("instructions=7\n"), std::string::npos) << r.out;
}

TEST(Cli, ErrorPrintsReasonAtTheFaultingInstruction) {
  // The data bytes are E4 04 A5. Count and data add up to 190H, and the checksum 70 brings the low
  // byte to zero.
  simtest::ScratchFile file("a5.hex", ":03000000E404A570\n:00000001FF\n");  // CLR A; INC A; A5H
  Result r = runSim({"--zero", file.path()});
  EXPECT_EQ(r.status, 0);
  // The undefined opcode is not counted, and pc stays on it: two instructions ran, at 0000 and
  // 0001. psw=01 is the parity bit for the single one bit in A. The status above is still 0, as a
  // program's error is a result to report, unlike bad arguments.
  EXPECT_EQ(r.out, "stop=error\nreason=undefined opcode A5\npc=0002\na=01\nb=00\npsw=01\nsp=07\ndptr=0000\nr=" +
                       zeros(8) + "\ninstructions=2\ncycles=2\n");
}

TEST(Cli, DumpsOfCodeAndUnloadedCode) {
  Result r = runSim({"--max", "0", "--dump", "code:0100-0103", simtest::fixture("arith.hex")});
  EXPECT_EQ(r.status, 0);
  // With --max 0 nothing runs, so the dump shows the code as loaded. 80 FE is an SJMP to itself;
  // the FF bytes after it are what unloaded code reads as.
  EXPECT_NE(r.out.find("\ncode[0100-0103]=80 FE FF FF\n"), std::string::npos) << r.out;
}

TEST(Cli, RamHoldsSeededBytesUnlessZero) {
  std::string hex = simtest::fixture("arith.hex");
  auto dumpOf = [&](std::vector<std::string> args) {
    // --max 0 keeps the program from writing to RAM, so the dumps show only the initial fill.
    args.insert(args.end(), {"--max", "0", "--dump", "iram:80-FF", "--dump", "xram:F000-F0FF", hex});
    std::string out = runSim(args).out;
    // Cuts off the register lines, leaving the two dumps. If there is no dump, find gives npos and
    // substr throws, which fails the test.
    return out.substr(out.find("iram["));
  };
  std::string seed1 = dumpOf({"--seed", "1"});
  EXPECT_EQ(seed1, dumpOf({"--seed", "1"}));
  EXPECT_NE(seed1, dumpOf({"--seed", "2"}));
  EXPECT_NE(seed1.find("iram[80-FF]="), std::string::npos);
  // --zero wins over --seed: all 128 and 256 dumped bytes are zero.
  EXPECT_EQ(dumpOf({"--zero", "--seed", "1"}),
            "iram[80-FF]=" + zeros(128) + "\nxram[F000-F0FF]=" + zeros(256) + "\n");
}

TEST(Reset, SfrsHaveTheirResetValues) {
  auto cpu = simtest::makeCpu();
  for (unsigned addr = 0x80; addr <= 0xFF; ++addr) {
    // The four port latches reset to FFH and SP (81H) to 07H; each other address from 80H to FFH
    // must read zero here.
    bool port = addr == 0x80 || addr == 0x90 || addr == 0xA0 || addr == 0xB0;
    std::uint8_t expected = port ? 0xFF : addr == 0x81 ? 0x07 : 0x00;
    EXPECT_EQ(cpu->sfr(static_cast<std::uint8_t>(addr)), expected) << std::hex << addr;
  }
}

TEST(Cli, SmallRamRejectsUpperDumpAndFaultsOnUpperAccess) {
  std::string hex = simtest::fixture("arith.hex");
  // With 128 bytes the last valid address is 7FH, so 70-80 is one byte too long.
  EXPECT_EQ(runSim({"--iram-size", "128", "--dump", "iram:70-80", hex}).status, 2);
  // The arithmetic program keeps its stack at 5FH and never goes above 7FH.
  Result r = runSim({"--iram-size", "128", "--stop", "0100", hex});
  EXPECT_EQ(r.status, 0);
  // Only the first line, 16 characters with its newline, is compared: without --zero the RAM
  // contents are seeded.
  EXPECT_EQ(r.out.substr(0, 16), "stop=breakpoint\n");
}

struct BadArgs {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> args;  // "FILE" stands for a loadable program
};

// Several rows sit just past a limit: 10000 is one above the highest address FFFF, and 0004 is one
// above the vector 0003.
const BadArgs kBadArgs[] = {
    {"NoFile", {"--zero"}},
    {"TwoFiles", {"FILE", "FILE"}},
    {"UnknownOption", {"--trace", "FILE"}},
    {"MissingValue", {"FILE", "--stop"}},
    {"StopNotHex", {"--stop", "12G4", "FILE"}},
    {"StopTooWide", {"--stop", "10000", "FILE"}},
    {"StopWithPrefix", {"--stop", "0x0100", "FILE"}},
    {"MaxNotDecimal", {"--max", "1e6", "FILE"}},
    {"SeedNegative", {"--seed", "-1", "FILE"}},
    {"IramSizeOther", {"--iram-size", "512", "FILE"}},
    {"IrqNotAVector", {"--irq", "0004@10", "FILE"}},
    {"IrqWithoutCount", {"--irq", "0003", "FILE"}},
    {"DumpUnknownSpace", {"--dump", "sfr:80-FF", "FILE"}},
    {"DumpReversed", {"--dump", "iram:40-30", "FILE"}},
    {"DumpWithoutRange", {"--dump", "xram:0100", "FILE"}},
    {"MissingFile", {"/nonexistent/prog.hex"}},
    {"BadChecksum", {"BADSUM"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadArgs;
// it makes failures show the row's name instead of raw bytes.
void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.name; }

class CliRejects : public testing::TestWithParam<BadArgs> {};

TEST_P(CliRejects, WithStatusTwoAndAMessage) {
  // Count and data add up to 41H, so the right checksum would be BF, not 8F.
  simtest::ScratchFile bad("bad.hex", ":0300000002003C8F\n:00000001FF\n");
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args)
    args.push_back(arg == "FILE" ? simtest::fixture("arith.hex") : arg == "BADSUM" ? bad.path() : arg);
  Result r = runSim(args, true);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out.substr(0, 12), "vantor-sim: ") << r.out;
  // No report line may appear: the arguments and the file are refused before any result is
  // printed.
  EXPECT_EQ(r.out.find("stop="), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Args, CliRejects, testing::ValuesIn(kBadArgs),
                         [](const testing::TestParamInfo<BadArgs>& info) { return std::string(info.param.name); });

} // namespace
