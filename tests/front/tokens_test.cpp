// Token sequences, token values and the block level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "front/front.h"
#include "front/scan.h"
#include "front/tokens.h"
#include "scan_fixture.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {
namespace {

// One case of the parameterized test: an input and the complete token list it must give.
struct Sequence {
    std::string text;
    std::vector<std::pair<int, std::string>> tokens;   // kind and text
};

// GoogleTest finds this by argument-dependent lookup and shows the input text for a parameter, so
// it has to stay in the namespace of Sequence.
void PrintTo(const Sequence& s, std::ostream* os)
{
    *os << '"' << s.text << '"';
}

class Sequences : public ScannerTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(Sequences, ScanAsTheLongestMatchOfTheEarliestRule)
{
    const std::vector<Token> tokens = scan(GetParam().text);
    // Reduces the tokens to kind and text, as the cases say nothing of lines or columns. Comparing
    // whole vectors also catches a missing or an extra token at the end.
    std::vector<std::pair<int, std::string>> seen;
    for (const Token& token : tokens)
        seen.emplace_back(token.kind, token.text);
    EXPECT_EQ(seen, GetParam().tokens);
}

// The cases sit where two readings compete. In "x+++y" the longest match takes "++" first and
// leaves a single "+". "interrupt1" is one identifier because it is longer than the keyword. "0x"
// without a hex digit falls back to the constant 0 and the identifier x, and "..." has no token of
// its own, so it gives three dots.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Sequences,
    ::testing::Values(
        Sequence{"interrupt1", {{IDENTIFIER, "interrupt1"}}},
        Sequence{"interrupt 1", {{INTERRUPT, "interrupt"}, {CONSTANT, "1"}}},
        Sequence{"_near _data", {{PTR_DATA, "_near"}, {PTR_DATA, "_data"}}},
        Sequence{"x+++y", {{IDENTIFIER, "x"}, {INC_OP, "++"}, {'+', "+"}, {IDENTIFIER, "y"}}},
        Sequence{"...", {{'.', "."}, {'.', "."}, {'.', "."}}},
        Sequence{"0x", {{CONSTANT, "0"}, {IDENTIFIER, "x"}}},
        Sequence{"0 00 09 0x1fUL 12lu", {{CONSTANT, "0"}, {CONSTANT, "00"}, {CONSTANT, "09"},
                                        {CONSTANT, "0x1fUL"}, {CONSTANT, "12lu"}}},
        Sequence{"'a' '\\'' '\n'", {{CONSTANT, "'a'"}, {CONSTANT, "'\\''"}, {CONSTANT, "'\n'"}}},
        Sequence{"a>>=b<<=c|=d", {{IDENTIFIER, "a"}, {RIGHT_ASSIGN, ">>="}, {IDENTIFIER, "b"},
                                  {LEFT_ASSIGN, "<<="}, {IDENTIFIER, "c"}, {OR_ASSIGN, "|="},
                                  {IDENTIFIER, "d"}}},
        Sequence{"->&&||<=>===!=<<>>--",
                 {{PTR_OP, "->"}, {AND_OP, "&&"}, {OR_OP, "||"}, {LE_OP, "<="}, {GE_OP, ">="},
                  {EQ_OP, "=="}, {NE_OP, "!="}, {LEFT_OP, "<<"}, {RIGHT_OP, ">>"}, {DEC_OP, "--"}}},
        Sequence{";{},:=()[].&!~-+*/%<>^?|",
                 {{';', ";"}, {'{', "{"}, {'}', "}"}, {',', ","}, {':', ":"}, {'=', "="},
                  {'(', "("}, {')', ")"}, {'[', "["}, {']', "]"}, {'.', "."}, {'&', "&"},
                  {'!', "!"}, {'~', "~"}, {'-', "-"}, {'+', "+"}, {'*', "*"}, {'/', "/"},
                  {'%', "%"}, {'<', "<"}, {'>', ">"}, {'^', "^"}, {'?', "?"}, {'|', "|"}}},
        // Stray characters and a "#" inside a line are skipped.
        Sequence{"a $@`\\ # b 'c", {{IDENTIFIER, "a"}, {IDENTIFIER, "b"}, {IDENTIFIER, "c"}}},
        Sequence{"\"a\\\"b\" \"\"", {{STRING_LITERAL, "\"a\\\"b\""}, {STRING_LITERAL, "\"\""}}}));

// Every keyword of the token table, in table order.
TEST_F(ScannerTest, KeywordsHaveTheirOwnTokens)
{
    const std::string text =
        "sizeof typedef extern static auto register code interrupt sfr at sbit reentrant using "
        "xdata data idata _lib char short int long signed unsigned float double const volatile "
        "void bit struct union enum far _xdata _code _generic _data _near case default if else "
        "switch while do for goto continue break return";
    // Must stay in step with the words above, position by position. PTR_DATA stands twice because
    // _data and _near share that token.
    const std::vector<int> expected = {
        SIZEOF, TYPEDEF, EXTERN, STATIC, AUTO, REGISTER, CODE, INTERRUPT, SFR, AT,
        SBIT, REENTRANT, USING, XDATA, DATA, IDATA, LIB, CHAR, SHORT, INT,
        LONG, SIGNED, UNSIGNED, FLOAT, DOUBLE, CONST, VOLATILE, VOID, BIT, STRUCT,
        UNION, ENUM, FAR, PTR_XDATA, PTR_CODE, PTR_GENERIC, PTR_DATA, PTR_DATA, CASE, DEFAULT,
        IF, ELSE, SWITCH, WHILE, DO, FOR, GOTO, CONTINUE, BREAK, RETURN};
    EXPECT_EQ(expected.size(), 50u);
    EXPECT_EQ(kinds(scan(text)), expected);
    // Pins the numbers themselves, since a comparison by name would still pass if the whole
    // numbering moved.
    EXPECT_EQ(SIZEOF, 261);
    EXPECT_EQ(RETURN, 333);
}

TEST_F(ScannerTest, CompoundAssignmentsCarryTheirOwnNumber)
{
    start("*= /= %= += -= <<= >>= &= ^= |=");
    for (int expected : {MUL_ASSIGN, DIV_ASSIGN, MOD_ASSIGN, ADD_ASSIGN, SUB_ASSIGN,
                         LEFT_ASSIGN, RIGHT_ASSIGN, AND_ASSIGN, XOR_ASSIGN, OR_ASSIGN}) {
        // Cleared before each scan, so the number found afterwards must have been stored by that
        // very call.
        semanticValue.num = 0;
        EXPECT_EQ(scanToken(), expected);
        EXPECT_EQ(semanticValue.num, expected);
    }
}

TEST_F(ScannerTest, OtherTokensLeaveTheValueAlone)
{
    start("+ ( sizeof");
    // An arbitrary marker that has to survive an operator, a punctuator and a keyword.
    semanticValue.num = 1234;
    for (int expected : {int{'+'}, int{'('}, int{SIZEOF}}) {
        EXPECT_EQ(scanToken(), expected);
        EXPECT_EQ(semanticValue.num, 1234);
    }
}

TEST_F(ScannerTest, IntegerAndCharacterLiteralsCarryALiteralValue)
{
    start("077 0x1F 40000 'A' '\\n'");
    // By base: 077 is 7*8+7 = 63 and 0x1F is 16+15 = 31. The last literal reaches the scanner as a
    // backslash and an n, and its escape becomes 10.
    const int expected[] = {63, 31, 40000, 65, 10};
    const int nouns[] = {NOUN_INT, NOUN_INT, NOUN_INT, NOUN_CHAR, NOUN_CHAR};
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(scanToken(), CONSTANT);
        const value* v = semanticValue.val;
        // An assertion that ends the test here, because the lines below dereference the pointer.
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->flags & isliteral);
        EXPECT_EQ(v->etype->sclass, SC_LITERAL);
        EXPECT_EQ(v->etype->noun, nouns[i]);
        EXPECT_EQ(v->etype->v.v_int, expected[i]) << i;
    }
    // 40000 is out of the int range: message 82 from the conversion.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("WARNING( 82)"), std::string::npos);
}

TEST_F(ScannerTest, StringLiteralCarriesAStringValueAndMayHoldANewline)
{
    start("\"ab\ncd\" x");
    ASSERT_EQ(scanToken(), STRING_LITERAL);
    const value* v = semanticValue.val;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type->dcltype, DCL_ARRAY);
    // The bytes are a, b, newline, c and d, so 5+1 = 6.
    EXPECT_EQ(v->type->nelem, 6);   // five bytes and the zero
    EXPECT_STREQ(v->etype->v.v_text, "ab\ncd");
    // The newline inside the literal ends line 1 for the tracker.
    EXPECT_EQ(lineNumber, 2);
    // Only the part up to the newline is a complete line, so one slot is filled, and it starts
    // with the opening quote.
    EXPECT_EQ(echoCount, 1);
    EXPECT_STREQ(echoSlots[0].text, "\"ab\n");
    EXPECT_EQ(scanToken(), IDENTIFIER);
    EXPECT_EQ(lineNumber, 2);
    // Counted from the newline inside the literal: c, d and the closing quote reach 3, the blank 4
    // and x 5.
    EXPECT_EQ(column, 5);
}

// A floating literal is an error (no floating point) and stands for the
// int 0, so that every CONSTANT carries a value.
TEST_F(ScannerTest, FloatingLiteralsAreReportedAndTakenAsZero)
{
    // One text for each shape: a plain fraction, an exponent without a point, no digits before the
    // point, none after it, and a signed exponent with a suffix.
    for (const char* text : {"1.5", "1e3", ".5f", "2.", "6.02E+23L"}) {
        start(text);
        // Reset in each round, so that the count checked below belongs to this text alone.
        errorCount = 0;
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(scanToken(), CONSTANT) << text;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(currentTokenText(), text);
        ASSERT_NE(semanticValue.val, nullptr);
        EXPECT_EQ(semanticValue.val->etype->noun, NOUN_INT);
        EXPECT_EQ(semanticValue.val->etype->v.v_int, 0);
        EXPECT_NE(err.find("floating point not supported"), std::string::npos) << err;
        EXPECT_NE(err.find(text), std::string::npos) << err;
        EXPECT_EQ(errorCount, 1);
        // Nothing of the literal, such as its suffix, may be left over as a further token.
        EXPECT_EQ(scanToken(), 0);
    }
    // start resets the tracker but keeps the same listing file, so the message of the first round
    // can still be read after the last.
    EXPECT_NE(listingText().find("floating point not supported, '1.5' taken as 0"), std::string::npos);
}

TEST_F(ScannerTest, BracesCountTheBlockLevel)
{
    start("{ { } { x");
    // The level is read after each brace, so an opening brace already counts itself and a closing
    // one no longer does: 1, 2, back to 1, then 2.
    const int levels[] = {1, 2, 1, 2};
    for (int level : levels) {
        scanToken();
        EXPECT_EQ(blockLevel, level);
    }
    EXPECT_EQ(scanToken(), IDENTIFIER);
    EXPECT_EQ(blockLevel, 2);
}

TEST_F(ScannerTest, TypedefNamesAreTypeNamesWhateverTheLevel)
{
    // The two names are entered at levels 0 and 2, while the text below uses inner at levels 1 and
    // 0. Both uses must still give TYPE_NAME. The word bytes checks that a name merely beginning
    // with a typedef name stays an identifier.
    symbol* byte = newSymbol("byte", 0);
    hashInsert(typedefTable, byte, byte->name, 0);
    symbol* inner = newSymbol("inner", 2);
    hashInsert(typedefTable, inner, inner->name, 2);
    start("byte bytes { inner } inner");
    EXPECT_EQ(scanToken(), TYPE_NAME);
    EXPECT_STREQ(semanticValue.text, "byte");
    EXPECT_EQ(scanToken(), IDENTIFIER);
    EXPECT_STREQ(semanticValue.text, "bytes");
    EXPECT_EQ(scanToken(), '{');
    EXPECT_EQ(scanToken(), TYPE_NAME);
    EXPECT_EQ(scanToken(), '}');
    EXPECT_EQ(scanToken(), TYPE_NAME);
    // Once the name leaves the table it is an identifier again.
    hashDeleteLevel(typedefTable, 1);
    // Deleting with level 1 took out inner, entered at level 2, and left byte at level 0.
    start("inner byte");
    EXPECT_EQ(scanToken(), IDENTIFIER);
    EXPECT_EQ(scanToken(), TYPE_NAME);
}

// Names keep their first 32 characters: two identifiers that differ only
// after that are the same name, in the token and in the tables.
TEST_F(ScannerTest, LongIdentifiersKeepTheirFirst32Characters)
{
    const std::string head(32, 'n');
    const std::string longName = head + std::string(68, 'a');   // 100 characters
    symbol* s = newSymbol(longName, 0);
    hashInsert(typedefTable, s, longName, 0);
    // The second name has 32+40 = 72 characters and shares only its first 32 with the typedef,
    // which is enough to match it. The third has 31, one short, and must not match.
    start(longName + " " + head + std::string(40, 'b') + " " + head.substr(1));
    EXPECT_EQ(scanToken(), TYPE_NAME);
    EXPECT_EQ(semanticValue.text, head);
    // Only the semantic value is cut; the token text keeps all 100 characters.
    EXPECT_EQ(currentTokenText(), longName);
    EXPECT_EQ(scanToken(), TYPE_NAME);
    EXPECT_EQ(semanticValue.text, head);
    EXPECT_EQ(scanToken(), IDENTIFIER);
    EXPECT_EQ(semanticValue.text, head.substr(1));
    // The column counts the characters scanned, not the shortened names: 100+1+72+1+31 = 205.
    EXPECT_EQ(column, 100 + 1 + 72 + 1 + 31);
}

// Two tabs and a five-character token end in column 21; the caret of a
// syntax error stands there, under the last character of the token.
TEST_F(ScannerTest, TabsMoveTheColumnToTheNextMultipleOfEight)
{
    start("\t\tabcde");
    EXPECT_EQ(scanToken(), IDENTIFIER);
    EXPECT_EQ(column, 21);
    ::testing::internal::CaptureStderr();
    reportSyntaxError("syntax error");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(sourceName) + "(1): syntax error: token -> abcde\n");
    // Twenty blanks put the caret in column 21, the column checked above.
    EXPECT_EQ(listingText(), "\n" + std::string(20, ' ') + "^\n" + std::string(9, ' ') +
                                 "syntax error : token -> abcde\n");
    // Here tabs start from uneven columns: ab ends in 2, the tab moves to 8 and c stands in 9. The
    // next two tabs move to 16 and 24, so d stands in 25.
    const std::vector<Token> tokens = scan("ab\tc\t\td");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].column, 2);
    EXPECT_EQ(tokens[1].column, 9);
    EXPECT_EQ(tokens[2].column, 25);
}

TEST_F(ScannerTest, EndOfInputRunsTheHookOnceAndKeepsReturningZero)
{
    // The second line has no newline, so it is never complete and stays out of the code text
    // checked below.
    start("a\nb");
    EXPECT_EQ(scanToken(), IDENTIFIER);
    EXPECT_EQ(scanToken(), IDENTIFIER);
    EXPECT_EQ(scanToken(), 0);
    EXPECT_EQ(currentTokenText(), "");
    // The hook flushed the one complete line into the code space, then
    // wrote the layout.
    EXPECT_EQ(codeText(), ";a\n");
    EXPECT_EQ(layoutCalls, 1);
    // Zero shows the order inside the hook: the pending line was flushed before the layout writer
    // ran.
    EXPECT_EQ(echoPendingAtLayout, 0);
    // Leaves a fresh line pending, so that a second run of the hook would show in the echo count
    // and the code text.
    trackText("later\n");
    EXPECT_EQ(scanToken(), 0);
    EXPECT_EQ(layoutCalls, 1);
    EXPECT_EQ(echoCount, 1);   // no second flush
    EXPECT_EQ(codeText(), ";a\n");
}

} // namespace
} // namespace vantor
