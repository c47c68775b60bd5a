// Comparisons of a bit with the literals 0 and 1 in conditions, rewritten
// as a plain test of the bit (or of its negation), which jb and jnb make
// in one instruction.
#include "driver/diag.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "front/tokens.h"
#include "val/val.h"

namespace vantor {

namespace {

bool isComparison(int kind)
{
    return kind == '<' || kind == '>' || kind == LE_OP || kind == GE_OP || kind == EQ_OP || kind == NE_OP;
}

expr* leafOf(value* v, int line)
{
    expr* leaf = newExpr(EX_VALUE, v);
    leaf->line = line;
    return leaf;
}

// What the comparison of a bit with k (0 or 1) becomes: 'b' the bit, '!'
// its negation, '1' the constant true, 'w' always the same result (a
// warning), ' ' unchanged.
char rewriteOf(int kind, unsigned k)
{
    switch (kind) {
    case '<': return k == 0 ? 'w' : '!';
    case '>': return k == 0 ? 'b' : 'w';
    case LE_OP: return k == 0 ? ' ' : '1';
    case GE_OP: return k == 0 ? 'w' : 'b';
    case EQ_OP: return k == 0 ? '!' : 'b';
    default: return k == 0 ? 'b' : '!';
    }
}

} // namespace

expr* simplifyCondition(expr* t)
{
    if (t == nullptr || t->type != EX_OP)
        return t;
    const int kind = t->payload.kind;
    if (!isComparison(kind)) {
        // Only the operands of &&, || and ! are conditions themselves.
        if (kind == AND_OP || kind == OR_OP || (kind == '!' && t->right == nullptr)) {
            t->left = simplifyCondition(t->left);
            t->right = simplifyCondition(t->right);
        }
        return t;
    }
    // A bit can only be named by an identifier.
    if (t->left == nullptr || t->left->type != EX_VALUE)
        return t;
    expr* leftCopy = copyExpr(t->left);
    expr* rightCopy = copyExpr(t->right);
    ++suppressDepth;
    value* left = genExpr(t->left);
    value* right = genExpr(t->right);
    freeExpr(t->left);
    freeExpr(t->right);
    t->left = t->right = nullptr;
    char rewrite = ' ';
    if (isBitValue(left) && isConstant(right)) {
        const auto k = static_cast<unsigned>(constValue(right));
        rewrite = k > 1 ? 'w' : rewriteOf(kind, k);
    }
    --suppressDepth;
    if (rewrite == ' ' || rewrite == 'w') {
        freeValueList(left);
        freeValueList(right);
        t->left = leftCopy;
        t->right = rightCopy;
        if (rewrite == 'w')
            report(Msg::ConstantComparison);
        return t;
    }
    dropTree(leftCopy);
    dropTree(rightCopy);
    expr* result = nullptr;
    if (rewrite == '1') {
        freeValueList(left);
        result = leafOf(right, t->line);
    } else {
        freeValueList(right);
        result = leafOf(left, t->line);
        if (rewrite == '!') {
            result = newNode('!', result, nullptr);
            result->line = t->line;
        }
    }
    freeExpr(t);
    return markUsed(result);
}

} // namespace vantor
