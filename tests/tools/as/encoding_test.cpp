// Every 8051 instruction form, assembled at 0100H, against the opcode map
// of the instruction set.  Targets of jumps are absolute addresses, so the
// expected offsets can be worked out by hand: a jump at 0100H of size n is
// relative to 0100H + n.
#include "as_test_util.h"

#include <gtest/gtest.h>

namespace {

// The length of bytes matters as well as its content: the test reads that many addresses plus one.
struct Case {
  const char* line;
  std::vector<int> bytes;
};

// Relative offsets count from the end of the instruction. For jbc at 0100H, 3 bytes long, 0100H -
// 0103H = -3 = 0FDH. The jz and jnc rows sit on the limits, -128 (80H) and +127 (7FH). In ajmp and
// acall, address bits 8 to 10 go into the top three bits of the opcode: 0234H gives 2*32 + 1 =
// 41H, then 34H. For the generic jmp, 0700H is too far for sjmp but in the same 2K page, while
// 0900H is outside it and needs ljmp. A new row must count its offsets from 0100H too.
const Case kCases[] = {
    {"nop", {0x00}},
    {"ajmp 0234H", {0x41, 0x34}},
    {"ljmp 1234H", {0x02, 0x12, 0x34}},
    {"rr A", {0x03}},
    {"inc A", {0x04}}, {"inc 30H", {0x05, 0x30}}, {"inc @R0", {0x06}}, {"inc @R1", {0x07}},
    {"inc R0", {0x08}}, {"inc R7", {0x0F}}, {"inc DPTR", {0xA3}},
    {"jbc 20H.0,0100H", {0x10, 0x00, 0xFD}},
    {"acall 07FFH", {0xF1, 0xFF}},
    {"lcall 0ABCDH", {0x12, 0xAB, 0xCD}},
    {"rrc A", {0x13}},
    {"dec A", {0x14}}, {"dec 0E0H", {0x15, 0xE0}}, {"dec @R1", {0x17}}, {"dec R3", {0x1B}},
    {"jb ACC.7,0180H", {0x20, 0xE7, 0x7D}},
    {"ret", {0x22}}, {"rl A", {0x23}},
    {"add A,#0FFH", {0x24, 0xFF}}, {"add A,B", {0x25, 0xF0}}, {"add A,@R0", {0x26}}, {"add A,R5", {0x2D}},
    {"jnb 7FH,0100H", {0x30, 0x7F, 0xFD}},
    {"reti", {0x32}}, {"rlc A", {0x33}},
    {"addc A,#1", {0x34, 0x01}}, {"addc A,30H", {0x35, 0x30}}, {"addc A,@R1", {0x37}}, {"addc A,R0", {0x38}},
    {"jc 0100H", {0x40, 0xFE}},
    {"orl 30H,A", {0x42, 0x30}}, {"orl 30H,#55H", {0x43, 0x30, 0x55}}, {"orl A,#55H", {0x44, 0x55}},
    {"orl A,30H", {0x45, 0x30}}, {"orl A,@R0", {0x46}}, {"orl A,R1", {0x49}},
    {"jnc 0181H", {0x50, 0x7F}},
    {"anl 30H,A", {0x52, 0x30}}, {"anl 30H,#0FH", {0x53, 0x30, 0x0F}}, {"anl A,#0FH", {0x54, 0x0F}},
    {"anl A,30H", {0x55, 0x30}}, {"anl A,@R1", {0x57}}, {"anl A,R2", {0x5A}},
    {"jz 0082H", {0x60, 0x80}},
    {"xrl 30H,A", {0x62, 0x30}}, {"xrl 30H,#0FFH", {0x63, 0x30, 0xFF}}, {"xrl A,#1", {0x64, 0x01}},
    {"xrl A,30H", {0x65, 0x30}}, {"xrl A,@R0", {0x66}}, {"xrl A,R7", {0x6F}},
    {"jnz $", {0x70, 0xFE}},
    {"orl C,20H.1", {0x72, 0x01}},
    {"jmp @A+DPTR", {0x73}},
    {"mov A,#12H", {0x74, 0x12}}, {"mov 30H,#12H", {0x75, 0x30, 0x12}}, {"mov @R1,#12H", {0x77, 0x12}},
    {"mov R6,#12H", {0x7E, 0x12}},
    {"sjmp 0100H", {0x80, 0xFE}},
    {"anl C,CY", {0x82, 0xD7}},
    {"movc A,@A+PC", {0x83}},
    {"div AB", {0x84}},
    {"mov 31H,30H", {0x85, 0x30, 0x31}}, // source address first
    {"mov 30H,@R1", {0x87, 0x30}}, {"mov 30H,R4", {0x8C, 0x30}},
    {"mov DPTR,#1234H", {0x90, 0x12, 0x34}},
    {"mov P1.0,C", {0x92, 0x90}},
    {"movc A,@A+DPTR", {0x93}},
    {"subb A,#1", {0x94, 0x01}}, {"subb A,30H", {0x95, 0x30}}, {"subb A,@R0", {0x96}}, {"subb A,R1", {0x99}},
    {"orl C,/EA", {0xA0, 0xAF}},
    {"mov C,20H.7", {0xA2, 0x07}},
    {"mul AB", {0xA4}},
    {"mov @R0,30H", {0xA6, 0x30}}, {"mov R2,30H", {0xAA, 0x30}},
    {"anl C,/OV", {0xB0, 0xD2}},
    {"cpl 00H", {0xB2, 0x00}}, {"cpl C", {0xB3}},
    {"cjne A,#10H,0100H", {0xB4, 0x10, 0xFD}}, {"cjne A,30H,0100H", {0xB5, 0x30, 0xFD}},
    {"cjne @R1,#10H,0100H", {0xB7, 0x10, 0xFD}}, {"cjne R7,#10H,0100H", {0xBF, 0x10, 0xFD}},
    {"push ACC", {0xC0, 0xE0}},
    {"clr TR0", {0xC2, 0x8C}}, {"clr C", {0xC3}},
    {"swap A", {0xC4}},
    {"xch A,30H", {0xC5, 0x30}}, {"xch A,@R0", {0xC6}}, {"xch A,R3", {0xCB}},
    {"pop PSW", {0xD0, 0xD0}},
    {"setb EA", {0xD2, 0xAF}}, {"setb C", {0xD3}},
    {"da A", {0xD4}},
    {"djnz 30H,0100H", {0xD5, 0x30, 0xFD}}, {"djnz R0,0100H", {0xD8, 0xFE}},
    {"xchd A,@R1", {0xD7}},
    {"movx A,@DPTR", {0xE0}}, {"movx A,@R1", {0xE3}},
    {"clr A", {0xE4}},
    {"mov A,30H", {0xE5, 0x30}}, {"mov A,@R0", {0xE6}}, {"mov A,R7", {0xEF}},
    {"movx @DPTR,A", {0xF0}}, {"movx @R0,A", {0xF2}},
    {"cpl A", {0xF4}},
    {"mov 30H,A", {0xF5, 0x30}}, {"mov @R1,A", {0xF7}}, {"mov R0,A", {0xF8}},
    // The generic forms take the shortest encoding that reaches.
    {"jmp 0100H", {0x80, 0xFE}},
    {"jmp 0700H", {0xE1, 0x00}},
    {"jmp 0900H", {0x02, 0x09, 0x00}},
    {"call 0700H", {0xF1, 0x00}},
    {"call 0900H", {0x12, 0x09, 0x00}},
    // Mnemonics and register names in any case; blanks around operands.
    {"MOV a,r0", {0xE8}},
    {"Mov A , @r1", {0xE7}},
    {"mov _dummy ,AR1", {0x85, 0x01, 0x30}},
    {"mov A,AR7", {0xE5, 0x07}},
    {"swap A,", {0xC4}}, // the compiler prints a comma after swap's operand
};

// Carries no state of its own; it exists to give TEST_P a fixture whose parameter is one table
// row.
class Encoding : public testing::TestWithParam<Case> {};

// Runs once per row with a fresh program, so rows cannot influence each other through symbols or
// the location counter.
TEST_P(Encoding, MatchesTheOpcodeMap) {
  const Case& c = GetParam();
  // _dummy is defined for the one row that uses it, and a DATA definition emits no code, so the
  // instruction still starts at 0100H. The END on its own line keeps the row text free to end in a
  // comma.
  auto p = astest::assembleText(std::string("_dummy\tDATA\t30H\n\tCSEG AT 0100H\n\t") + c.line + "\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << astest::diagText(*p);
  // One address more than expected is read and -1 is appended to a copy of the expected bytes, so
  // an encoding that is too long fails as well. For nop the comparison is against {0x00, -1}.
  EXPECT_EQ(astest::codeAt(*p, 0x100, static_cast<int>(c.bytes.size()) + 1),
            [&] { auto b = c.bytes; b.push_back(-1); return b; }())
      << c.line;
}

// Without a name generator the rows are numbered by position, so inserting a row renumbers those
// after it. The instruction text printed by the byte check tells which row failed.
INSTANTIATE_TEST_SUITE_P(AllForms, Encoding, testing::ValuesIn(kCases));

} // namespace
