// Literals, constant folding and the integer of a constant.
#include "../symt/fixture.h"

#include <climits>
#include <cstdint>
#include <functional>

#include "front/tokens.h"

namespace vantor {
namespace {

using testing_support::CompilerState;
using testing_support::Messages;

// Checks how the text of a literal becomes a typed constant value and how constants fold into new
// ones. intConstant, charConstant and stringConstant build values whose literal specifier holds
// the number or the text, and constValue reads a number back. The two-operand folds and
// concatStrings use up their operands and return a value of their own, while the unary folds
// change theirs in place. Diagnostics gather in messages() and listing(), so an exact expected
// list depends on what ran earlier in the same state.
class Constants : public CompilerState {};

TEST_F(Constants, IntegerLiterals)
{
    const struct {
        const char* text;
        // The number is kept whole even when it is out of range: 65536 stays 65536 and does not
        // wrap to 0.
        int number;
        // A plain decimal does not turn unsigned by itself, so 40000 is out of range, while
        // 0x9C40, the same number, becomes unsigned and fits.
        int flags;
        bool outOfRange;
    } cases[] = {
        {"40000", 40000, 0, true},
        {"32767", 32767, 0, false},
        {"0x9C40", 40000, isunsigned, false},
        {"0XffFF", 65535, isunsigned, false},
        {"077", 63, 0, false},
        // An int holds them: ints, as in C.
        {"0x7FFF", 32767, 0, false},
        {"0x10", 16, 0, false},
        {"0x8000", 32768, isunsigned, false},
        // Hexadecimal and octal literals are judged by their value.
        {"0x10000", 65536, isunsigned, true},
        {"040000", 16384, 0, false},
        {"0100000", 32768, isunsigned, false},
        {"0177777", 65535, isunsigned, false},
        {"0200000", 65536, isunsigned, true},
        {"0", 0, 0, false},
        {"10L", 10, islong, false},
        {"10u", 10, isunsigned, false},
        // an unsigned decimal fits 16 bits
        {"48000u", 48000, isunsigned, false},
        {"65535U", 65535, isunsigned, false},
        {"65536u", 65536, isunsigned, true},
        {"70000UL", 70000, isunsigned | islong, true},
        {"-1", -1, 0, false},   // made from a folded number's text
    };
    for (const auto& c : cases) {
        // Messages pile up, so without a restart the 82 from "40000" would still be there when
        // "32767" expects none.
        restart();
        value* v = intConstant(c.text);
        EXPECT_EQ(v->flags, isliteral) << c.text;
        // An integer constant has a type of one link, with no declarator ahead of the specifier,
        // so type and etype must be the same pointer.
        EXPECT_EQ(v->type, v->etype) << c.text;
        EXPECT_EQ(specOf(v)->lclass, SPECIFIER) << c.text;
        EXPECT_EQ(specOf(v)->noun, NOUN_INT) << c.text;
        EXPECT_EQ(specOf(v)->sclass, SC_LITERAL) << c.text;
        EXPECT_EQ(specOf(v)->v.v_int, c.number) << c.text;
        EXPECT_EQ(specOf(v)->sflags, c.flags) << c.text;
        EXPECT_EQ(v->name[0], '\0') << c.text;
        EXPECT_EQ(messages(), c.outOfRange ? Messages{82} : Messages{}) << c.text;
        EXPECT_EQ(constValue(v), c.number) << c.text;
        // The warning quotes the literal as written, suffix included, such as '65536u', and not
        // the number read from it.
        if (c.outOfRange) {
            EXPECT_NE(listing().find("constant value '" + std::string(c.text) + "', out of range."),
                      std::string::npos);
        }
    }
}

TEST_F(Constants, CharacterLiterals)
{
    const struct {
        const char* text;
        // Digits after a backslash are octal only if the first is 0: '\012' is 10, but '\12' gives
        // the character '1', which is 49. In the same way '\q' is a plain q and '\377' is the
        // character '3'.
        int code;
    } cases[] = {
        {"'a'", 97},     {"'\\n'", 10},   {"'\\0'", 0},   {"'\\x41'", 65},  {"'\\12'", 49},
        {"'\\012'", 10}, {"'\\''", 39},   {"'\\\"'", 34}, {"'\\\\'", 92},  {"'\\?'", 63},
        {"'\\a'", 7},    {"'\\b'", 8},    {"'\\f'", 12},  {"'\\r'", 13},   {"'\\t'", 9},
        {"'\\v'", 11},   {"'\\q'", 'q'},  {"'\\xff'", -1}, {"'\\377'", '3'},
    };
    for (const auto& c : cases) {
        value* v = charConstant(c.text);
        EXPECT_EQ(specOf(v)->noun, NOUN_CHAR) << c.text;
        EXPECT_EQ(specOf(v)->sclass, SC_LITERAL) << c.text;
        EXPECT_EQ(constValue(v), c.code) << c.text;
    }
    // An octal escape begins with 0; a code above 127 reads as a signed char.
    EXPECT_EQ(constValue(charConstant("'\\0377'")), -1);
    // The cast keeps the expectation the same on hosts where plain char is unsigned: byte E9H must
    // read as 233 - 256 = -23.
    EXPECT_EQ(constValue(charConstant("'\xe9'")), static_cast<signed char>('\xe9'));
}

TEST_F(Constants, StringLiterals)
{
    value* abc = stringConstant("\"abc\"");
    ASSERT_NE(abc->type, nullptr);
    EXPECT_EQ(abc->type->lclass, DECLARATOR);
    EXPECT_EQ(abc->type->dcltype, DCL_ARRAY);
    EXPECT_EQ(abc->type->nelem, 4);   // three bytes and the zero
    // The array declarator comes first in the chain and the char specifier follows it; etype
    // points at that specifier.
    EXPECT_EQ(abc->etype, abc->type->next);
    EXPECT_EQ(abc->etype->noun, NOUN_CHAR);
    EXPECT_EQ(abc->etype->sclass, SC_LITERAL);
    EXPECT_STREQ(abc->etype->v.v_text, "abc");
    EXPECT_EQ(abc->flags, isliteral);

    // An escaped quote keeps its backslash; other escapes stay as written.
    value* quoted = stringConstant("\"a\\\"b\\n\"");
    // The stored text has six characters that stand for four bytes, so nelem cannot be taken from
    // the length of the text.
    EXPECT_STREQ(quoted->etype->v.v_text, "a\\\"b\\n");
    EXPECT_EQ(quoted->type->nelem, 5);   // a, ", b, newline, zero

    value* joined = concatStrings(stringConstant("\"abc\""), stringConstant("\"defg\""));
    // Only one closing zero survives the join: 4 + 5 - 1 = 8.
    EXPECT_EQ(joined->type->nelem, 8);
    EXPECT_STREQ(joined->etype->v.v_text, "abcdefg");
    EXPECT_EQ(joined->etype->sclass, SC_LITERAL);
    // This join uses up joined as well, so from here on only three may be read.
    value* three = concatStrings(joined, stringConstant("\"\\\"\""));
    EXPECT_STREQ(three->etype->v.v_text, "abcdefg\\\"");
    EXPECT_EQ(three->type->nelem, 9);
    // Each literal's escapes end with it: "\x4" "1" is 04H and '1'.
    value* hex = concatStrings(stringConstant("\"\\x4\""), stringConstant("\"1\""));
    // Put end to end, the two texts would read \x41, the single character 'A'. Spelling the first
    // byte in octal as \004 keeps the 1 apart, so two bytes and the zero make 3.
    EXPECT_STREQ(hex->etype->v.v_text, "\\0041");
    EXPECT_EQ(hex->type->nelem, 3);
}

TEST_F(Constants, JoiningReleasesItsParts)
{
    value* a = stringConstant("\"x\"");
    value* b = stringConstant("\"y\"");
    // Both counts are taken after the two strings exist, so they measure the join alone.
    const int freeValues = valuePool.top();
    const int freeLinks = linkPool.top();
    concatStrings(a, b);
    // Two values go back to the pool and one is taken for the result, a net gain of one.
    EXPECT_EQ(valuePool.top(), freeValues + 1);
    // Each string type has two links, array and char: four go back and two are taken.
    EXPECT_EQ(linkPool.top(), freeLinks + 2);
}

TEST_F(Constants, VariableWhereAConstantIsExpected)
{
    symbol* x = declared("x", 0, spec(NOUN_INT));
    // A variable yields 0 along with message 3; the message is what tells this 0 from a real zero
    // constant.
    EXPECT_EQ(constValue(symbolValue(x)), 0);
    EXPECT_EQ(messages(), Messages{3});
    EXPECT_EQ(constValue(nullptr), 0);
    EXPECT_EQ(messages(), (Messages{3, 3}));
}

// A literal of any number, also a negative one, as folding sees it.
value* literal(int number, bool isUnsigned = false)
{
    // Starting from 0 and overwriting the number sidesteps the range check on literals, so an
    // operand such as INT32_MIN raises no message 82. The signedness still comes from the text,
    // "0u" or "0".
    value* v = intConstant(isUnsigned ? "0u" : "0");
    v->etype->v.v_int = number;
    return v;
}

TEST_F(Constants, Folding)
{
    using Fold = std::function<value*(value*, value*)>;
    const Fold mul = foldMul, div = foldDiv, mod = foldMod, add = foldAdd, sub = foldSub;
    auto shl = [](value* a, value* b) { return foldShift(a, b, Shift::Left); };
    auto shr = [](value* a, value* b) { return foldShift(a, b, Shift::Right); };
    // op is captured by value because the returned function is called after cmp has returned.
    auto cmp = [](int op) { return [op](value* a, value* b) { return foldCompare(a, b, op); }; };
    auto bits = [](int op) { return [op](value* a, value* b) { return foldBitwise(a, b, op); }; };
    auto logic = [](int op) { return [op](value* a, value* b) { return foldLogical(a, b, op); }; };
    const struct {
        const char* what;
        Fold fold;
        int a;
        // One unsigned operand makes the whole operation unsigned: -7 / 2u is taken as 4294967289
        // / 2 = 2147483644.
        bool ua;
        int b;
        bool ub;
        // Arithmetic wraps at 32 bits, so 65536 * 65536 is 0, but shifts work on 16: an unsigned
        // -1 counts as FFFFH, and shifting it right by 4 gives 0FFFH. An operator that the fold
        // does not handle gives 0.
        int result;
    } cases[] = {
        {"7 / 2", div, 7, false, 2, false, 3},
        {"7 / 3", div, 7, false, 3, false, 2},
        {"7 % 3", mod, 7, false, 3, false, 1},
        {"-7 / 2, signed", div, -7, false, 2, false, -3},
        {"-7 % 2, signed", mod, -7, false, 2, false, -1},
        {"-7 / 2u, unsigned", div, -7, false, 2, true, 2147483644},
        {"-7 % 2u, unsigned", mod, -7, false, 2, true, 1},
        {"INT_MIN / -1 wraps", div, INT32_MIN, false, -1, false, INT32_MIN},
        {"INT_MIN % -1", mod, INT32_MIN, false, -1, false, 0},
        {"6 * 7", mul, 6, false, 7, false, 42},
        {"65536 * 65536 wraps", mul, 65536, false, 65536, false, 0},
        {"-3 * 5", mul, -3, false, 5, false, -15},
        {"2 + 3", add, 2, false, 3, false, 5},
        {"INT_MAX + 1 wraps", add, INT32_MAX, false, 1, false, INT32_MIN},
        {"2 - 3", sub, 2, false, 3, false, -1},
        // Shifts fold on 16-bit ints.
        {"1 << 33 leaves nothing of a 16-bit int", shl, 1, false, 33, false, 0},
        {"1 << 15", shl, 1, false, 15, false, 0x8000},
        {"-1 >> 28 keeps the sign", shr, -1, false, 28, false, -1},
        {"-16 >> 2 is -4", shr, -16, false, 2, false, -4},
        {"~0u >> 4 shifts zeros into 16 bits", shr, -1, true, 4, false, 0x0FFF},
        {"256 >> 4", shr, 256, false, 4, false, 16},
        {"-1 < 0, signed", cmp('<'), -1, false, 0, false, 1},
        {"-1 > 0, signed", cmp('>'), -1, false, 0, false, 0},
        {"-1 <= 0", cmp(LE_OP), -1, false, 0, false, 1},
        {"-1 >= 0", cmp(GE_OP), -1, false, 0, false, 0},
        {"-1 < 0u, unsigned", cmp('<'), -1, false, 0, true, 0},
        {"-1 > 0u, unsigned", cmp('>'), -1, false, 0, true, 1},
        {"3 <= 3", cmp(LE_OP), 3, false, 3, false, 1},
        {"3 >= 4", cmp(GE_OP), 3, false, 4, false, 0},
        {"5 == 5", cmp(EQ_OP), 5, false, 5, false, 1},
        {"5 != 5", cmp(NE_OP), 5, false, 5, false, 0},
        {"-1 == 0xFFFFFFFFu", cmp(EQ_OP), -1, false, -1, true, 1},
        {"other relation", cmp('+'), 1, false, 2, false, 0},
        {"12 & 10", bits('&'), 12, false, 10, false, 8},
        {"12 ^ 10", bits('^'), 12, false, 10, false, 6},
        {"12 | 10", bits('|'), 12, false, 10, false, 14},
        {"other bitwise", bits('+'), 12, false, 10, false, 0},
        {"2 && 0", logic(AND_OP), 2, false, 0, false, 0},
        {"2 && -1", logic(AND_OP), 2, false, -1, false, 1},
        {"0 || 0", logic(OR_OP), 0, false, 0, false, 0},
        {"0 || 7", logic(OR_OP), 0, false, 7, false, 1},
        {"other logical", logic('&'), 1, false, 1, false, 0},
    };
    for (const auto& c : cases) {
        // Folding releases its operands, so every case needs a fresh pair.
        value* result = c.fold(literal(c.a, c.ua), literal(c.b, c.ub));
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(constValue(result), c.result) << c.what;
        EXPECT_EQ(result->type, result->etype) << c.what;
        EXPECT_EQ(result->etype->noun, NOUN_INT) << c.what;
        EXPECT_EQ(result->etype->sclass, SC_LITERAL) << c.what;
        // The flag follows the operands even for comparisons: -1 > 0u gives an unsigned 1.
        EXPECT_EQ(result->etype->sflags, c.ua || c.ub ? isunsigned : 0) << c.what;
        EXPECT_EQ(result->flags, isliteral) << c.what;
    }
    // Wrapping, oversized shift counts and unhandled operators must all pass without a message.
    EXPECT_EQ(messages(), Messages{});
}

TEST_F(Constants, FoldingReleasesBothOperands)
{
    value* a = literal(1);
    value* b = literal(2);
    const int freeValues = valuePool.top();
    foldAdd(a, b);
    // Both operands go back and the result takes one record, so a and b must not be used after the
    // fold.
    EXPECT_EQ(valuePool.top(), freeValues + 1);
}

TEST_F(Constants, LongOperandsFoldToPlainInts)
{
    value* result = foldAdd(intConstant("1L"), intConstant("2"));
    // The islong of 1L is dropped, which leaves the sum a two-byte int.
    EXPECT_EQ(result->etype->sflags & islong, 0);
    EXPECT_EQ(typeSize(result->type), 2);
}

TEST_F(Constants, DivisionByZeroGivesZeroAndAWarning)
{
    EXPECT_EQ(constValue(foldDiv(literal(7), literal(0))), 0);
    EXPECT_EQ(constValue(foldMod(literal(-7), literal(0))), 0);
    EXPECT_EQ(constValue(foldDiv(literal(-7, true), literal(0))), 0);
    EXPECT_EQ(messages(), (Messages{82, 82, 82}));
    const std::string text = listing();
    EXPECT_NE(text.find("constant value '7/0', out of range."), std::string::npos);
    EXPECT_NE(text.find("constant value '-7%0', out of range."), std::string::npos);
    // The dividend is printed as the operation sees it: an unsigned -7 is 4294967296 - 7 =
    // 4294967289.
    EXPECT_NE(text.find("constant value '4294967289/0', out of range."), std::string::npos);
    EXPECT_EQ(errorCount, 0);   // a warning: the compilation goes on
}

TEST_F(Constants, UnaryFoldsChangeTheLiteralInPlace)
{
    value* v = literal(5);
    // The same record comes back, so v stays usable here, unlike an operand of foldAdd.
    EXPECT_EQ(negConst(v), v);
    EXPECT_EQ(constValue(v), -5);
    // 2147483648 does not fit in a signed 32-bit int, so the negation wraps back to INT32_MIN.
    EXPECT_EQ(constValue(negConst(literal(INT32_MIN))), INT32_MIN);
    EXPECT_EQ(constValue(complConst(literal(0))), -1);
    // The complement covers 32 bits and gives -16, not the 16-bit pattern FFF0H.
    EXPECT_EQ(constValue(complConst(literal(0x0F))), ~0x0F);
    EXPECT_EQ(constValue(notConst(literal(0))), 1);
    EXPECT_EQ(constValue(notConst(literal(7))), 0);
    EXPECT_EQ(constValue(notConst(literal(-1))), 0);
}

} // namespace
} // namespace vantor
