// Constant expressions through the generation walk: value leaves, every
// operator's both-constants path, sizeof, casts of constants and joined
// strings.  Operands that are not constants are not generated yet.
#include "../symt/fixture.h"

#include <functional>

#include "front/tokens.h"
#include "mem/mem.h"

namespace vantor {
namespace {

using testing_support::CompilerState;
using testing_support::Messages;

// Trees are built by hand with op, num, leaf and newNode, walked by genExpr and read back with
// constValue. Messages pile up within one test, so a later expectation lists the earlier numbers
// too.
class ConstantExpressions : public CompilerState {
protected:
    // The value of a constant expression used as an operand (an array
    // size inside brackets, an initializer): its top node is used.
    int valueOf(expr* tree)
    {
        // markUsed has to come before the walk: for an unused top node, operators such as unary
        // minus and * report message 81 and give back their operand instead of folding.
        value* v = genExpr(markUsed(tree));
        // The tree goes first and v is read afterwards, so the value genExpr returns must not
        // belong to the tree.
        freeExpr(tree);
        return constValue(v);
    }
    // The text is the C spelling with its quotes, as in "'a'", not the bare character.
    static expr* ch(const char* text) { return leaf(charConstant(text)); }
    static expr* str(const char* text) { return leaf(stringConstant(text)); }
};

TEST_F(ConstantExpressions, EveryOperatorFolds)
{
    // Each tree is a function, so its nodes are built inside the loop after restart() and not
    // while the table is set up. Division truncates toward zero, so -7/2 is -3 and -7%2 is -1. An
    // int has two bytes, which makes sizeof(int[3]) 6, and a character constant has size 1.
    // (char)300 keeps the low byte: 300 - 256 = 44.
    const struct {
        const char* what;
        std::function<expr*()> tree;
        int value;
    } cases[] = {
        {"2*3+1", [] { return op('+', op('*', num("2"), num("3")), num("1")); }, 7},
        {"7/2", [] { return op('/', num("7"), num("2")); }, 3},
        {"-7/2", [] { return op('/', op('-', num("7")), num("2")); }, -3},
        {"-7%2", [] { return op('%', op('-', num("7")), num("2")); }, -1},
        {"10-4-3", [] { return op('-', op('-', num("10"), num("4")), num("3")); }, 3},
        {"+5", [] { return op('+', num("5")); }, 5},
        {"~0", [] { return op('~', num("0")); }, -1},
        {"!0", [] { return op('!', num("0")); }, 1},
        {"!7", [] { return op('!', num("7")); }, 0},
        {"1<<4", [] { return op(LEFT_OP, num("1"), num("4")); }, 16},
        {"0x100>>4", [] { return op(RIGHT_OP, num("0x100"), num("4")); }, 16},
        {"-1<0", [] { return op('<', op('-', num("1")), num("0")); }, 1},
        {"3>2", [] { return op('>', num("3"), num("2")); }, 1},
        {"3<=2", [] { return op(LE_OP, num("3"), num("2")); }, 0},
        {"3>=3", [] { return op(GE_OP, num("3"), num("3")); }, 1},
        {"'a'=='a'", [] { return op(EQ_OP, ch("'a'"), ch("'a'")); }, 1},
        {"1!=1", [] { return op(NE_OP, num("1"), num("1")); }, 0},
        {"12&10", [] { return op('&', num("12"), num("10")); }, 8},
        {"12^10", [] { return op('^', num("12"), num("10")); }, 6},
        {"12|10", [] { return op('|', num("12"), num("10")); }, 14},
        {"1&&0", [] { return op(AND_OP, num("1"), num("0")); }, 0},
        {"0||2", [] { return op(OR_OP, num("0"), num("2")); }, 1},
        {"(1,2)", [] { return newNode(',', clearUsed(num("1")), markUsed(num("2"))); }, 2},
        {"'\\n'+1", [] { return op('+', ch("'\\n'"), num("1")); }, 11},
        {"sizeof 1", [] { return newNode(SIZEOF, nullptr, num("1")); }, 2},
        {"sizeof 10L", [] { return newNode(SIZEOF, nullptr, num("10L")); }, 4},
        {"sizeof 'c'", [] { return newNode(SIZEOF, nullptr, ch("'c'")); }, 1},
        {"sizeof \"abc\": three bytes and the zero", [] { return newNode(SIZEOF, nullptr, str("\"abc\"")); }, 4},
        {"sizeof(int[3])", [] { return sizeofNode(chain({dcl(DCL_ARRAY, 3), spec(NOUN_INT)})); }, 6},
        {"(char)300", [] { return op(CAST, newExpr(EX_TYPE, spec(NOUN_CHAR)), num("300")); }, 44},
    };
    for (const auto& c : cases) {
        restart();
        EXPECT_EQ(valueOf(c.tree()), c.value) << c.what;
        EXPECT_EQ(messages(), Messages{}) << c.what;
        // The walk must leave valueWanted as it found it, or the next expression would be taken
        // for a used one.
        EXPECT_EQ(valueWanted, 0) << c.what;
    }
}

TEST_F(ConstantExpressions, FoldedResultsAreIntLiterals)
{
    // A char plus an unsigned constant: the result is an int, and the unsigned flag of one operand
    // carries over to it.
    value* v = genExpr(markUsed(op('+', ch("'a'"), num("1u"))));
    ASSERT_NE(v, nullptr);
    // Equal pointers mean the type chain is a lone specifier with no declarator in front.
    EXPECT_EQ(v->type, v->etype);
    EXPECT_EQ(v->etype->noun, NOUN_INT);
    EXPECT_EQ(v->etype->sclass, SC_LITERAL);
    EXPECT_NE(v->etype->sflags & isunsigned, 0);
    // Compared whole, not masked: a folded result carries no lvalue or register flag beside
    // isliteral.
    EXPECT_EQ(v->flags, isliteral);
}

TEST_F(ConstantExpressions, CastOfAConstantTakesItsTypesRange)
{
    // 300 is 0x12C; one byte keeps 0x2C, which is 44.
    value* v = genExpr(markUsed(op(CAST, newExpr(EX_TYPE, spec(NOUN_CHAR, isunsigned)), num("300"))));
    EXPECT_EQ(v->etype->noun, NOUN_CHAR);
    EXPECT_EQ(v->etype->sclass, SC_LITERAL);
    EXPECT_NE(v->etype->sflags & isunsigned, 0);
    EXPECT_EQ(typeSize(v->type), 1);
    EXPECT_EQ(constValue(v), 44);

    // The chain is kept in a variable so that the result's type can be compared with it: the cast
    // must hand out a copy, not the tree's own chain.
    link* target = chain({dcl(DCL_GPOINTER), spec(NOUN_CHAR)});
    value* p = genExpr(markUsed(op(CAST, newExpr(EX_TYPE, target), num("0x1234"))));
    // Message 89 is only a warning here: the pointer type is applied and the value 0x1234
    // survives.
    EXPECT_EQ(messages(), Messages{89});
    EXPECT_EQ(p->type->dcltype, DCL_GPOINTER);
    EXPECT_NE(p->type, target);
    EXPECT_EQ(p->etype->sclass, SC_LITERAL);
    EXPECT_EQ(constValue(p), 0x1234);

    // A cast to an aggregate is refused; a cast to bit keeps the operand.
    value* a = genExpr(markUsed(op(CAST, newExpr(EX_TYPE, chain({dcl(DCL_ARRAY, 2), spec(NOUN_INT)})), num("1"))));
    // The refused cast adds message 37 and leaves the operand with its int type, so the walk still
    // has a usable value.
    EXPECT_EQ(messages(), (Messages{89, 37}));
    EXPECT_EQ(a->etype->noun, NOUN_INT);
    value* b = genExpr(markUsed(op(CAST, newExpr(EX_TYPE, spec(NOUN_BIT)), num("1"))));
    EXPECT_EQ(b->etype->noun, NOUN_INT);
}

TEST_F(ConstantExpressions, DivisionByAFoldedZero)
{
    // The divisor is no literal zero: 2-2 folds to 0 first, so the test for zero has to look at
    // the folded operand. Both / and % then report message 82 and yield 0.
    EXPECT_EQ(valueOf(op('/', num("7"), op('-', num("2"), num("2")))), 0);
    EXPECT_EQ(valueOf(op('%', num("7"), num("0"))), 0);
    EXPECT_EQ(messages(), (Messages{82, 82}));
    EXPECT_NE(listing().find("constant value '7/0', out of range."), std::string::npos);
}

TEST_F(ConstantExpressions, OperatorsWhoseValueIsUnused)
{
    // An expression statement: its top node is not used.
    value* minus = genExpr(op('-', num("5")));
    // Without markUsed the minus is not applied: the operand 5 comes back, not -5.
    EXPECT_EQ(constValue(minus), 5);
    value* times = genExpr(op('*', num("2"), num("3")));
    // The left operand is the result, 2 and not 6; the remainder below likewise gives 7 and not 1.
    EXPECT_EQ(constValue(times), 2);
    value* rest = genExpr(op('%', num("7"), num("3")));
    EXPECT_EQ(constValue(rest), 7);
    value* compl_ = genExpr(op('~', num("1")));
    EXPECT_EQ(constValue(compl_), 1);
    // One warning for each of the four operators above, and none of them stops the walk.
    EXPECT_EQ(messages(), (Messages{81, 81, 81, 81}));
    const std::string text = listing();
    EXPECT_NE(text.find("unary +/- expression has NO side effects"), std::string::npos);
    EXPECT_NE(text.find("* expression has NO side effects"), std::string::npos);
    EXPECT_NE(text.find("% expression has NO side effects"), std::string::npos);
    EXPECT_NE(text.find("~ expression has NO side effects"), std::string::npos);
    // Operators without the test still fold.
    EXPECT_EQ(constValue(genExpr(op('/', num("8"), num("2")))), 4);
    EXPECT_EQ(constValue(genExpr(op('!', num("0")))), 1);
}

TEST_F(ConstantExpressions, OperandsOfTheWrongKind)
{
    // A string is not arithmetic.
    EXPECT_EQ(valueOf(op('*', num("2"), str("\"ab\""))), 2);
    // The refused product gives back its left operand, 2, so an enclosing expression can go on.
    // The shift and the | below do the same with 1.
    EXPECT_EQ(messages(), Messages{38});
    EXPECT_EQ(valueOf(op(LEFT_OP, num("1"), str("\"ab\""))), 1);
    EXPECT_EQ(valueOf(op('|', num("1"), str("\"ab\""))), 1);
    EXPECT_EQ(messages(), (Messages{38, 44, 46}));
    value* s = genExpr(markUsed(op('~', str("\"ab\""))));
    // With a single operand there is no other side to fall back on: the string itself comes back,
    // still an array.
    EXPECT_EQ(s->type->dcltype, DCL_ARRAY);
    EXPECT_EQ(messages(), (Messages{38, 44, 46, 29}));
    EXPECT_NE(listing().find("'unary ~': illegal operand"), std::string::npos);
}

TEST_F(ConstantExpressions, CurrentLineFollowsTheNode)
{
    // The node takes the line at which it is built, 41. Moving lineNumber to 50 before the walk
    // shows that curLine comes from the node and not from the parser's position.
    lineNumber = 41;
    expr* tree = op('+', num("1"), num("2"));
    lineNumber = 50;
    genExpr(markUsed(tree));
    EXPECT_EQ(curLine, 41);
}

TEST_F(ConstantExpressions, JoinedStrings)
{
    // Joins nest to the left, so the outer node receives an already joined string. Each piece has
    // its own closing zero, but the result counts just one: 2 + 1 + 2 + 1 = 6, not 3 + 2 + 3 = 8.
    expr* tree = newNode(STRING_CAT, newNode(STRING_CAT, str("\"ab\""), str("\"c\"")), str("\"de\""));
    value* v = genExpr(markUsed(tree));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type->dcltype, DCL_ARRAY);
    EXPECT_EQ(v->type->nelem, 6);   // five bytes and the zero
    EXPECT_STREQ(v->etype->v.v_text, "abcde");
    EXPECT_EQ(v->etype->sclass, SC_LITERAL);   // still a literal: not yet in the pool
}

TEST_F(ConstantExpressions, OperandsThatAreNotConstantsAreGenerated)
{
    // The memory maps must exist before dataMap is given to the symbol below.
    initMemory();
    symbol* x = filed("x", 0, spec(NOUN_INT));
    // No allocation runs in this test, so the assembly name and the map are filled in by hand.
    std::strcpy(x->rname, "_x");
    x->etype->map = dataMap;
    value* v = genExpr(markUsed(op('+', leaf(symbolValue(x)), num("1"))));
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->flags & isreg, 0);   // the sum is in registers
    // A non-constant array size is not a constant.
    EXPECT_EQ(constValue(v), 0);
    EXPECT_EQ(messages(), Messages{3});
    freeValueList(v);
}

// Tests of single leaves: how an identifier or a string becomes a value, and which symbol, type
// and flags that value gets.
class Leaves : public CompilerState {};

TEST_F(Leaves, RegisterVariableIsItsRegisters)
{
    symbol* r = filed("r", 1, spec(NOUN_INT));
    r->flags |= inregs;
    // An int takes two registers, so R4 is linked to R5 and the symbol points to the head of the
    // chain.
    regR4->next = regR5;
    r->regs = regR4;
    // isliteral and isderef stand for flags left by an earlier use. The leaf must clear both, or
    // the variable would be read as a constant or as an address.
    regR4->flags |= iskept | isliteral | isderef;
    value* v = genExpr(leaf(symbolValue(r)));
    // The register's own value record is returned, not a copy; the symbol and a type are attached
    // to it.
    EXPECT_EQ(v, regR4);
    EXPECT_EQ(v->sym, r);
    EXPECT_EQ(v->etype, getSpec(v->type));
    EXPECT_EQ(typeSize(v->type), 2);
    EXPECT_NE(v->flags & islval, 0);
    EXPECT_EQ(v->flags & (isliteral | isderef), 0);
    EXPECT_NE(r->flags & isref, 0);
}

// Every use of a register variable gives back what the identifier brought
// (its value and symbol) and the type copy of the use before: a function
// that names it many times does not drain the pools.
TEST_F(Leaves, UsesOfARegisterVariableGiveBackTheirRecords)
{
    symbol* r = filed("r", 1, spec(NOUN_INT));
    r->flags |= inregs;
    regR4->next = regR5;
    r->regs = regR4;
    regR4->flags |= iskept;
    // Each use makes a fresh symbol for the name, as an identifier in the source would, and the
    // walk has to resolve it to the filed r.
    auto use = [&] {
        expr* l = leaf(symbolValue(newSymbol("r", 1)));
        value* v = genExpr(l);
        freeExpr(l);
        EXPECT_EQ(v, regR4);
        freeValueList(v);   // a kept register stays
    };
    // One use runs before the counts are taken. It leaves a type copy on R4 that stays until the
    // next use replaces it, so counting from before it would look like a loss.
    use();
    const int links = linkPool.top();
    const int values = valuePool.top();
    const int symbols = symbolPool.top();
    for (int k = 0; k < 10; ++k)
        use();
    // Ten more uses leave all three pools level: each one returns as many records as it takes.
    EXPECT_EQ(linkPool.top(), links);
    EXPECT_EQ(valuePool.top(), values);
    EXPECT_EQ(symbolPool.top(), symbols);
    // The type copy of the last use is still attached to the register after its value list was
    // freed.
    EXPECT_EQ(typeSize(regR4->type), 2);
}

TEST_F(Leaves, ArrayAddressTakesAPointerType)
{
    initMemory();
    symbol* buf = filed("buf", 0, chain({dcl(DCL_ARRAY, 8), spec(NOUN_CHAR, isunsigned, SC_XDATA)}));
    buf->etype->map = xdataMap;
    symbol* table = filed("table", 0, chain({dcl(DCL_ARRAY, 4), spec(NOUN_INT, isstatic, SC_CODE)}));
    table->etype->map = constMap;
    symbol* near = filed("near", 0, chain({dcl(DCL_ARRAY, 4), spec(NOUN_CHAR)}));
    near->etype->map = dataMap;
    // The pointer kind follows the memory the array lives in: xdata gives DCL_FPOINTER, code gives
    // DCL_CPOINTER and data gives DCL_POINTER.
    const struct {
        symbol* s;
        int kind;
    } cases[] = {{buf, DCL_FPOINTER}, {table, DCL_CPOINTER}, {near, DCL_POINTER}};
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();   // the address code is not built yet
        value* p = pointerConstant(symbolValue(c.s));
        ::testing::internal::GetCapturedStderr();
        ASSERT_NE(p->type, nullptr) << c.s->name;
        EXPECT_EQ(p->type->lclass, DECLARATOR) << c.s->name;
        EXPECT_EQ(p->type->dcltype, c.kind) << c.s->name;
        // The pointer declarator leads straight to the specifier, so it takes the array
        // declarator's place and is not put in front of it.
        EXPECT_EQ(p->type->next, p->etype) << c.s->name;
        EXPECT_EQ(p->etype->noun, c.s->etype->noun) << c.s->name;
    }
}

TEST_F(Leaves, EnumerationConstantIsAConstant)
{
    // The symbol borrows the type of a literal 6, so its value sits in the type and no storage is
    // involved.
    symbol* c = filed("C", 0, intConstant("6")->type);
    value* v = genExpr(leaf(symbolValue(c)));
    EXPECT_EQ(constValue(v), 6);
    EXPECT_NE(c->flags & isref, 0);
    EXPECT_EQ(messages(), Messages{});
    // Used in a constant expression: C * 2 + 2
    EXPECT_EQ(constValue(genExpr(markUsed(op('+', op('*', leaf(symbolValue(c)), num("2")), num("2"))))), 14);
}

TEST_F(Leaves, IdentifierOfAnOuterScopeIsTheDeclaredSymbol)
{
    symbol* outer = filed("n", 0, spec(NOUN_CHAR));
    std::strcpy(outer->rname, "_n");
    symbol* use = newSymbol("n", 2);   // made for the identifier in a block
    // Read after the inner symbol is made, so the one record gained below is that symbol coming
    // back.
    const int freeSymbols = symbolPool.top();
    value* v = genExpr(leaf(symbolValue(use)));
    EXPECT_EQ(v->sym, outer);
    EXPECT_STREQ(v->name, "_n");
    EXPECT_EQ(v->etype->noun, NOUN_CHAR);
    EXPECT_EQ(v->flags, islval);
    EXPECT_EQ(symbolPool.top(), freeSymbols + 1);   // the identifier's own symbol is given back
}

TEST_F(Leaves, SameSymbolGetsItsTypeAndAssemblyName)
{
    symbol* x = filed("x", 0, spec(NOUN_INT));
    // The order matters: the value exists before the symbol has its assembly name and its unsigned
    // flag, so the walk must fetch both again from the symbol.
    expr* l = leaf(symbolValue(x));   // the value made when parsed
    std::strcpy(x->rname, "_x");      // named when allocated
    x->type->sflags |= isunsigned;
    value* v = genExpr(l);
    // The leaf's own value is updated in place, as its symbol is already the declared one.
    EXPECT_EQ(v, l->payload.leafval);
    EXPECT_STREQ(v->name, "_x");
    EXPECT_NE(v->etype->sflags & isunsigned, 0);
    // The type is a copy, so later changes to the value's type do not reach the declaration.
    EXPECT_NE(v->type, x->type);
}

TEST_F(Leaves, UndefinedIdentifier)
{
    initMemory();
    // Made but not filed, so the lookup finds nothing and the symbol has no type yet.
    symbol* u = newSymbol("nowhere", 1);
    value* v = genExpr(leaf(symbolValue(u)));
    EXPECT_EQ(messages(), Messages{21});
    EXPECT_NE(listing().find("Undefined identifier 'nowhere'"), std::string::npos);
    // After message 21 the symbol is completed as an int in data memory with an assembly name, so
    // code that follows its type and map can carry on.
    ASSERT_NE(u->type, nullptr);
    EXPECT_EQ(u->type, u->etype);
    EXPECT_EQ(u->type->noun, NOUN_INT);
    EXPECT_EQ(u->type->map, dataMap);
    EXPECT_EQ(v->sym, u);
    EXPECT_EQ(v->etype->map, dataMap);
    EXPECT_STREQ(v->name, "_nowhere");
    // A variable is not a constant where one is expected.
    EXPECT_EQ(constValue(v), 0);
    EXPECT_EQ(messages(), (Messages{21, 3}));
}

TEST_F(Leaves, MemberNamesAreNotLookedUp)
{
    // A variable of the same name is filed as a decoy: a lookup would find it and give the member
    // a type.
    filed("field", 0, spec(NOUN_INT));
    symbol* m = newSymbol("field", 0);
    m->flags |= ismember;
    value* name = symbolValue(m);
    // The value comes back untouched, with no type and no reference mark.
    EXPECT_EQ(leafValue(name), name);
    EXPECT_EQ(name->type, nullptr);
    EXPECT_EQ(m->flags & isref, 0);
}

TEST_F(Leaves, StringLiteralGoesIntoThePool)
{
    initMemory();
    // A lone string leaf is moved to code memory and named, whereas the joined strings above stay
    // literals.
    value* s = genExpr(leaf(stringConstant("\"hi\"")));
    EXPECT_EQ(std::string(s->name).substr(0, 5), "_str_");
    EXPECT_EQ(s->etype->sclass, SC_CODE);
    EXPECT_EQ(s->etype->map, constMap);
    value* t = genExpr(leaf(stringConstant("\"hi\"")));
    EXPECT_STRNE(s->name, t->name);   // every use its own entry
    // Inside sizeof nothing is filed.
    ++suppressDepth;
    // The string still gets a name while suppressDepth is raised, but the name is not used up: the
    // next filed string, w, receives the same one.
    value* u = genExpr(leaf(stringConstant("\"hi\"")));
    --suppressDepth;
    value* w = genExpr(leaf(stringConstant("\"hi\"")));
    EXPECT_STREQ(u->name, w->name);
}

} // namespace
} // namespace vantor
