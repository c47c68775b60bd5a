// Timers 0 and 1 count machine cycles in modes 0 to 3.  Each case runs a
// stretch of NOPs (one cycle each) from the given state and lists the
// timer registers afterwards.  While timer 0 is in mode 3, timer 1 runs in
// its own mode without TR1 (here mode 0, counting in TL1).
#include "harness.h"

#include <gtest/gtest.h>

namespace {

using namespace vantor::sim;

struct TimerCase {
  const char* name;
  const char* before;
  unsigned cycles;
  const char* after;  // the registers to check, as state words
};

// clang-format off
const TimerCase kTimerCases[] = {
    {"Mode1CountsUp", "tmod=01 tcon=10 th0=12 tl0=FE", 3, "th0=13 tl0=01 tcon=10"},
    {"Mode1Overflows", "tmod=01 tcon=10 th0=FF tl0=FE", 2, "th0=00 tl0=00 tcon=30"},
    {"Mode0PrescalesByThirtyTwo", "tmod=00 tcon=10 th0=00 tl0=1F", 1, "th0=01 tl0=00 tcon=10"},
    {"Mode0OverflowsAt13Bits", "tmod=00 tcon=10 th0=FF tl0=FE", 2, "th0=00 tl0=E0 tcon=30"},
    {"Mode2Reloads", "tmod=02 tcon=10 th0=80 tl0=FE", 3, "th0=80 tl0=81 tcon=30"},
    {"Mode3SplitsTimer0", "tmod=03 tcon=50 th0=FF tl0=FF", 1, "th0=00 tl0=00 tcon=F0 tl1=01"},
    {"Mode3HighHalfRunsOnTr1", "tmod=03 tcon=40 th0=10 tl0=10", 2, "th0=12 tl0=10 tcon=40 tl1=02"},
    {"Mode3Timer1RunsWithoutTr1", "tmod=13 tcon=00 th1=FF tl1=FF", 1, "th1=00 tl1=00 tcon=00"},
    {"Timer1Mode3Holds", "tmod=30 tcon=40 th1=FF tl1=FF", 4, "th1=FF tl1=FF tcon=40"},
    {"Timer1Mode1Overflows", "tmod=10 tcon=40 th1=FF tl1=FF", 1, "th1=00 tl1=00 tcon=C0"},
    {"StoppedWithoutTr", "tmod=11 tcon=00 th0=00 tl0=00", 4, "th0=00 tl0=00 tcon=00"},
    {"GateHoldsWhileIntPinLow", "tmod=09 tcon=10 p3=FB", 4, "th0=00 tl0=00 tcon=10"},
    {"GateCountsWhileIntPinHigh", "tmod=09 tcon=10", 4, "th0=00 tl0=04 tcon=10"},
    {"CounterModeSeesNoPulses", "tmod=05 tcon=10", 4, "th0=00 tl0=00 tcon=10"},
};
// clang-format on

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class Timer : public testing::TestWithParam<TimerCase> {};

TEST_P(Timer, CountsMachineCycles) {
  const TimerCase& c = GetParam();
  auto cpu = simtest::makeCpu();
  std::vector<std::uint8_t> nops(c.cycles, 0x00);
  loadCode(*cpu, 0, nops);
  simtest::applyState(*cpu, c.before);
  auto expected = std::make_unique<Cpu>(*cpu);
  simtest::applyState(*expected, c.after);
  ASSERT_EQ(runCpu(*cpu, c.cycles), Stop::Limit);
  for (std::uint8_t reg : {sfr::TCON, sfr::TL0, sfr::TH0, sfr::TL1, sfr::TH1})
    EXPECT_EQ(cpu->sfr(reg), expected->sfr(reg)) << "SFR " << std::hex << unsigned(reg);
}

INSTANTIATE_TEST_SUITE_P(Modes, Timer, testing::ValuesIn(kTimerCases),
                         [](const testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

// The instruction that starts a timer does not count; one that loads it
// leaves exactly the loaded value; one that stops it still counts.
TEST(TimerControl, WritesTakeEffectAtTheEndOfTheInstruction) {
  auto cpu = simtest::makeCpu();
  const std::uint8_t program[] = {
      0x75, 0x89, 0x01,  // MOV TMOD,#01H   2 cycles, timer stopped
      0xD2, 0x8C,        // SETB TR0        1 cycle, not counted
      0x75, 0x8A, 0x50,  // MOV TL0,#50H    2 cycles, TL0 = 50H afterwards
      0x00,              // NOP             TL0 = 51H
      0xC2, 0x8C,        // CLR TR0         counted: TL0 = 52H
      0x00,              // NOP             stopped
  };
  loadCode(*cpu, 0, program);
  ASSERT_EQ(runCpu(*cpu, 3), Stop::Limit);
  EXPECT_EQ(cpu->sfr(sfr::TL0), 0x50);
  ASSERT_EQ(runCpu(*cpu, 6), Stop::Limit);
  EXPECT_EQ(cpu->sfr(sfr::TL0), 0x52);
  EXPECT_EQ(cpu->sfr(sfr::TH0), 0x00);
}

} // namespace
