// One instruction at a time: each case gives the instruction's bytes, the
// state before it and every byte of state it changes (see harness.h for
// the words).  The run stops after one instruction; everything not listed
// must be unchanged.  Expected values follow from the 8051 instruction
// set: results, CY AC OV, P as the parity of A afterwards, machine cycles.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using namespace vantor::sim;

struct Case {
  const char* name;
  std::vector<std::uint8_t> bytes;  // loaded at the pc of `before` (default 0000)
  const char* before;
  const char* after;                // must give pc and cycles
};

// clang-format off
const Case kCases[] = {
    // ADD: CY out of bit 7, AC out of bit 3, OV on a sign change of like signs.
    {"AddImmediate", {0x24, 0x05}, "a=10", "a=15 psw=01 pc=0002 cycles=1"},
    {"AddCarryAndAuxCarry", {0x24, 0x8F}, "a=71", "a=00 psw=C0 pc=0002 cycles=1"},
    {"AddPositiveOverflow", {0x24, 0x01}, "a=7F", "a=80 psw=45 pc=0002 cycles=1"},
    {"AddNegativeOverflow", {0x24, 0x80}, "a=80", "a=00 psw=84 pc=0002 cycles=1"},
    {"AddRegisterClearsFlags", {0x2A}, "a=11 r2=22 psw=C4", "a=33 psw=00 pc=0001 cycles=1"},
    {"AddDirect", {0x25, 0x40}, "a=01 d40=FF", "a=00 psw=C0 pc=0002 cycles=1"},
    {"AddIndirect", {0x27}, "a=06 r1=50 i50=0A", "a=10 psw=41 pc=0001 cycles=1"},
    // ADDC adds CY.
    {"AddcCarryIn", {0x34, 0x00}, "a=FF psw=80", "a=00 psw=C0 pc=0002 cycles=1"},
    {"AddcCarryInOverflows", {0x35, 0x30}, "a=3F d30=40 psw=80", "a=80 psw=45 pc=0002 cycles=1"},
    {"AddcClearsCarry", {0x38}, "a=01 r0=01 psw=80", "a=03 psw=00 pc=0001 cycles=1"},
    // SUBB: CY and AC are borrows, OV on a sign change of unlike signs.
    {"SubbBorrow", {0x94, 0x01}, "a=00", "a=FF psw=C0 pc=0002 cycles=1"},
    {"SubbBorrowIn", {0x94, 0x10}, "a=50 psw=80", "a=3F psw=40 pc=0002 cycles=1"},
    {"SubbNegativeMinusPositive", {0x95, 0x30}, "a=80 d30=01", "a=7F psw=45 pc=0002 cycles=1"},
    {"SubbPositiveMinusNegative", {0x9B}, "a=7F r3=FF", "a=80 psw=85 pc=0001 cycles=1"},
    {"SubbEqualWithBorrow", {0x96}, "a=05 r0=40 i40=05 psw=80", "a=FF psw=C0 pc=0001 cycles=1"},
    // The borrow and a subtrahend of 0FFH make 100H: A stays, CY and AC set, no OV.
    {"SubbBorrowInWithFFSubtrahend", {0x9E}, "a=43 r6=FF psw=80", "psw=C1 pc=0001 cycles=1"},
    {"SubbBorrowInLowNibbleF", {0x95, 0xF0}, "a=6B b=BF psw=80", "a=AB psw=C5 pc=0002 cycles=1"},
    // DA after BCD additions; CY is set by either step and never cleared.
    {"DaLowDigitByAuxCarry", {0xD4}, "a=41 psw=40", "a=47 psw=40 pc=0001 cycles=1"},          // 19+28
    {"DaBothDigits", {0xD4}, "a=9A", "a=00 psw=80 pc=0001 cycles=1"},                          // 99+01
    {"DaHighDigitByCarry", {0xD4}, "a=10 psw=80", "a=70 psw=81 pc=0001 cycles=1"},             // 80+90
    {"DaNoAdjust", {0xD4}, "a=45", "a=45 psw=01 pc=0001 cycles=1"},
    {"DaLowStepCarriesOut", {0xD4}, "a=FA", "a=60 psw=80 pc=0001 cycles=1"},
    // MUL and DIV: CY cleared; OV for a product above 0FFH or a zero divisor.
    {"MulWideProduct", {0xA4}, "a=50 b=A0 psw=84", "a=00 b=32 psw=04 pc=0001 cycles=4"},
    {"MulNarrowProduct", {0xA4}, "a=0C b=0A psw=84", "a=78 b=00 psw=00 pc=0001 cycles=4"},
    {"Div", {0x84}, "a=FB b=12 psw=84", "a=0D b=11 psw=01 pc=0001 cycles=4"},
    {"DivByZero", {0x84}, "a=37 b=00 psw=80", "psw=05 pc=0001 cycles=4"},
    // Logic on A and on direct bytes (ports included).
    {"OrlImmediate", {0x44, 0x0F}, "a=F0", "a=FF pc=0002 cycles=1"},
    {"AnlDirect", {0x55, 0x30}, "a=F0 d30=3C", "a=30 pc=0002 cycles=1"},
    {"XrlIndirect", {0x66}, "a=0F r0=31 i31=FF", "a=F0 pc=0001 cycles=1"},
    {"OrlDirectA", {0x42, 0x40}, "a=0F d40=30", "d40=3F pc=0002 cycles=1"},
    {"AnlDirectA", {0x52, 0x30}, "a=0F d30=3C", "d30=0C pc=0002 cycles=1"},
    {"XrlDirectA", {0x62, 0x30}, "a=FF d30=0F", "d30=F0 pc=0002 cycles=1"},
    {"AnlPortImmediate", {0x53, 0xA0, 0x0F}, "", "p2=0F pc=0003 cycles=2"},
    {"XrlDirectImmediate", {0x63, 0x30, 0xFF}, "d30=55", "d30=AA pc=0003 cycles=2"},
    {"OrlDirectImmediate", {0x43, 0x30, 0x81}, "d30=18", "d30=99 pc=0003 cycles=2"},
    // Rotates, through the carry or not.
    {"RrA", {0x03}, "a=01", "a=80 psw=01 pc=0001 cycles=1"},
    {"RlA", {0x23}, "a=81", "a=03 pc=0001 cycles=1"},
    {"RrcCarryOut", {0x13}, "a=01", "a=00 psw=80 pc=0001 cycles=1"},
    {"RrcCarryIn", {0x13}, "a=00 psw=80", "a=80 psw=01 pc=0001 cycles=1"},
    {"RlcCarryOut", {0x33}, "a=80", "a=00 psw=80 pc=0001 cycles=1"},
    {"RlcCarryIn", {0x33}, "a=40 psw=80", "a=81 psw=00 pc=0001 cycles=1"},
    {"Swap", {0xC4}, "a=12", "a=21 pc=0001 cycles=1"},
    {"CplA", {0xF4}, "a=0F", "a=F0 pc=0001 cycles=1"},
    {"ClrA", {0xE4}, "a=5A", "a=00 pc=0001 cycles=1"},
    // P is the parity of A after every instruction, however A was written;
    // a write to PSW cannot change it.
    {"ParityOdd", {0x74, 0x07}, "", "a=07 psw=01 pc=0002 cycles=1"},
    {"ParityEven", {0x74, 0x03}, "psw=01", "a=03 psw=00 pc=0002 cycles=1"},
    {"ParityAfterDirectWriteOfAcc", {0x75, 0xE0, 0x01}, "", "a=01 psw=01 pc=0003 cycles=2"},
    {"ParityAfterBitWriteOfAcc", {0xD2, 0xE4}, "", "a=10 psw=01 pc=0002 cycles=1"},
    {"PswWriteKeepsParity", {0x75, 0xD0, 0xFF}, "", "psw=FE pc=0003 cycles=2"},
    // INC and DEC leave the flags alone; INC DPTR is 16 bits wide.
    {"IncAWraps", {0x04}, "a=FF psw=80", "a=00 pc=0001 cycles=1"},
    {"IncDirect", {0x05, 0x30}, "d30=FF", "d30=00 pc=0002 cycles=1"},
    {"IncIndirectUpperRam", {0x06}, "r0=90 i90=41", "i90=42 pc=0001 cycles=1"},
    {"IncRegister", {0x0F}, "r7=7F", "r7=80 pc=0001 cycles=1"},
    {"DecAWraps", {0x14}, "", "a=FF pc=0001 cycles=1"},
    {"DecDirect", {0x15, 0x30}, "", "d30=FF pc=0002 cycles=1"},
    {"DecIndirect", {0x17}, "r1=30 i30=01", "i30=00 pc=0001 cycles=1"},
    {"DecRegister", {0x1D}, "", "r5=FF pc=0001 cycles=1"},
    {"IncDptrCarries", {0xA3}, "dptr=00FF", "dptr=0100 pc=0001 cycles=2"},
    {"IncDptrWraps", {0xA3}, "dptr=FFFF", "dptr=0000 pc=0001 cycles=2"},
    // Moves.
    {"MovDirectDirectSourceFirst", {0x85, 0x30, 0x40}, "d30=AA", "d40=AA pc=0003 cycles=2"},
    {"MovDirectIndirect", {0x86, 0x50}, "r0=A0 iA0=77", "d50=77 pc=0002 cycles=2"},
    {"MovDirectRegister", {0x8B, 0x30}, "r3=12", "d30=12 pc=0002 cycles=2"},
    {"MovIndirectImmediate", {0x77, 0x5A}, "r1=40", "i40=5A pc=0002 cycles=1"},
    {"MovIndirectDirect", {0xA6, 0x30}, "r0=C0 d30=99", "iC0=99 pc=0002 cycles=2"},
    {"MovRegisterDirect", {0xAC, 0x31}, "d31=44", "r4=44 pc=0002 cycles=2"},
    {"MovADirectSfr", {0xE5, 0xF0}, "b=07", "a=07 psw=01 pc=0002 cycles=1"},
    {"MovAIndirect", {0xE7}, "r1=88 i88=03", "a=03 pc=0001 cycles=1"},
    {"MovARegister", {0xEE}, "r6=80", "a=80 psw=01 pc=0001 cycles=1"},
    {"MovDirectA", {0xF5, 0x30}, "a=21", "d30=21 pc=0002 cycles=1"},
    {"MovIndirectATopOfRam", {0xF6}, "r0=FF a=11", "iFF=11 pc=0001 cycles=1"},
    {"MovRegisterA", {0xF9}, "a=01", "r1=01 psw=01 pc=0001 cycles=1"},
    {"MovRegisterImmediate", {0x7A, 0x33}, "", "r2=33 pc=0002 cycles=1"},
    {"MovDirectImmediate", {0x75, 0x30, 0x5A}, "", "d30=5A pc=0003 cycles=2"},
    {"MovDptrImmediate", {0x90, 0x12, 0x34}, "", "dptr=1234 pc=0003 cycles=2"},
    {"DirectAbove7FIsSfrNotRam", {0xF5, 0x90}, "a=3C", "p1=3C pc=0002 cycles=1"},
    // MOVX: DPTR, or Ri with P2 as the high byte.
    {"MovxReadDptr", {0xE0}, "dptr=1234 x1234=5B", "a=5B psw=01 pc=0001 cycles=2"},
    {"MovxWriteDptr", {0xF0}, "dptr=FFFF a=42", "xFFFF=42 pc=0001 cycles=2"},
    {"MovxReadRiWithP2", {0xE3}, "p2=12 r1=34 x1234=99 x0034=11", "a=99 pc=0001 cycles=2"},
    {"MovxWriteRiWithP2", {0xF2}, "p2=80 r0=01 a=C3", "x8001=C3 pc=0001 cycles=2"},
    // MOVC through DPTR and through the address of the next instruction.
    {"MovcDptr", {0x93}, "dptr=0100 a=05 c0105=3E", "a=3E psw=01 pc=0001 cycles=2"},
    {"MovcPc", {0x83}, "a=02 c0003=77", "a=77 pc=0001 cycles=2"},
    {"MovcUnloadedReadsFF", {0x93}, "dptr=2000", "a=FF pc=0001 cycles=2"},
    // Exchanges.
    {"XchDirect", {0xC5, 0x30}, "a=12 d30=34", "a=34 d30=12 psw=01 pc=0002 cycles=1"},
    {"XchIndirect", {0xC7}, "a=0F r1=40 i40=F0", "a=F0 i40=0F pc=0001 cycles=1"},
    {"XchRegister", {0xCA}, "a=02 r2=01", "a=01 r2=02 psw=01 pc=0001 cycles=1"},
    {"Xchd", {0xD6}, "a=C3 r0=30 i30=5A", "a=CA i30=53 pc=0001 cycles=1"},
    // The stack lives in internal RAM; SP wraps at 0FFH.
    {"Push", {0xC0, 0xE0}, "a=42", "sp=08 i08=42 pc=0002 cycles=2"},
    {"Pop", {0xD0, 0x30}, "sp=09 i09=77", "d30=77 sp=08 pc=0002 cycles=2"},
    {"PushWraps", {0xC0, 0x30}, "sp=FF d30=AB", "sp=00 i00=AB pc=0002 cycles=2"},
    {"PopWraps", {0xD0, 0x30}, "sp=00 i00=CD", "sp=FF d30=CD pc=0002 cycles=2"},
    {"PushIntoUpperRam", {0xC0, 0x30}, "sp=7F d30=AB", "sp=80 i80=AB pc=0002 cycles=2"},
    {"PushSpStoresNewSp", {0xC0, 0x81}, "sp=20", "sp=21 i21=21 pc=0002 cycles=2"},
    {"PopSpKeepsPoppedByte", {0xD0, 0x81}, "sp=30 i30=55", "sp=55 pc=0002 cycles=2"},
    // Jumps and calls.
    {"Nop", {0x00}, "", "pc=0001 cycles=1"},
    {"Ljmp", {0x02, 0x12, 0x34}, "", "pc=1234 cycles=2"},
    {"Ajmp", {0x41, 0x23}, "pc=0800", "pc=0A23 cycles=2"},
    {"AjmpPageOfNextInstruction", {0xE1, 0xFF}, "pc=07FE", "pc=0FFF cycles=2"},
    {"Acall", {0x71, 0x10}, "pc=0100", "sp=09 i08=02 i09=01 pc=0310 cycles=2"},
    {"Lcall", {0x12, 0x56, 0x78}, "", "sp=09 i08=03 i09=00 pc=5678 cycles=2"},
    {"Ret", {0x22}, "sp=09 i08=34 i09=12", "sp=07 pc=1234 cycles=2"},
    {"Reti", {0x32}, "sp=09 i08=34 i09=12", "sp=07 pc=1234 cycles=2"},
    {"SjmpToItself", {0x80, 0xFE}, "pc=0100", "pc=0100 cycles=2"},
    {"SjmpForward", {0x80, 0x7F}, "", "pc=0081 cycles=2"},
    {"JmpIndirectWraps", {0x73}, "a=10 dptr=FFF8", "pc=0008 psw=01 cycles=2"},
    {"JcTaken", {0x40, 0x10}, "psw=80", "pc=0012 cycles=2"},
    {"JcNotTaken", {0x40, 0x10}, "", "pc=0002 cycles=2"},
    {"JncBackward", {0x50, 0xF0}, "pc=0100", "pc=00F2 cycles=2"},
    {"JzTaken", {0x60, 0x05}, "", "pc=0007 cycles=2"},
    {"JzNotTaken", {0x60, 0x05}, "a=01", "pc=0002 psw=01 cycles=2"},
    {"JnzTaken", {0x70, 0x05}, "a=01", "pc=0007 psw=01 cycles=2"},
    {"JbRamBit", {0x20, 0x07, 0x10}, "i20=80", "pc=0013 cycles=2"},
    {"JbNotTaken", {0x20, 0x07, 0x10}, "i20=7F", "pc=0003 cycles=2"},
    {"JnbSfrBit", {0x30, 0xE7, 0x10}, "a=7F", "pc=0013 psw=01 cycles=2"},
    {"JbcClearsAndJumps", {0x10, 0x7F, 0x10}, "i2F=80", "i2F=00 pc=0013 cycles=2"},
    {"JbcClearBitFallsThrough", {0x10, 0x00, 0x10}, "i20=FE", "pc=0003 cycles=2"},
    {"JbcPortBit", {0x10, 0x90, 0x10}, "", "p1=FE pc=0013 cycles=2"},
    // CJNE: CY when the first operand is below the second; jump when unequal.
    {"CjneBelow", {0xB4, 0x20, 0x05}, "a=10", "psw=81 pc=0008 cycles=2"},
    {"CjneEqualClearsCarry", {0xB4, 0x10, 0x05}, "a=10 psw=80", "psw=01 pc=0003 cycles=2"},
    {"CjneAbove", {0xB4, 0x05, 0xFD}, "a=10 psw=80", "psw=01 pc=0000 cycles=2"},
    {"CjneDirectUnsigned", {0xB5, 0x30, 0x10}, "a=80 d30=81", "psw=81 pc=0013 cycles=2"},
    {"CjneIndirect", {0xB7, 0x40, 0x02}, "r1=30 i30=41", "pc=0005 cycles=2"},
    {"CjneRegister", {0xBF, 0xFF, 0x00}, "r7=FE", "psw=80 pc=0003 cycles=2"},
    // DJNZ on registers and on direct bytes.
    {"DjnzRegisterTaken", {0xDA, 0xFE}, "pc=0100 r2=02", "r2=01 pc=0100 cycles=2"},
    {"DjnzRegisterFallsThrough", {0xDA, 0xFE}, "pc=0100 r2=01", "r2=00 pc=0102 cycles=2"},
    {"DjnzRegisterFromZero", {0xDA, 0xFE}, "pc=0100", "r2=FF pc=0100 cycles=2"},
    {"DjnzDirectFallsThrough", {0xD5, 0x30, 0xFD}, "d30=01", "d30=00 pc=0003 cycles=2"},
    {"DjnzDirectSfrTaken", {0xD5, 0xF0, 0xFD}, "b=02", "b=01 pc=0000 cycles=2"},
    // Bit operations: RAM bits 00H-7FH in bytes 20H-2FH, SFR bits above.
    {"SetbC", {0xD3}, "", "psw=80 pc=0001 cycles=1"},
    {"ClrC", {0xC3}, "psw=80", "psw=00 pc=0001 cycles=1"},
    {"CplC", {0xB3}, "", "psw=80 pc=0001 cycles=1"},
    {"SetbRamBit", {0xD2, 0x00}, "", "i20=01 pc=0002 cycles=1"},
    {"SetbLastRamBit", {0xD2, 0x7F}, "", "i2F=80 pc=0002 cycles=1"},
    {"ClrPortBit", {0xC2, 0x97}, "", "p1=7F pc=0002 cycles=1"},
    {"CplRamBit", {0xB2, 0x0B}, "i21=08", "i21=00 pc=0002 cycles=1"},
    {"MovCBit", {0xA2, 0x0F}, "i21=80", "psw=80 pc=0002 cycles=1"},
    {"MovBitC", {0x92, 0xF3}, "psw=80", "b=08 pc=0002 cycles=2"},
    {"OrlCBit", {0x72, 0x00}, "i20=01", "psw=80 pc=0002 cycles=2"},
    {"OrlCNotBit", {0xA0, 0x00}, "", "psw=80 pc=0002 cycles=2"},
    {"AnlCBit", {0x82, 0x00}, "psw=80", "psw=00 pc=0002 cycles=2"},
    {"AnlCNotBit", {0xB0, 0x00}, "psw=80 i20=01", "psw=00 pc=0002 cycles=2"},
    {"AnlCNotBitKeeps", {0xB0, 0x00}, "psw=80", "psw=80 pc=0002 cycles=2"},
    // RS1 and RS0 choose which RAM bytes R0 to R7 are.
    {"SetbRs0SelectsBank1", {0xD2, 0xD3}, "", "psw=08 pc=0002 cycles=1"},
    {"MovAR0Bank3", {0xE8}, "psw=18 i18=99 i00=11", "a=99 pc=0001 cycles=1"},
    {"MovR7ABank2", {0xFF}, "psw=10 a=5A", "i17=5A pc=0001 cycles=1"},
    {"MovIndirectR1Bank1", {0xF7}, "psw=08 i09=40 i01=50 a=77", "i40=77 pc=0001 cycles=1"},
};
// clang-format on

std::string describe(std::string_view what, unsigned addr, unsigned expected, unsigned actual) {
  char text[80];
  std::snprintf(text, sizeof text, "%.*s %04X: expected %02X, got %02X\n", int(what.size()), what.data(), addr,
                expected, actual);
  return text;
}

template <std::size_t N>
std::string compareBytes(std::string_view what, const std::array<std::uint8_t, N>& expected,
                         const std::array<std::uint8_t, N>& actual, unsigned base = 0) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i) {
    if (expected[i] != actual[i]) out += describe(what, unsigned(base + i), expected[i], actual[i]);
  }
  return out;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Instruction : public testing::TestWithParam<Case> {};

TEST_P(Instruction, ChangesExactlyTheListedState) {
  const Case& c = GetParam();
  auto cpu = simtest::makeCpu();
  simtest::applyState(*cpu, c.before);
  loadCode(*cpu, cpu->pc, c.bytes);
  auto expected = std::make_unique<Cpu>(*cpu);
  simtest::applyState(*expected, c.after);

  EXPECT_EQ(runCpu(*cpu, 1), Stop::Limit) << faultText(*cpu);
  EXPECT_EQ(cpu->instructions, 1u);
  EXPECT_EQ(cpu->pc, expected->pc);
  EXPECT_EQ(cpu->cycles, expected->cycles);
  EXPECT_EQ(compareBytes("sfr", expected->sfrs, cpu->sfrs, 0x80), "");
  EXPECT_EQ(compareBytes("iram", expected->iram, cpu->iram), "");
  EXPECT_EQ(compareBytes("xram", expected->xram, cpu->xram), "");
}

INSTANTIATE_TEST_SUITE_P(Table, Instruction, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A5H is the one opcode without an instruction: it stops the run before
// anything changes.
TEST(InstructionFaults, UndefinedOpcodeA5) {
  auto cpu = simtest::makeCpu();
  const std::uint8_t a5[] = {0xA5};
  loadCode(*cpu, 0, a5);
  EXPECT_EQ(runCpu(*cpu, 10), Stop::Error);
  EXPECT_EQ(faultText(*cpu), "undefined opcode A5");
  EXPECT_EQ(cpu->pc, 0x0000);
  EXPECT_EQ(cpu->instructions, 0u);
}

// An 8051 has no RAM above 7FH: reaching it indirectly stops the run at
// the instruction that tried.
TEST(InstructionFaults, IndirectAboveSmallRam) {
  auto cpu = simtest::makeCpu(128);
  const std::uint8_t program[] = {0x78, 0x80, 0xF6};  // MOV R0,#80H; MOV @R0,A
  loadCode(*cpu, 0, program);
  EXPECT_EQ(runCpu(*cpu, 10), Stop::Error);
  EXPECT_EQ(cpu->pc, 0x0002);
  EXPECT_EQ(cpu->instructions, 1u);
  EXPECT_EQ(faultText(*cpu), "indirect address 80 beyond internal RAM of 128 bytes");
}

TEST(InstructionFaults, ExecutionOfUnloadedCode) {
  auto cpu = simtest::makeCpu();
  const std::uint8_t program[] = {0x02, 0x40, 0x00};  // LJMP 4000H
  loadCode(*cpu, 0, program);
  EXPECT_EQ(runCpu(*cpu, 10), Stop::Error);
  EXPECT_EQ(cpu->pc, 0x4000);
  EXPECT_EQ(faultText(*cpu), "no code loaded at 4000");
}

} // namespace
