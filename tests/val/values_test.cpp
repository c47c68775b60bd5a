// Values made from symbols, text and other values; list reversal;
// initializer lists.
#include "../symt/fixture.h"

#include <string>

namespace vantor {
namespace {

using testing_support::CompilerState;
using testing_support::Messages;

// Checks the values that stand for operands: how symbolValue and textValue make them, how
// copyValue duplicates them and how lists of them are reversed. A value made from a symbol gets
// its own copy of the type chain, so changing one leaves the other alone. The second half builds
// initializer lists as trees of braces and expressions, then reads, evaluates and copies them.
class Values : public CompilerState {};

TEST_F(Values, SymbolValues)
{
    const struct {
        const char* what;
        link* type;
        const char* rname;
        // An array, a function and an enumeration constant stand for something fixed and become
        // literals; the others, even one without a type, are lvalues.
        int flags;
        // A symbol without an rname gets its own name with an underscore in front, so v becomes
        // _v; an rname that is set is taken unchanged.
        const char* name;
    } cases[] = {
        {"int variable", spec(NOUN_INT), "", islval, "_v"},
        {"allocated variable", spec(NOUN_CHAR), "_main_1_v", islval, "_main_1_v"},
        {"array", chain({dcl(DCL_ARRAY, 4), spec(NOUN_CHAR)}), "_v", isliteral, "_v"},
        {"function", chain({dcl(DCL_FUNCTION), spec(NOUN_INT)}), "", isliteral, "_v"},
        {"enumeration constant", spec(NOUN_INT, 0, SC_LITERAL), "", isliteral, "_v"},
        {"pointer", chain({dcl(DCL_POINTER), spec(NOUN_INT)}), "", islval, "_v"},
        {"no type", nullptr, "", islval, "_v"},
    };
    for (const auto& c : cases) {
        symbol* s = declared("v", 0, c.type);
        std::strcpy(s->rname, c.rname);
        value* v = symbolValue(s);
        EXPECT_EQ(v->sym, s) << c.what;
        EXPECT_EQ(v->flags, c.flags) << c.what;
        EXPECT_STREQ(v->name, c.name) << c.what;
        if (c.type != nullptr) {
            // The chain must be a separate copy that still compares equal, so that edits to the
            // value's type do not reach the symbol.
            EXPECT_NE(v->type, s->type) << c.what;
            EXPECT_EQ(compareTypes(v->type, s->type), 1) << c.what;
            EXPECT_EQ(v->etype, getSpec(v->type)) << c.what;
        } else {
            EXPECT_EQ(v->type, nullptr) << c.what;
        }
    }
    EXPECT_EQ(symbolValue(nullptr), nullptr);
}

TEST_F(Values, TextValues)
{
    value* v = textValue("#0");
    EXPECT_STREQ(v->name, "#0");
    EXPECT_EQ(v->flags, istext);
    EXPECT_EQ(v->type, nullptr);
    // A text longer than the field is cut, never written past it.
    const std::string longText(400, 'z');
    value* cut = textValue(longText);
    // One byte of the field is kept for the closing zero.
    EXPECT_EQ(std::string(cut->name), longText.substr(0, kValueNameSize - 1));
}

TEST_F(Values, OperandNamesGrowWithinTheirField)
{
    // Nested member offsets grow a name by "(%s + %d)" each time.
    value* v = textValue("_outer_structure_with_a_long_name");
    for (int depth = 0; depth < 40; ++depth) {
        // The name is both the target and an argument, so formatName has to cope with the overlap.
        // Without cutting, the 33 characters would grow to 303 in these 40 rounds.
        formatName(v->name, kValueNameSize, "(%s + %d)", v->name, depth);
        ASSERT_LT(std::strlen(v->name), static_cast<std::size_t>(kValueNameSize)) << depth;
    }
    // Cutting takes the tail, so the newest opening parentheses at the front survive.
    EXPECT_EQ(std::string(v->name).substr(0, 5), "(((((");
}

TEST_F(Values, Copies)
{
    symbol* s = declared("x", 1, spec(NOUN_INT));
    std::strcpy(s->rname, "_x");
    value* v = symbolValue(s);
    // These two flags are set only to show that the copy drops them and keeps islval.
    v->flags |= istext | isderef;
    value* copy = copyValue(v);
    EXPECT_STREQ(copy->name, "_x");
    EXPECT_NE(copy->type, v->type);
    EXPECT_EQ(compareTypes(copy->type, v->type), 1);
    EXPECT_EQ(copy->etype, getSpec(copy->type));
    EXPECT_EQ(copy->flags, islval);
    ASSERT_NE(copy->sym, nullptr);
    // The symbol is duplicated too: the copy has one of its own with the same name.
    EXPECT_NE(copy->sym, s);
    EXPECT_STREQ(copy->sym->name, "x");
    value* bare = copyValue(textValue("A"));
    EXPECT_EQ(bare->sym, nullptr);
    EXPECT_EQ(bare->type, nullptr);
    EXPECT_EQ(bare->flags, 0);
    EXPECT_EQ(copyValue(nullptr), nullptr);
}

TEST_F(Values, Reversal)
{
    value* a = textValue("a");
    value* b = textValue("b");
    value* c = textValue("c");
    a->next = b;
    b->next = c;
    a->type = a->etype = spec(NOUN_INT);
    // The type sits on the head of the list, so it must move from a to the new head c. Clearing it
    // on a leaves the chain with a single holder.
    value* first = reverseWithType(a);
    EXPECT_EQ(first, c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_NE(c->type, nullptr);
    EXPECT_EQ(c->etype->noun, NOUN_INT);
    EXPECT_EQ(a->type, nullptr);
    EXPECT_EQ(a->etype, nullptr);
    // The plain reversal is checked for its links alone: c, b, a turns back into a, b, c.
    EXPECT_EQ(reverseValueList(c), a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(reverseValueList(nullptr), nullptr);
    EXPECT_EQ(reverseWithType(nullptr), nullptr);
}

class Initializers : public CompilerState {
protected:
    initList* node(const char* number) { return newInitList(INIT_NODE, markUsed(num(number))); }
    // A braced list of elements given in source order, built the way the
    // grammar builds it: newest first, then reversed.
    initList* braces(std::initializer_list<initList*> elements)
    {
        initList* newestFirst = nullptr;
        for (initList* e : elements) {
            // Linking overwrites next, so an element can belong to only one list. Given 1, 2 the
            // loop leaves 2, 1, and the reversal below restores the source order.
            e->next = newestFirst;
            newestFirst = e;
        }
        return newInitList(INIT_DEEP, reverseInitList(newestFirst));
    }
};

TEST_F(Initializers, FirstExpressionOfNestedLists)
{
    initList* list = braces({braces({node("4"), node("5")}), node("6")});
    EXPECT_EQ(initValue(list), 4);
    EXPECT_EQ(initValue(list->init.deep->next), 6);
    // For {{4, 5}, 6} the search goes down through both braces to the expression of 4.
    EXPECT_EQ(initFirstExpr(list), list->init.deep->init.deep->init.node);
    // 300 does not fit in a byte and must come back uncut.
    EXPECT_EQ(initValue(node("300")), 300);
    EXPECT_EQ(initFirstExpr(nullptr), nullptr);
    EXPECT_EQ(messages(), Messages{});
}

TEST_F(Initializers, ValueIsGeneratedFromTheTree)
{
    initList* sum = newInitList(INIT_NODE, markUsed(op('+', num("2"), op('*', num("3"), num("4")))));
    // The tree is evaluated as 2 + (3 * 4) = 14.
    EXPECT_EQ(initValue(sum), 14);
    symbol* x = filed("x", 0, spec(NOUN_INT));
    // A variable cannot be an initializer's constant: the result is 0 with message 3, as with
    // constValue.
    EXPECT_EQ(initValue(newInitList(INIT_NODE, markUsed(leaf(symbolValue(x))))), 0);
    EXPECT_EQ(messages(), Messages{3});
}

TEST_F(Initializers, ReversalAndDeepCopy)
{
    initList* list = braces({node("1"), braces({node("2"), node("3")}), node("4")});
    initList* copy = copyInitList(list);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, list);
    EXPECT_EQ(copy->ikind, INIT_DEEP);
    initList* first = copy->init.deep;
    EXPECT_NE(first, list->init.deep);
    EXPECT_NE(first->init.node, list->init.deep->init.node);
    // The copy must be separate at every level checked here: list element, expression node and the
    // value in its leaf.
    EXPECT_NE(first->init.node->payload.leafval, list->init.deep->init.node->payload.leafval);
    EXPECT_EQ(first->next->ikind, INIT_DEEP);
    // The order is kept: the second element is still {2, 3}, whose first value is 2.
    EXPECT_EQ(initValue(first->next), 2);
    EXPECT_EQ(initValue(first->next->next), 4);
    EXPECT_EQ(first->next->next->next, nullptr);
    EXPECT_EQ(copyInitList(nullptr), nullptr);
}

} // namespace
} // namespace vantor
