// The interrupt system against the core: requests set by the program and
// by injection, EA and the source enables, two priority levels, RETI and
// the one-instruction hold-off after RETI and writes to IE or IP.  The
// programs are fixtures assembled with mcu8051ide; each ends at 0100H.
#include "harness.h"

#include <gtest/gtest.h>

namespace {

using namespace vantor::sim;

constexpr std::uint16_t kDone = 0x0100;

std::unique_ptr<Cpu> runFixture(std::string_view name) {
  auto cpu = simtest::makeCpu();
  simtest::loadFixture(*cpu, name);
  setStop(*cpu, kDone);
  return cpu;
}

TEST(Interrupts, PendingRequestWaitsForSourceAndEa) {
  auto cpu = runFixture("irq_pending.hex");
  ASSERT_EQ(runCpu(*cpu, 1000), Stop::Breakpoint) << faultText(*cpu);
  EXPECT_EQ(cpu->iram[0x40], 0x04);  // taken once MOV R7,#4 after SETB EA ran
  EXPECT_EQ(cpu->iram[0x41], 0x01);  // and only once: TF0 cleared on entry
  EXPECT_EQ(cpu->reg(7), 0x05);
  EXPECT_EQ(cpu->sfr(sfr::TCON) & 0x20, 0);
  EXPECT_EQ(cpu->instructions, 16u);
  EXPECT_EQ(cpu->cycles, 23u);
}

TEST(Interrupts, HighPriorityNestsAndLowWaits) {
  auto cpu = runFixture("irq_priority.hex");
  ASSERT_EQ(runCpu(*cpu, 1000), Stop::Breakpoint) << faultText(*cpu);
  const std::uint8_t log[] = {0x01, 0x11, 0x21, 0x22, 0x12, 0x02, 0x31, 0x02, 0x03};
  EXPECT_EQ(cpu->iram[0x3F], 0x59);
  for (std::size_t i = 0; i < sizeof log; ++i) EXPECT_EQ(cpu->iram[0x50 + i], log[i]) << "log entry " << i;
  EXPECT_EQ(cpu->sfr(sfr::SP), 0x5F);
  EXPECT_EQ(cpu->inService, 0);
  EXPECT_EQ(cpu->sfr(sfr::TCON) & 0x2A, 0);  // IE0, TF0, IE1 cleared on entry
}

// Injected at instruction 9 (after the second INC R7): the routine runs at
// once and returns to the CJNE at 003CH.
TEST(Interrupts, InjectedRequestRunsRoutineAndReturns) {
  auto cpu = runFixture("irq_inject.hex");
  scheduleInterrupt(*cpu, 0x0003, 9);
  setStop(*cpu, 0x0003);
  ASSERT_EQ(runCpu(*cpu, 1000), Stop::Breakpoint);
  EXPECT_EQ(cpu->pc, 0x0003);
  EXPECT_EQ(cpu->instructions, 9u);
  EXPECT_EQ(cpu->sfr(sfr::SP), 0x61);
  EXPECT_EQ(cpu->iram[0x60], 0x3C);
  EXPECT_EQ(cpu->iram[0x61], 0x00);
  EXPECT_EQ(cpu->inService, kServiceLow);
  EXPECT_EQ(cpu->sfr(sfr::TCON) & 0x02, 0);  // IE0 cleared on entry
  cpu->marks[0x0003] &= static_cast<std::uint8_t>(~kMarkStop);
  ASSERT_EQ(runCpu(*cpu, 1000), Stop::Breakpoint);
  EXPECT_EQ(cpu->pc, kDone);
  EXPECT_EQ(cpu->iram[0x40], 0x01);
  EXPECT_EQ(cpu->iram[0x43], 0x3C);
  EXPECT_EQ(cpu->reg(7), 20);
  EXPECT_EQ(cpu->inService, 0);
}

TEST(Interrupts, InjectedRequestOfDisabledSourceStaysPending) {
  auto cpu = runFixture("irq_inject.hex");
  scheduleInterrupt(*cpu, 0x0013, 9);  // external 1: EX1 is clear
  ASSERT_EQ(runCpu(*cpu, 1000), Stop::Breakpoint);
  EXPECT_EQ(cpu->iram[0x40], 0x00);
  EXPECT_EQ(cpu->sfr(sfr::TCON) & 0x08, 0x08);
  EXPECT_EQ(cpu->instructions, 47u);
}

TEST(Interrupts, InjectionSetsTheFlagOfItsVector) {
  struct Flag {
    std::uint16_t vector;
    std::uint8_t sfr;
    std::uint8_t mask;
  };
  const Flag flags[] = {{0x0003, sfr::TCON, 0x02}, {0x000B, sfr::TCON, 0x20}, {0x0013, sfr::TCON, 0x08},
                        {0x001B, sfr::TCON, 0x80}, {0x0023, sfr::SCON, 0x01}, {0x002B, sfr::T2CON, 0x80}};
  for (const Flag& flag : flags) {
    auto cpu = simtest::makeCpu();
    raiseRequest(*cpu, flag.vector);
    EXPECT_EQ(cpu->sfr(flag.sfr), flag.mask) << std::hex << flag.vector;
  }
}

// Within one level the part polls IE0, TF0, IE1, TF1, serial, timer 2.
TEST(Interrupts, SameLevelRequestsTakenInPollingOrder) {
  auto cpu = simtest::makeCpu();
  simtest::applyState(*cpu, "ie=BF tcon=88 scon=02");  // TF1, IE1 and TI pending
  pollInterrupts(*cpu);
  EXPECT_EQ(cpu->pc, 0x0013);  // IE1 before TF1 and the serial port
  EXPECT_EQ(cpu->sfr(sfr::TCON), 0x80);
  EXPECT_EQ(cpu->cycles, 2u);
}

TEST(Interrupts, SerialFlagsStayForTheRoutine) {
  auto cpu = simtest::makeCpu();
  simtest::applyState(*cpu, "ie=90 scon=03");
  pollInterrupts(*cpu);
  EXPECT_EQ(cpu->pc, 0x0023);
  EXPECT_EQ(cpu->sfr(sfr::SCON), 0x03);
}

TEST(Interrupts, HighPriorityRoutineIsNotInterrupted) {
  auto cpu = simtest::makeCpu();
  simtest::applyState(*cpu, "ie=85 ip=04 tcon=08");  // IE1 high priority, pending
  pollInterrupts(*cpu);
  ASSERT_EQ(cpu->pc, 0x0013);
  raiseRequest(*cpu, 0x0013);  // another high request, and a low one
  raiseRequest(*cpu, 0x0003);
  pollInterrupts(*cpu);
  EXPECT_EQ(cpu->pc, 0x0013);
  EXPECT_EQ(cpu->inService, kServiceHigh);
}

// Timer 0 in mode 2 reloading 9CH overflows every 100 cycles.  The first
// overflow happens on the last cycle of the 50th SJMP after SETB TR0 (at
// cycle 111), the second in the middle of an SJMP (cycle 211), which
// delays the call to the end of that instruction.
TEST(Interrupts, TimerOverflowCallsRoutine) {
  auto cpu = simtest::makeCpu();
  simtest::loadFixture(*cpu, "timer_irq.hex");
  setStop(*cpu, 0x000B);
  ASSERT_EQ(runCpu(*cpu, 100000), Stop::Breakpoint);
  EXPECT_EQ(cpu->cycles, 113u);
  EXPECT_EQ(cpu->instructions, 56u);
  EXPECT_EQ(cpu->sfr(sfr::TL0), 0x9E);
  EXPECT_EQ(cpu->sfr(sfr::TCON), 0x10);  // TF0 cleared on entry
  cpu->marks[0x000B] = 0;
  ASSERT_EQ(runCpu(*cpu, cpu->instructions + 1), Stop::Limit);
  setStop(*cpu, 0x000B);
  ASSERT_EQ(runCpu(*cpu, 100000), Stop::Breakpoint);
  EXPECT_EQ(cpu->cycles, 214u);
  EXPECT_EQ(cpu->instructions, 106u);
  EXPECT_EQ(cpu->sfr(sfr::TL0), 0x9F);
  EXPECT_EQ(cpu->iram[0x40], 0x01);
}

} // namespace
