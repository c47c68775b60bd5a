// The serial port: how long a frame takes in each mode, TI and RI, the
// bytes that reach the output and the receiver fed from input.
//
// Frame times, from the 8051's serial port: mode 0 shifts 8 bits at one
// bit a machine cycle; mode 1 sends 10 bits, modes 2 and 3 send 11; a bit
// lasts 64 oscillator periods in mode 2 (32 with SMOD) and 32 overflows of
// timer 1 in modes 1 and 3 (16 with SMOD).  A machine cycle is 12
// oscillator periods.
#include "harness.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "as.h"

namespace {

using namespace vantor::sim;

constexpr std::uint8_t kTI = 0x02;
constexpr std::uint8_t kRI = 0x01;

std::unique_ptr<vantor::as::Program> assemble(const std::string& text) {
  vantor::as::Options options;
  options.reader = [&](const std::string&) { return std::optional<std::string>(text); };
  auto program = vantor::as::assembleFile("prog.a51", options);
  EXPECT_EQ(program->errors, 0) << text;
  return program;
}

// Assembles `text` and loads it into `cpu`.
void loadAsm(Cpu& cpu, const std::string& text) {
  auto program = assemble(text);
  ASSERT_EQ(loadIntelHex(cpu, vantor::as::formatHex(*program)), "");
}

std::string quote(std::string_view arg) {
  std::string out = "'";
  for (char ch : arg) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// Runs vantor-sim with `args` and `input` on its standard input; returns
// the exit status and what it wrote on standard output.
int runSim(const std::vector<std::string>& args, const std::string& input, const std::string& dir,
           std::string& out) {
  std::ofstream(dir + "/stdin.txt", std::ios::binary) << input;
  std::string command = quote(VANTOR_SIM_BIN);
  for (const std::string& arg : args) command += " " + quote(arg);
  command += " <" + quote(dir + "/stdin.txt") + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct FrameCase {
  const char* name;
  const char* state;
  bool smod;
  unsigned nops;  // NOPs after the write to SBUF until TI is set
};

// Timer 1 in mode 2 reloading 0FDH overflows every third cycle; the write
// itself (MOV SBUF,A, one cycle) takes TL1 from 0FDH to 0FEH, so the k-th
// overflow after it falls on NOP 3k - 1.  With a reload of 0FFH it
// overflows every cycle.
// clang-format off
const FrameCase kFrames[] = {
    {"Mode0EightCycles", "scon=00", false, 8},
    {"Mode1TenBitsOf32Overflows", "scon=40 tmod=20 th1=FD tl1=FD tcon=40", false, 3 * 320 - 1},
    {"Mode1SmodHalvesTheBit", "scon=40 tmod=20 th1=FD tl1=FD tcon=40", true, 3 * 160 - 1},
    {"Mode2ElevenBitsOf64Periods", "scon=80", false, 59},  // 704 periods = 58.7 cycles
    {"Mode2Smod", "scon=80", true, 30},                     // 352 periods = 29.3 cycles
    {"Mode3ElevenBitsOf32Overflows", "scon=C0 tmod=20 th1=FF tl1=FF tcon=40", false, 352},
};
// clang-format on

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class Frame : public testing::TestWithParam<FrameCase> {};

TEST_P(Frame, TiIsSetWhenTheWholeFrameHasGone) {
  const FrameCase& c = GetParam();
  auto cpu = simtest::makeCpu();
  std::vector<std::uint8_t> code = {0xF5, 0x99};  // MOV SBUF,A
  code.resize(2 + c.nops + 1, 0x00);
  loadCode(*cpu, 0, code);
  simtest::applyState(*cpu, c.state);
  simtest::applyState(*cpu, "a=68");
  if (c.smod) cpu->sfr(sfr::PCON) = 0x80;
  ASSERT_EQ(runCpu(*cpu, c.nops), Stop::Limit);  // the write and all NOPs but the last
  EXPECT_EQ(cpu->sfr(sfr::SCON) & kTI, 0);
  EXPECT_EQ(cpu->serial.output, "");
  ASSERT_EQ(runCpu(*cpu, c.nops + 1), Stop::Limit);
  EXPECT_EQ(cpu->sfr(sfr::SCON) & kTI, kTI);
  EXPECT_EQ(cpu->serial.output, "h");
  EXPECT_EQ(cpu->sfr(sfr::SBUF), 0) << "the write does not reach the receive buffer";
}

INSTANTIATE_TEST_SUITE_P(Modes, Frame, testing::ValuesIn(kFrames),
                         [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// The usual set-up (mode 1, timer 1 reloading 0FDH), then a text sent a
// byte at a time, each after TI.
const char* const kSetup =
    "\tMOV\tTMOD,#20H\n\tMOV\tTH1,#0FDH\n\tMOV\tTL1,#0FDH\n\tSETB\tTR1\n";

TEST(Serial, TextWaitingForTiArrivesWhole) {
  auto cpu = simtest::makeCpu();
  loadAsm(*cpu, std::string(kSetup) +
                    "\tMOV\tSCON,#40H\n\tMOV\tDPTR,#TEXT\n"
                    "NEXT:\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tJZ\tDONE\n\tMOV\tSBUF,A\n"
                    "WAIT:\tJNB\tTI,WAIT\n\tCLR\tTI\n\tINC\tDPTR\n\tSJMP\tNEXT\n"
                    "DONE:\tSJMP\tDONE\n"
                    "TEXT:\tDB\t'hello, 8051',10,0\n\tEND\n");
  ASSERT_EQ(runCpu(*cpu, 100000), Stop::Limit);
  EXPECT_EQ(cpu->serial.output, "hello, 8051\n");
  // Twelve frames of 960 cycles each, one after the other.
  EXPECT_GE(cpu->cycles, 12u * 960u);
}

// Without TR1 nothing clocks the port: the byte never goes.
TEST(Serial, StoppedTimerSendsNothing) {
  auto cpu = simtest::makeCpu();
  loadAsm(*cpu, "\tMOV\tTMOD,#20H\n\tMOV\tTH1,#0FDH\n\tMOV\tSCON,#40H\n\tMOV\tSBUF,#'x'\n"
                "WAIT:\tJNB\tTI,WAIT\n\tEND\n");
  ASSERT_EQ(runCpu(*cpu, 20000), Stop::Limit);
  EXPECT_EQ(cpu->serial.output, "");
  EXPECT_EQ(cpu->sfr(sfr::SCON) & kTI, 0);
}

// A receiver that reads five bytes into 30H.., slowly: a long delay after
// each byte, far longer than a frame.  Input waits on the line meanwhile,
// so every byte arrives, in order, with RB8 (the stop bit) set.
TEST(Serial, ReceiverTakesEveryByteInOrder) {
  auto cpu = simtest::makeCpu();
  loadAsm(*cpu, std::string(kSetup) +
                    "\tMOV\tSCON,#50H\n\tMOV\tR0,#30H\n\tMOV\tR2,#5\n"
                    "NEXT:\tJNB\tRI,NEXT\n\tMOV\tA,SBUF\n\tMOV\t@R0,A\n\tINC\tR0\n\tMOV\tC,RB8\n\tMOV\t0,C\n"
                    "\tMOV\tR3,#0\nSLOW:\tDJNZ\tR3,SLOW\n\tCLR\tRI\n\tDJNZ\tR2,NEXT\n"
                    "DONE:\tSJMP\tDONE\n\tEND\n");
  const std::vector<std::uint8_t> input = {'e', 'c', 'h', 'o', 0xFF, '!'};
  feedSerial(*cpu, input);
  ASSERT_EQ(runCpu(*cpu, 200000), Stop::Limit);
  EXPECT_EQ(std::vector<std::uint8_t>(cpu->iram.begin() + 0x30, cpu->iram.begin() + 0x36),
            (std::vector<std::uint8_t>{'e', 'c', 'h', 'o', 0xFF, 0x00}));
  EXPECT_TRUE(cpu->iram[0x20] & 1) << "RB8";
  // The sixth byte arrived after RI was cleared the last time.
  EXPECT_EQ(cpu->sfr(sfr::SBUF), '!');
  EXPECT_EQ(cpu->sfr(sfr::SCON) & kRI, kRI);
}

// RI is set one frame (960 cycles here) after the receiver is enabled;
// with REN clear, input stays on the line.
TEST(Serial, ReceiverWaitsForRen) {
  auto cpu = simtest::makeCpu();
  loadCode(*cpu, 0, std::vector<std::uint8_t>(3000, 0x00));
  simtest::applyState(*cpu, "scon=40 tmod=20 th1=FD tl1=FD tcon=40");
  const std::vector<std::uint8_t> input = {'k'};
  feedSerial(*cpu, input);
  ASSERT_EQ(runCpu(*cpu, 1500), Stop::Limit);
  EXPECT_EQ(cpu->sfr(sfr::SCON) & kRI, 0);
  cpu->writeBit(0x9C, true);  // REN
  ASSERT_EQ(runCpu(*cpu, 1500 + 960 - 3), Stop::Limit);
  EXPECT_EQ(cpu->sfr(sfr::SCON) & kRI, 0);
  ASSERT_EQ(runCpu(*cpu, 1500 + 960 + 3), Stop::Limit);
  EXPECT_EQ(cpu->sfr(sfr::SCON) & kRI, kRI);
  EXPECT_EQ(cpu->sfr(sfr::SBUF), 'k');
}

// With ES and EA the end of a frame calls the serial routine at 0023H.
TEST(Serial, FrameEndRequestsTheSerialInterrupt) {
  auto cpu = simtest::makeCpu();
  loadAsm(*cpu, "\tLJMP\tMAIN\n\tORG\t23H\n\tCLR\tTI\n\tINC\t40H\n\tRETI\n"
                "MAIN:\tMOV\tSCON,#00H\n\tMOV\tIE,#90H\n\tMOV\tSBUF,#'a'\n"
                "IDLE:\tSJMP\tIDLE\n\tEND\n");
  ASSERT_EQ(runCpu(*cpu, 100), Stop::Limit);
  EXPECT_EQ(cpu->serial.output, "a");
  EXPECT_EQ(cpu->iram[0x40], 1);
  EXPECT_EQ(cpu->sfr(sfr::SCON) & kTI, 0);
}

// vantor-sim's options: an echo program that sends back every byte it
// receives until a '.', then says "bye".
const char* const kEcho =
    "\tMOV\tTMOD,#20H\n\tMOV\tTH1,#0FDH\n\tSETB\tTR1\n\tMOV\tSCON,#50H\n"
    "NEXT:\tJNB\tRI,NEXT\n\tCLR\tRI\n\tMOV\tA,SBUF\n\tMOV\tR7,A\n\tACALL\tSEND\n"
    "\tCJNE\tR7,#'.',NEXT\n\tMOV\tA,#'b'\n\tACALL\tSEND\n\tMOV\tA,#'y'\n\tACALL\tSEND\n"
    "\tMOV\tA,#'e'\n\tACALL\tSEND\n"
    "DONE:\tSJMP\tDONE\n"
    "SEND:\tMOV\tSBUF,A\nWAIT:\tJNB\tTI,WAIT\n\tCLR\tTI\n\tRET\n\tEND\n";

struct EchoProgram {
  simtest::ScratchFile hex;
  std::string stop;
  explicit EchoProgram(const std::unique_ptr<vantor::as::Program>& p)
      : hex("echo.hex", vantor::as::formatHex(*p)), stop(vantor::as::hexWord(p->symbols[p->symbolIndex.at("DONE")].value)) {}
};

TEST(SerialCli, StandardInputInStandardOutputOutBeforeTheReport) {
  EchoProgram echo(assemble(kEcho));
  std::string out;
  ASSERT_EQ(runSim({"--zero", "--stop", echo.stop, "--serial-in", "-", echo.hex.path()}, "hi.ignored", echo.hex.dir(), out), 0);
  EXPECT_EQ(out.substr(0, 22), "hi.byestop=breakpoint\n") << out;
}

TEST(SerialCli, FilesInAndOut) {
  EchoProgram echo(assemble(kEcho));
  const std::string in = echo.hex.dir() + "/in.txt";
  const std::string sent = echo.hex.dir() + "/out.txt";
  std::ofstream(in, std::ios::binary) << "a\n.";
  std::string out;
  ASSERT_EQ(runSim({"--zero", "--stop", echo.stop, "--serial-in", in, "--serial-out", sent, echo.hex.path()}, "",
                   echo.hex.dir(), out),
            0);
  EXPECT_EQ(out.substr(0, 16), "stop=breakpoint\n") << out;
  EXPECT_EQ(readAll(sent), "a\n.bye");
}

// Without --serial-in the line stays idle (standard input is not read):
// the program waits for its first byte until the instruction limit.
TEST(SerialCli, NoInputUnlessAsked) {
  EchoProgram echo(assemble(kEcho));
  std::string out;
  ASSERT_EQ(runSim({"--zero", "--max", "50000", "--stop", echo.stop, echo.hex.path()}, "x.", echo.hex.dir(), out), 0);
  EXPECT_EQ(out.substr(0, 11), "stop=limit\n") << out;
}

TEST(SerialCli, FilesThatCannotBeUsedFailTheRun) {
  EchoProgram echo(assemble(kEcho));
  std::string out;
  EXPECT_EQ(runSim({"--serial-in", echo.hex.dir() + "/missing", echo.hex.path()}, "", echo.hex.dir(), out), 2);
  EXPECT_EQ(runSim({"--serial-out", echo.hex.dir() + "/no/such/folder", echo.hex.path()}, "", echo.hex.dir(), out), 2);
  EXPECT_EQ(out, "");
}

} // namespace
