// Expressions: number forms, operators and their precedence, character
// constants, $ and byte.bit, each checked through "x EQU expression".
#include "as_test_util.h"

#include <gtest/gtest.h>

namespace {

// The expression is pasted behind EQU as it stands. The value is signed, since results such as
// 7-10 = -3 stay negative.
struct ExprCase {
  const char* expr;
  int64_t value;
};

// Comparisons give 0FFFFH for true, and NOT works on 16 bits, so NOT 0FFFEH is 1. Some rows exist
// to pin precedence: 1 SHL 2+1 is 4 + 1 = 5 and not 8, and 1 OR 2 AND 6 is 1 OR 2 = 3, where
// strict left-to-right order would give 2. For byte.bit, (20H+1).3 is 1*8 + 3 = 11.
const ExprCase kCases[] = {
    {"42", 42}, {"42D", 42}, {"0042", 42}, {"0FFH", 255}, {"0ffh", 255}, {"1010B", 10},
    {"17O", 15}, {"17Q", 15}, {"0E0H", 0xE0},
    {"'A'", 65}, {"'\\n'", 10}, {"'\\x41'", 0x41}, {"'\\101'", 65}, {"''''", 39}, {"'AB'", 0x4142},
    {"1+2*3", 7}, {"(1+2)*3", 9}, {"10/3", 3}, {"10 MOD 3", 1}, {"10 mod 3", 1}, {"7-10", -3}, {"-5+2", -3},
    {"1 SHL 4", 16}, {"100H SHR 4", 16}, {"1 SHL 2+1", 5}, // SHL binds as tightly as *
    {"0F0H AND 3CH", 0x30}, {"0F0H OR 0FH", 0xFF}, {"0FFH XOR 0AAH", 0x55},
    {"NOT 0", 0xFFFF}, {"NOT 0FFFEH", 1}, {"NOT 1 AND 0FFH", 0xFE}, {"1 OR 2 AND 6", 3},
    {"LOW(1234H)", 0x34}, {"HIGH(1234H)", 0x12}, {"HIGH 1234H", 0x12}, {"LOW 1234H+1", 0x35},
    {"HIGH(-1)", 0xFF},
    {"3 EQ 3", 0xFFFF}, {"3 NE 3", 0}, {"2 LT 3", 0xFFFF}, {"2 > 3", 0}, {"3 >= 3", 0xFFFF}, {"4 <> 3", 0xFFFF},
    {"ACC", 0xE0}, {"ACC.7", 0xE7}, {"P1.0", 0x90}, {"20H.0", 0}, {"2FH.7", 0x7F}, {"(20H+1).3", 11},
    {"CY", 0xD7}, {"EA", 0xAF}, {"TH2", 0xCD}, {"SBUF", 0x99},
    {"$", 0x123}, {"$+2", 0x125},
    {"later+1", 0x201},
};

class Expressions : public testing::TestWithParam<ExprCase> {};

TEST_P(Expressions, HaveTheirValue) {
  const ExprCase& c = GetParam();
  // The two ORG lines fix the values the table relies on: $ is 123H at the EQU, and later is 200H,
  // defined after its use so that later+1 tests a forward reference.
  auto p = astest::assembleText(std::string("\tORG\t123H\nx\tEQU\t") + c.expr +
                                "\n\tORG\t200H\nlater:\tnop\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << c.expr << "\n" << astest::diagText(*p);
  EXPECT_EQ(astest::symbolValue(*p, "x"), c.value) << c.expr;
}

INSTANTIATE_TEST_SUITE_P(Table, Expressions, testing::ValuesIn(kCases));

// Three symbols that differ only in case must stay apart; if they were folded together, the second
// EQU would be a conflicting definition.
TEST(Expressions, SymbolsAreCaseSensitiveWordsAreNot) {
  auto p = astest::assembleText("abc\tEQU\t1\nABC\tequ\t2\nAbc\tEqu\tabc+ABC mod 5\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << astest::diagText(*p);
  EXPECT_EQ(astest::symbolValue(*p, "abc"), 1);
  EXPECT_EQ(astest::symbolValue(*p, "ABC"), 2);
  EXPECT_EQ(astest::symbolValue(*p, "Abc"), 3);
}

// The + ends the name, so ?SORG?0+1 is 5 + 1 = 6.
TEST(Expressions, QuestionMarksAndUnderscoresInNames) {
  auto p = astest::assembleText("?SORG?0\tEQU\t5\n__main_RET\tEQU\t?SORG?0+1\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << astest::diagText(*p);
  EXPECT_EQ(astest::symbolValue(*p, "__main_RET"), 6);
}

} // namespace
