// Tree nodes: construction, release, deep copy, the used marks and the
// constructors for sizeof, blocks, labels, case and default.
#include "../symt/fixture.h"

#include "front/tokens.h"
#include "mem/mem.h"

namespace vantor {
namespace {

using testing_support::CompilerState;
using testing_support::Messages;

// The tests build nodes by hand instead of parsing source, and set globals such as lineNumber and
// blockLevel themselves where a constructor reads them.
class Trees : public CompilerState {};

TEST_F(Trees, NodesCarryLineLevelAndChildren)
{
    // Both globals are set before any node is built, because newNode stamps their current values
    // into the node.
    lineNumber = 12;
    blockLevel = 2;
    expr* l = num("1");
    expr* r = num("2");
    expr* n = newNode('+', l, r);
    EXPECT_EQ(n->type, EX_OP);
    EXPECT_EQ(n->payload.kind, '+');
    EXPECT_EQ(n->left, l);
    EXPECT_EQ(n->right, r);
    EXPECT_EQ(n->line, 12);
    EXPECT_EQ(n->level, 2);
    EXPECT_EQ(n->used, 0);
    EXPECT_EQ(l->type, EX_VALUE);
    link* t = spec(NOUN_CHAR);
    expr* type = newExpr(EX_TYPE, t);
    EXPECT_EQ(type->payload.lnk, t);
    EXPECT_EQ(type->left, nullptr);
}

TEST_F(Trees, ReleaseGivesEveryNodeBack)
{
    const int free = exprPool.top();
    expr* tree = op('=', num("1"), op('+', num("2"), op('-', num("3"))));
    // The pool's top falls by one for each node taken. The tree has six: the three operators and
    // the three constants, the minus having a single operand.
    EXPECT_EQ(exprPool.top(), free - 6);
    freeExpr(tree);
    EXPECT_EQ(exprPool.top(), free);
    // Releasing a null tree must be harmless, since operands and statement parts may be absent.
    freeExpr(nullptr);
    EXPECT_EQ(exprPool.top(), free);
}

TEST_F(Trees, UsedMarks)
{
    expr* inner = newNode('+', markUsed(num("1")), markUsed(num("2")));
    expr* outer = markUsed(newNode(',', markUsed(inner), num("3")));
    EXPECT_EQ(outer->used, 1);
    // Clearing works downwards from the given node: inner and both its operands lose the mark,
    // while outer, which contains inner, keeps it. Both functions return their argument, so calls
    // can be nested in a constructor's arguments.
    EXPECT_EQ(clearUsed(inner), inner);
    EXPECT_EQ(inner->used, 0);
    EXPECT_EQ(inner->left->used, 0);
    EXPECT_EQ(inner->right->used, 0);
    EXPECT_EQ(outer->used, 1);
    EXPECT_EQ(markUsed(nullptr), nullptr);
    EXPECT_EQ(clearUsed(nullptr), nullptr);
}

TEST_F(Trees, DeepCopy)
{
    symbol* x = filed("x", 0, spec(NOUN_INT));
    expr* cast = newNode(CAST, newExpr(EX_TYPE, spec(NOUN_CHAR)), markUsed(leaf(symbolValue(x))));
    expr* tree = markUsed(newNode('+', markUsed(cast), markUsed(num("3"))));
    // The line is written into the node itself, without going through lineNumber, so the copy has
    // to take it from the original node.
    tree->line = 7;
    expr* copy = copyExpr(tree);
    EXPECT_NE(copy, tree);
    EXPECT_EQ(copy->payload.kind, '+');
    EXPECT_EQ(copy->used, 1);
    EXPECT_EQ(copy->line, 7);
    EXPECT_NE(copy->right, tree->right);
    // The copy goes below the nodes: values, type chains and symbols are duplicated too, so
    // changing them in one tree leaves the other alone. A copied leaf therefore cannot be
    // recognised by comparing its symbol pointer with the original symbol.
    EXPECT_NE(copy->right->payload.leafval, tree->right->payload.leafval);
    EXPECT_EQ(constValue(copy->right->payload.leafval), 3);
    expr* typeLeaf = copy->left->left;
    EXPECT_EQ(typeLeaf->type, EX_TYPE);
    EXPECT_NE(typeLeaf->payload.lnk, cast->left->payload.lnk);
    EXPECT_EQ(typeLeaf->payload.lnk->noun, NOUN_CHAR);
    value* xv = copy->left->right->payload.leafval;
    EXPECT_STREQ(xv->name, "_x");
    EXPECT_NE(xv->sym, x);
    EXPECT_EQ(copyExpr(nullptr), nullptr);
}

TEST_F(Trees, CopyOfStatementFields)
{
    // What the fields s1 to s4 hold depends on the kind of node: trees for a loop, a symbol for an
    // if or a block, values and numbers for a switch. The copy has to choose by kind. s2 is left
    // unset here and must stay null in the copy.
    expr* loop = newNode(FOR, num("0"), nullptr);
    loop->s1.node = num("1");
    loop->s3.node = num("2");
    loop->s4.node = labelNode(newSymbol("_forcont_0", 1), nullptr);
    std::strcpy(loop->name1, "_forcont_0");
    std::strcpy(loop->name2, "_fortest_0");
    std::strcpy(loop->name3, "_forbrk_0");
    expr* copy = copyExpr(loop);
    EXPECT_NE(copy->s1.node, loop->s1.node);
    EXPECT_EQ(constValue(copy->s1.node->payload.leafval), 1);
    EXPECT_EQ(copy->s2.node, nullptr);
    EXPECT_EQ(constValue(copy->s3.node->payload.leafval), 2);
    EXPECT_EQ(copy->s4.node->payload.kind, LABEL);
    EXPECT_STREQ(copy->name1, "_forcont_0");
    EXPECT_STREQ(copy->name2, "_fortest_0");
    EXPECT_STREQ(copy->name3, "_forbrk_0");

    expr* test = newNode(IF, num("1"), nullptr);
    test->s1.sym = newSymbol("_else_0", 1);
    EXPECT_NE(copyExpr(test)->s1.sym, test->s1.sym);
    EXPECT_STREQ(copyExpr(test)->s1.sym->name, "_else_0");

    expr* sw = newNode(SWITCH, num("1"), nullptr);
    sw->s1.val = intConstant("4");
    sw->s1.val->next = intConstant("5");
    sw->s2.num = 1;
    sw->s3.num = 9;
    expr* swCopy = copyExpr(sw);
    EXPECT_EQ(constValue(swCopy->s1.val), 4);
    EXPECT_EQ(swCopy->s1.val->next, nullptr);   // the first case value only
    EXPECT_EQ(swCopy->s2.num, 1);
    EXPECT_EQ(swCopy->s3.num, 9);

    expr* block = blockNode(declared("a", 1, spec(NOUN_INT)), nullptr);
    expr* blockCopy = copyExpr(block);
    EXPECT_NE(blockCopy->s1.sym, block->s1.sym);
    EXPECT_STREQ(blockCopy->s1.sym->name, "a");
}

TEST_F(Trees, SizeofTypeName)
{
    // Three ints of two bytes each give 6. The array of four pointers below gives 12, three bytes
    // for each pointer, whatever they point to. A missing type gives 0 rather than a null node.
    expr* n = sizeofNode(chain({dcl(DCL_ARRAY, 3), spec(NOUN_INT)}));
    EXPECT_EQ(n->type, EX_VALUE);
    EXPECT_EQ(constValue(n->payload.leafval), 6);
    EXPECT_EQ(n->payload.leafval->etype->sclass, SC_LITERAL);
    EXPECT_EQ(constValue(sizeofNode(chain({dcl(DCL_ARRAY, 4), dcl(DCL_GPOINTER), spec(NOUN_CHAR)}))->payload.leafval), 12);
    EXPECT_EQ(constValue(sizeofNode(nullptr)->payload.leafval), 0);
}

TEST_F(Trees, BlockIsOneLevelDeeper)
{
    // The node must get level 2 although blockLevel is 1, which matches the level of the
    // declarations it holds. These hang on s1, the statements on the right child.
    blockLevel = 1;
    symbol* decls = declared("i", 2, spec(NOUN_INT));
    expr* body = num("1");
    expr* b = blockNode(decls, body);
    EXPECT_EQ(b->payload.kind, BLOCK);
    EXPECT_EQ(b->level, 2);
    EXPECT_EQ(b->s1.sym, decls);
    EXPECT_EQ(b->right, body);
    EXPECT_EQ(b->left, nullptr);
}

TEST_F(Trees, Labels)
{
    lineNumber = 30;
    symbol* here = newSymbol("here", 1);
    expr* stmt = num("1");
    expr* n = labelNode(here, stmt);
    EXPECT_EQ(n->payload.kind, LABEL);
    EXPECT_EQ(n->line, 0);
    EXPECT_EQ(n->right, stmt);
    EXPECT_EQ(n->left->payload.leafval->sym, here);
    EXPECT_EQ(hashFind(labelTable, nullptr, "here"), here);
    // The same label again: reported, and the node is still built.
    expr* again = labelNode(newSymbol("here", 1), nullptr);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(messages(), Messages{57});
    EXPECT_NE(listing().find("Label name redefined 'here'"), std::string::npos);
    // A label named like a variable of the same level gets its own symbol.
    symbol* variable = filed("count", 1, spec(NOUN_INT));
    // The name arrives here as the variable's own symbol. Using that symbol for the label would
    // mix the two up, so labelNode must make a new one with the same name.
    expr* named = labelNode(variable, nullptr);
    EXPECT_NE(named->left->payload.leafval->sym, variable);
    EXPECT_STREQ(named->left->payload.leafval->sym->name, "count");
}

TEST_F(Trees, CaseAndDefaultLabels)
{
    expr* sw = newNode(SWITCH, num("0"), nullptr);
    // The number in s3 becomes part of each label name, so value 5 gives _case_3_5 here and
    // _case_4_5 in switch 4. Equal case values in different switches therefore do not clash.
    sw->s3.num = 3;
    expr* c5 = caseNode(sw, num("5"), num("1"));
    ASSERT_NE(c5, nullptr);
    EXPECT_EQ(c5->payload.kind, LABEL);
    EXPECT_EQ(c5->line, 0);
    EXPECT_STREQ(c5->left->payload.leafval->sym->name, "_case_3_5");
    EXPECT_EQ(c5->left->payload.leafval->sym->level, 0);
    // The case value may be an expression as long as it folds to a constant: 1 - 3 is -2. Each
    // accepted value is added to the end of the switch's list, leaving 5 and then -2.
    expr* cneg = caseNode(sw, op('-', num("1"), num("3")), nullptr);
    ASSERT_NE(cneg, nullptr);
    // A '-' cannot stand in an assembler symbol: the sign is written 'm'.
    EXPECT_STREQ(cneg->left->payload.leafval->sym->name, "_case_3_m2");
    ASSERT_NE(sw->s1.val, nullptr);
    EXPECT_EQ(constValue(sw->s1.val), 5);
    EXPECT_EQ(constValue(sw->s1.val->next), -2);
    EXPECT_EQ(sw->s1.val->next->next, nullptr);

    // Another switch with the same value gets another label.
    expr* other = newNode(SWITCH, num("0"), nullptr);
    other->s3.num = 4;
    EXPECT_STREQ(caseNode(other, num("5"), nullptr)->left->payload.leafval->sym->name, "_case_4_5");

    expr* d = defaultNode(sw, num("2"));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->left->payload.leafval->sym->name, "_default_3");
    // Only the low byte of s2 is compared, where defaultNode has recorded that the switch has a
    // default.
    EXPECT_EQ(sw->s2.num & 0xFF, 1);
    EXPECT_EQ(messages(), Messages{});
}

TEST_F(Trees, CaseOutsideSwitchOrNotConstant)
{
    const int free = exprPool.top();
    // The two calls take five nodes between them: the case value, the three of 1 + 2, and the
    // default's statement. All must return to the pool, although the caller gets only null back.
    EXPECT_EQ(caseNode(nullptr, num("1"), op('+', num("1"), num("2"))), nullptr);
    EXPECT_EQ(defaultNode(nullptr, num("1")), nullptr);
    EXPECT_EQ(messages(), (Messages{62, 62}));
    EXPECT_EQ(exprPool.top(), free);   // the dropped statements are given back

    expr* sw = newNode(SWITCH, num("0"), nullptr);
    symbol* x = filed("x", 0, spec(NOUN_INT));
    // A variable has no value at compile time, so the case is refused with 63 and nothing is added
    // to the list. The two earlier messages are still in the record.
    EXPECT_EQ(caseNode(sw, leaf(symbolValue(x)), num("1")), nullptr);
    EXPECT_EQ(messages(), (Messages{62, 62, 63}));
    EXPECT_EQ(sw->s1.val, nullptr);
}

TEST_F(Trees, FunctionNodeFilesANewFunction)
{
    initMemory();
    symbol* f = declared("main", 0, chain({dcl(DCL_FUNCTION), spec(NOUN_INT)}));
    expr* body = blockNode(nullptr, nullptr);
    expr* n = functionNode(f, body);
    EXPECT_EQ(n->payload.kind, FUNCTION);
    EXPECT_EQ(n->right, body);
    // The symbol was only declared, not entered in the table, so finding it by name shows that
    // functionNode entered it.
    EXPECT_EQ(hashFind(symbolTable, nullptr, "main"), f);
    EXPECT_EQ(currentFunction, f);
    value* fv = n->left->payload.leafval;
    EXPECT_EQ(fv->sym, f);
    EXPECT_NE(fv->flags & isliteral, 0);   // a function is an address
}

TEST_F(Trees, FunctionNodeUsesTheDeclaredSymbol)
{
    initMemory();
    symbol* declaredOne = filed("f", 0, chain({dcl(DCL_FUNCTION), spec(NOUN_VOID)}));
    symbol* definition = declared("f", 0, chain({dcl(DCL_FUNCTION), spec(NOUN_VOID)}));
    expr* n = functionNode(definition, nullptr);
    // The definition brings a second symbol with the same name and type. The one already in the
    // table must win, so that calls made through the earlier declaration and the function's own
    // code refer to the same symbol.
    EXPECT_EQ(currentFunction, declaredOne);
    EXPECT_EQ(n->left->payload.leafval->sym, declaredOne);
}

} // namespace
} // namespace vantor
