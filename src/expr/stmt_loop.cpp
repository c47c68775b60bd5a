// The tests of if, while, do and for.  The grammar placed the labels and
// the jumps around the statement nodes; this code emits the test, which
// reaches its far target with a long jump behind a short conditional one.
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "front/tokens.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

int ifLabelCount = 0;

namespace {

// The assembly text of a label symbol of the current function.
value* labelOf(const symbol* label)
{
    return localLabel(label->rname[0] != '\0' ? label->rname : label->name);
}

// A condition tested as a value.  &&, || and ! are jumps of their own,
// and a comparison jumps on the result of its byte chain, unless it folds
// to a constant (which the loops report).
bool isPlain(const expr* cond)
{
    if (cond == nullptr || cond->type != EX_OP)
        return true;
    switch (cond->payload.kind) {
    case AND_OP: case OR_OP: case '!':
        return false;
    case '<': case '>': case LE_OP: case GE_OP: case EQ_OP: case NE_OP:
        return isConstantTree(cond);
    default:
        return true;
    }
}

expr* stripNot(expr* cond, bool& negated)
{
    negated = false;
    while (cond != nullptr && cond->type == EX_OP && cond->payload.kind == '!' && cond->right == nullptr) {
        curLine = cond->line;
        negated = !negated;
        cond = cond->left;
    }
    return cond;
}

void simplifyIfAllowed(expr*& cond)
{
    if (suppressDepth == 0) {
        cond = simplifyCondition(cond);
        clearSaved();
    }
}

} // namespace

void genIf(expr* node)
{
    simplifyIfAllowed(node->left);
    value* otherwise = labelOf(node->s1.sym);
    value* near = textf("_%s_if_%d", currentFunction != nullptr ? currentFunction->name : "", ifLabelCount++);
    bool negated = false;
    expr* inner = stripNot(node->left, negated);
    if (isPlain(inner))
        branchOnValue(genExpr(inner), otherwise->name, negated, near);
    else
        branchOn(node->left, otherwise->name, false, near);
    freeValueList(otherwise);
    freeValueList(genExpr(node->right));
}

void genWhile(expr* node)
{
    simplifyIfAllowed(node->left);
    value* test = labelOf(node->s1.sym);
    value* exit = labelOf(node->s2.sym);
    bool jumpBack = true;
    bool negated = false;
    expr* inner = stripNot(node->left, negated);
    if (!isPlain(inner)) {
        branchOn(node->left, exit->name, false);
    } else {
        value* v = genExpr(inner);
        if (v != nullptr && isConstant(v) && !typeIsPointer(v)) {
            const bool holds = (constValue(v) != 0) != negated;
            freeValueList(v);
            if (!holds) {
                // The loop never runs: no code at all.
                report(Msg::ZeroWhileLoop);
                dropTree(node->right);
                node->right = nullptr;
                freeValueList(test);
                freeValueList(exit);
                return;
            }
            report(Msg::InfiniteLoop);
        } else if (node->right == nullptr && v != nullptr && isBitValue(v)) {
            // An empty body: the test jumps straight back to itself.
            emit(negated ? OP_JNB : OP_JB, operandByte(v, 0), textValue(test->name));
            freeValueList(v);
            jumpBack = false;
        } else if (node->right == nullptr) {
            v = readyOperand(v);
            byteTest(v);
            freeValueList(v);
            emit(negated ? OP_JNZ : OP_JZ, textValue(exit->name));
        } else {
            branchOnValue(v, exit->name, negated);
        }
    }
    freeValueList(genExpr(node->right));
    if (jumpBack)
        emit(OP_LJMP, textValue(test->name));
    freeValueList(test);
    freeValueList(exit);
}

void genFor(expr* node)
{
    freeValueList(genExpr(node->s2.node));
    simplifyIfAllowed(node->s1.node);
    if (node->s1.node == nullptr && node->right == nullptr)
        report(Msg::InfiniteLoop);
    freeValueList(genExpr(node->s5.node));
    value* test = localLabel(node->name2);
    value* exit = localLabel(node->name3);
    if (node->s1.node != nullptr)
        branchOn(node->s1.node, exit->name, false);
    freeValueList(genExpr(node->right));
    freeValueList(genExpr(node->s4.node));
    freeValueList(genExpr(node->s3.node));
    emit(OP_JMP, test);
    freeValueList(genExpr(node->s6.node));
    freeValueList(exit);
}

} // namespace vantor
