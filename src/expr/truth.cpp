// What the comparisons, the logical operators and the statements share:
// expression labels, bit operands read as bytes, and testing a value for
// non-zero.
#include <cstdio>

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

namespace {

} // namespace

SavedListAside::SavedListAside() : held_{}
{
    // Pushing is refused inside: the live temporaries are pushed here, on
    // every path, so that the construct finds every register it can have.
    while (kTempCount - busyTempCount() < kRoomInside && spillTemps() != 0) {
    }
    while (count_ < kCapacity && !savedListEmpty())
        held_[count_++] = popSaved();
}

SavedListAside::~SavedListAside()
{
    // Whatever the construct left on the list goes after the older entries.
    value* later[kCapacity] = {};
    int laterCount = 0;
    while (laterCount < kCapacity && !savedListEmpty())
        later[laterCount++] = popSaved();
    for (int i = 0; i < count_; ++i) {
        if ((held_[i]->flags & (istmp | issaved)) == (istmp | issaved))
            pushSaved(held_[i]);
    }
    for (int i = 0; i < laterCount; ++i)
        pushSaved(later[i]);
}

value* expressionLabel()
{
    char text[kValueNameSize];
    newExprLabel(text, sizeof text);
    return textValue(text);
}

value* statementLabel()
{
    char text[kValueNameSize];
    newExprLabel(text, sizeof text);
    return textf("_%s", text);
}

bool isBitValue(const value* v)
{
    const link* spec = specOf(v);
    // A bit already read into a register (0 or 1) keeps its type but is a
    // byte now.
    return spec != nullptr && spec->lclass == SPECIFIER && (spec->noun == NOUN_BIT || spec->noun == NOUN_SBIT)
           && (mapFlags(v) & bitsp) != 0 && (v->flags & isreg) == 0;
}

value* bitAsByte(value* v)
{
    value* t = loadBit(v);
    link* spec = specOf(t);
    if (spec != nullptr) {
        spec->noun = NOUN_CHAR;
        spec->sflags |= isunsigned;
        spec->map = nullptr;
        spec->bitwidth = 0;
    }
    return t;
}

value* readyOperand(value* v)
{
    if (v == nullptr)
        return nullptr;
    if (typeStartsWith(v, DCL_ARRAY))
        return pointerConstant(v);
    if (isBitValue(v))
        return bitAsByte(v);
    if (!isDirectValue(v))
        return prepareOperand(v);
    return v;
}

int testedBytes(const value* v)
{
    // A generic pointer is null when its address is, whatever its
    // memory-type byte.
    if (typeStartsWith(v, DCL_GPOINTER))
        return 2;
    return valueSize(v);
}

void byteTest(value* v)
{
    const int n = testedBytes(v);
    emit(OP_MOV, regA, operandByte(v, 0));
    for (int i = 1; i < n; ++i)
        emit(OP_ORL, regA, operandByte(v, i));
}

namespace {

// The jump to `target` when the value's truth is `when`, through a short
// jump over a long one, so that the target may lie anywhere.
Jump jumpOnValue(value* v, const char* target, bool when, value* near, bool logical)
{
    if (v == nullptr) {
        freeValueList(near);
        return Jump::Never;
    }
    if (logical && (typeStartsWith(v, DCL_ARRAY) || typeIsStruct(v))) {
        report(Msg::InvalidLogicalOperand);
        freeValueList(v);
        freeValueList(near);
        return Jump::Never;
    }
    if (isConstant(v) && !typeIsPointer(v)) {
        const bool truth = constValue(v) != 0;
        freeValueList(v);
        freeValueList(near);
        if (truth != when)
            return Jump::Never;
        emit(OP_LJMP, textValue(target));
        return Jump::Always;
    }
    value* skip = near != nullptr ? near : statementLabel();
    if (isBitValue(v)) {
        emit(when ? OP_JNB : OP_JB, operandByte(v, 0), textValue(skip->name));
    } else {
        v = readyOperand(v);
        byteTest(v);
        emit(when ? OP_JZ : OP_JNZ, textValue(skip->name));
    }
    freeValueList(v);
    emit(OP_LJMP, textValue(target));
    emit(OP_LABEL, skip);
    return Jump::Maybe;
}

bool isLogical(const expr* n, int kind)
{
    return n != nullptr && n->type == EX_OP && n->payload.kind == kind;
}

bool isComparison(const expr* n)
{
    if (n == nullptr || n->type != EX_OP)
        return false;
    const int kind = n->payload.kind;
    return kind == '<' || kind == '>' || kind == LE_OP || kind == GE_OP || kind == EQ_OP || kind == NE_OP;
}

bool isNot(const expr* n)
{
    return isLogical(n, '!') && n->right == nullptr;
}

Jump branchTree(expr* cond, const char* target, bool when, value* near, bool logical)
{
    if (isNot(cond)) {
        curLine = cond->line;
        return branchTree(cond->left, target, !when, near, logical);
    }
    if (isLogical(cond, AND_OP) || isLogical(cond, OR_OP)) {
        curLine = cond->line;
        freeValueList(near);
        const bool isAnd = cond->payload.kind == AND_OP;
        if (when != isAnd) {
            // A false operand of && (a true one of ||) decides at once:
            // both jump to the target.
            const Jump first = branchTree(cond->left, target, when, nullptr, true);
            if (first == Jump::Always)
                return Jump::Always;
            const Jump second = branchTree(cond->right, target, when, nullptr, true);
            if (first == Jump::Never || second == Jump::Always)
                return second;
            return Jump::Maybe;
        }
        // The left operand can only decide against the jump: it skips
        // the right one.
        value* skip = statementLabel();
        const Jump first = branchTree(cond->left, skip->name, !when, nullptr, true);
        Jump result = Jump::Never;
        if (first != Jump::Always) {
            const Jump second = branchTree(cond->right, target, when, nullptr, true);
            result = first == Jump::Never || second == Jump::Never ? second : Jump::Maybe;
        }
        if (first != Jump::Never)
            emit(OP_LABEL, skip);
        else
            freeValueList(skip);
        return result;
    }
    if (isComparison(cond)) {
        // The operands in the order the walk generates them: the right one
        // first, kept in reach while the left one is generated.
        curLine = cond->line;
        value* right = genExpr(cond->right);
        if (right != nullptr && !isDirect(right))
            right = prepareOperand(right);
        markSaved(right);
        const int lease = leaseOf(right);
        value* left = genExpr(cond->left);
        right = reclaim(right, lease);
        return compareAndJump(left, right, cond->payload.kind, target, when, near);
    }
    return jumpOnValue(genExpr(cond), target, when, near, logical);
}

} // namespace

Jump branchOn(expr* cond, const char* target, bool when, value* near)
{
    return branchTree(cond, target, when, near, false);
}

Jump branchOnValue(value* v, const char* target, bool when, value* near)
{
    return jumpOnValue(v, target, when, near, false);
}

} // namespace vantor
