// Diagnostics: each error names its file and line; look-alikes that the
// assembler must accept (repeated equal definitions, SET, ORG backwards)
// give no error.
#include "as_test_util.h"

#include <gtest/gtest.h>

namespace {

// One faulty source and the message it must cause. The sources leave out END because the test adds
// it.
struct ErrorCase {
  // Becomes part of the test name, so it must be unique in the table and made of letters, digits
  // and underscores, as googletest demands.
  const char* name;
  const char* source;
  // Matched as a substring, so a row may stop before details it does not want to pin, as
  // UnaryTooDeep does with the limit.
  const char* expected; // "FILE(LINE): error: TEXT" or a leading part of it
};

// Distances count from the end of the jump: sjmp at 0100H ends at 0102H, so target 0 is -258 bytes
// away, and jz at 0 ends at 2, so 0200H is 512 - 2 = 510 away. Overlap works because mov A,#1
// fills addresses 0 and 1. The segment rows cross their limit by one unit: 3 bits from 7EH would
// need 7EH, 7FH and 80H. LayoutNeverSettles has no solution, since lab would have to equal lab +
// 1; the assembler has to give up with an error and not loop.
const ErrorCase kErrors[] = {
    {"UndefinedSymbol", "\tnop\n\tljmp nowhere\n", "main.a51(2): error: undefined symbol 'nowhere'"},
    {"CaseMatters", "_b:\tnop\n\tljmp _B\n",
     "main.a51(2): error: undefined symbol '_B' (symbols are case-sensitive: there is '_b')"},
    {"JumpBackOutOfRange", "start:\tnop\n\tORG 100H\n\tsjmp start\n",
     "main.a51(3): error: relative jump out of range: target 00H is -258 bytes away"},
    {"JumpForwardOutOfRange", "\tjz far\n\tORG 200H\nfar:\tnop\n",
     "main.a51(1): error: relative jump out of range: target 0200H is 510 bytes away"},
    {"AjmpOutsidePage", "\tORG 07FCH\n\tajmp 0800H\n", "main.a51(2): error: target 0800H is outside the 2K page"},
    {"DuplicateLabel", "lab:\tnop\nlab:\tnop\n", "main.a51(2): error: 'lab' is already defined with another value (main.a51(1))"},
    {"DuplicateEqu", "x\tEQU\t1\nx\tEQU\t2\n", "main.a51(2): error: 'x' is already defined with another value"},
    {"DataThenBit", "x\tDATA\t30H\nx\tBIT\t30H\n", "main.a51(2): error: 'x' is already defined with another value"},
    {"PredefinedOtherValue", "ACC\tDATA\t0E1H\n", "main.a51(1): error: 'ACC' is already defined with another value (predefined)"},
    {"SetOfEqu", "x\tEQU\t1\nx\tSET\t2\n", "main.a51(2): error: 'x' is already defined (main.a51(1)) and cannot be SET"},
    {"RegisterAddress", "AR2\tDATA\t2\n", "main.a51(1): error: 'AR2' is a register address: USING sets it"},
    {"MissingInclude", "\tnop\n\t$INCLUDE(nothere.a51)\n", "main.a51(2): error: cannot open include file 'nothere.a51'"},
    {"DirectTooHigh", "\tmov A,100H\n", "main.a51(1): error: direct address 0100H out of range (0 to 0FFH)"},
    {"BitTooHigh", "\tsetb 100H\n", "main.a51(1): error: bit address 0100H out of range (0 to 0FFH)"},
    {"ImmediateTooHigh", "\tmov A,#100H\n", "main.a51(1): error: immediate value 0100H out of range (0 to 0FFH)"},
    {"ImmediateNegative", "\tadd A,#-1\n", "main.a51(1): error: immediate value -01H out of range (0 to 0FFH)"},
    {"DptrTooHigh", "\tmov DPTR,#10000H\n", "main.a51(1): error: immediate value 010000H out of range (0 to 0FFFFH)"},
    {"NotBitAddressable", "\tsetb 30H.1\n", "main.a51(1): error: byte 0030H is not bit-addressable"},
    {"BitNumber", "\tsetb 20H.8\n", "main.a51(1): error: bit number 8 out of range (0 to 7)"},
    {"Overlap", "\tmov A,#1\n\tORG 1\n\tnop\n", "main.a51(3): error: code at 0001H overlaps code from main.a51(1)"},
    {"UnknownInstruction", "\tfoo A\n", "main.a51(1): error: unknown instruction or directive 'foo'"},
    {"InvalidOperands", "\tmov @R0,@R1\n", "main.a51(1): error: invalid operands for 'mov'"},
    {"NoSuchIndirect", "\tmov A,@R2\n", "main.a51(1): error: bad indirect operand"},
    {"TooManyOperands", "\tcjne A,#1,2,3\n", "main.a51(1): error: too many operands"},
    {"ReservedLabel", "mov:\tnop\n", "main.a51(1): error: 'mov' is a reserved word"},
    {"ReservedInExpression", "\tmov A,#R1\n", "main.a51(1): error: 'R1' cannot be used in an expression"},
    {"DbInData", "\tDSEG\n\tDB\t1\n", "main.a51(2): error: DB belongs in code space, not in DSEG"},
    {"InstructionInXdata", "\tXSEG\n\tnop\n", "main.a51(2): error: an instruction belongs in code space, not in XSEG"},
    {"DbValue", "\tDB\t256\n", "main.a51(1): error: DB value 256 out of range (0 to 0FFH)"},
    {"OpenText", "\tDB\t'abc\n", "main.a51(1): error: text without its closing quote"},
    {"BadNumber", "\tmov A,#0FB\n", "main.a51(1): error: bad number '0FB'"},
    {"DivisionByZero", "x\tEQU\t1/0\n", "main.a51(1): error: division by zero"},
    {"NoBank4", "\tUSING\t4\n", "main.a51(1): error: register bank 4 does not exist (0 to 3)"},
    {"EquWithoutName", "\tEQU\t5\n", "main.a51(1): error: 'EQU' needs a name before it"},
    {"TrailingText", "\tnop\tA\n", "main.a51(1): error: invalid operands for 'nop'"},
    {"DataAddressTooHigh", "x\tDATA\t100H\n", "main.a51(1): error: DATA address 256 out of range (0 to 0FFH)"},
    {"DsInBseg", "\tBSEG\n\tDS\t1\n", "main.a51(2): error: DS cannot reserve bits: use DBIT in BSEG"},
    {"LayoutNeverSettles", "\tORG\tlab+1\nlab:\tnop\n", "main.a51(2): error: the layout does not settle"},
    {"IsegOverflow", "\tISEG AT 0FFH\nx:\tDS\t2\n", "main.a51(2): error: ISEG runs past 00FFH"},
    {"DsegPastDirectRam", "\tDSEG AT 7FH\nx:\tDS\t2\n", "main.a51(2): error: DSEG runs past 007FH"},
    {"BsegPastBitRam", "\tBSEG AT 7EH\nx:\tDBIT\t3\n", "main.a51(2): error: BSEG runs past 007FH"},
    {"ParenthesesTooDeep", "\tnop\n\tmov A,#((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1"
                           "))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))\n",
     "main.a51(2): error: expression nested too deeply (more than 200 levels)"},
    {"UnaryTooDeep", "x\tEQU\t" "-------------------------------------------------------------------------------------------------------"
                     "-------------------------------------------------------------------------------------------------------1\n",
     "main.a51(1): error: expression nested too deeply"},
    {"ShiftOutOfRange", "\tmov A,#1 SHL 63\n", "main.a51(1): error: value out of range (more than 32 bits)"},
    {"JumpToHugeTarget", "\tsjmp 1 SHL 63\n", "main.a51(1): error: value out of range (more than 32 bits)"},
    {"ProductOutOfRange", "\tDS 7FFFFFFFH*7FFFFFFFH*2\n", "main.a51(1): error: value out of range (more than 32 bits)"},
    {"NegatedProduct", "x\tEQU\t-(0FFFFFFFFH*0FFFFFFFFH)\n", "main.a51(1): error: value out of range (more than 32 bits)"},
};

// Fixture for the rows of kErrors; it adds nothing to the googletest base but the parameter type.
class Errors : public testing::TestWithParam<ErrorCase> {};

// A row passes if its message appears somewhere in the diagnostics, with file and line in front as
// part of the text searched for. Other messages next to it do not fail the row.
TEST_P(Errors, NameTheLine) {
  const ErrorCase& c = GetParam();
  // The sources in the table end with a newline, so END gets its own line and the line numbers in
  // the expected texts stay as written. A new row needs that newline too.
  auto p = astest::assembleText(std::string(c.source) + "\tEND\n");
  // At least one, not exactly one, because a single mistake may bring on further errors. The count
  // is checked apart from the text, so a message printed without being counted would fail.
  EXPECT_GE(p->errors, 1);
  std::string all = astest::diagText(*p);
  EXPECT_NE(all.find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot:\n" << all;
}

// The generator puts the row name into the test name, as in Table/Errors.NameTheLine/Overlap,
// which lets a single row be selected with a filter.
INSTANTIATE_TEST_SUITE_P(Table, Errors, testing::ValuesIn(kErrors),
                         [](const testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

TEST(Errors, InIncludedFileNameThatFile) {
  auto p = astest::assembleText("\tnop\n\t$INCLUDE(part.a51)\n\tEND\n", {{"part.a51", "\tnop\n\tljmp gone\n"}});
  EXPECT_NE(astest::diagText(*p).find("part.a51(2): error: undefined symbol 'gone'"), std::string::npos)
      << astest::diagText(*p);
}

// Two undefined symbols and one unknown instruction must add up to exactly 3, so neither kind of
// error may end the run or hide the other.
TEST(Errors, SeveralAreAllReported) {
  auto p = astest::assembleText("\tljmp a1\n\tljmp a2\n\tfoo\n\tEND\n");
  EXPECT_EQ(p->errors, 3) << astest::diagText(*p);
}

// The counterpart of ErrorCase: a source that must assemble, again without its END.
struct AcceptCase {
  const char* name;
  const char* source;
  // Compared for equality, so a row with 0 also proves that the source is accepted without a
  // warning.
  int warnings;
};

// Many rows mirror one in kErrors and mark where the rule stops. A name may be defined again if
// the value is the same, however it is written: P1.0 is 90H, and 1+2 equals 3. A label may be
// repeated if its address agrees, here 10H both times. SetAgain reads the old x while replacing
// it. LargestValues sits on the 32-bit bound in both directions, and ninety parentheses stay below
// the 200 levels allowed.
const AcceptCase kAccepted[] = {
    {"SameDataTwice", "_ACC\tDATA\t0E0H\n_ACC\tDATA\t000E0H\n\tmov A,_ACC\n", 0},
    {"PredefinedSameValue", "ACC\tDATA\t0E0H\nB\tDATA\t0F0H\nCY\tBIT\t0D7H\n", 0},
    {"SameBitTwice", "_led\tBIT\t090H\n_led\tBIT\tP1.0\n", 0},
    {"SameEquTwice", "x\tEQU\t3\nx\tEQU\t1+2\n", 0},
    {"LabelTwiceSameAddress", "\tORG 10H\nlab:\n\tORG 10H\nlab:\tnop\n", 0},
    {"SetAgain", "x\tSET\t1\nx\tSET\tx+1\n\tDB\tx\n", 0},
    {"OrgBackwards", "\tORG 100H\n\tnop\n\tORG 0\n\tnop\n", 0},
    {"IgnoredControl", "$NOMOD51\n\tnop\n", 1},
    {"ParenthesesNinetyDeep", "x\tEQU\t((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1"
                              "))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))\n", 0},
    {"LargestValues", "x\tEQU\t0FFFFFFFFH\ny\tEQU\t-0FFFFFFFFH\nz\tEQU\t1 SHL 31\n", 0},
};

// A fixture separate from Errors, because its parameter type is AcceptCase.
class Accepted : public testing::TestWithParam<AcceptCase> {};

// Acceptance means zero errors and the exact number of warnings, so a look-alike that is merely
// downgraded to a warning fails here too.
TEST_P(Accepted, WithoutErrors) {
  const AcceptCase& c = GetParam();
  auto p = astest::assembleText(std::string(c.source) + "\tEND\n");
  EXPECT_EQ(p->errors, 0) << astest::diagText(*p);
  EXPECT_EQ(p->warnings, c.warnings) << astest::diagText(*p);
}

INSTANTIATE_TEST_SUITE_P(Table, Accepted, testing::ValuesIn(kAccepted),
                         [](const testing::TestParamInfo<AcceptCase>& i) { return std::string(i.param.name); });

TEST(Accepted, MissingEndIsAWarning) {
  auto p = astest::assembleText("\tnop\n");
  EXPECT_EQ(p->errors, 0);
  EXPECT_NE(astest::diagText(*p).find("main.a51(1): warning: no END statement"), std::string::npos);
}

} // namespace
