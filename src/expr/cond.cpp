// && and || as values, and the conditional operator.  Both evaluate as C
// says: the right operand of && and || only when the left one does not
// decide, one branch of ?: only.  Operands made of constants alone fold
// at compile time without code (they may stand where no code can go, as
// in a case label or an array size).
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/pointer.h"
#include "front/tokens.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

int condLabelCount = 0;

namespace {

value* condLabel()
{
    return textf("?COND?%d", condLabelCount++);
}

value* truth(bool holds)
{
    return intConstant(holds ? "1" : "0");
}

// The type's specifier made that of a value in registers.
void asRegisterType(value* t)
{
    t->etype = getSpec(t->type);
    if (t->etype != nullptr) {
        t->etype->sclass = SC_AUTO;
        t->etype->map = nullptr;
    }
    markComputed(t);
}

// A fresh chain of temporaries holding the bytes of `v` (released).
value* copyToTemps(value* v, int bytes)
{
    value* t = takeTemps(bytes, v->type);
    value* reg = t;
    for (int i = 0; i < bytes; ++i, reg = reg->next) {
        emit(OP_MOV, regA, operandByte(v, i));
        emit(OP_MOV, reg, regA);
    }
    freeValueList(v);
    asRegisterType(t);
    return t;
}

bool isOwnTempChain(const value* v)
{
    for (const value* r = v; r != nullptr; r = r->next) {
        if ((r->flags & istmp) == 0 || (r->flags & iskept) != 0)
            return false;
    }
    return (v->flags & isliteral) != 0 && !isConstant(v);
}

// A branch's value in temporaries of its own.
value* materialise(value* v)
{
    if (v == nullptr)
        return nullptr;
    if (isBitValue(v))
        return bitAsByte(v);
    // An array stands for the address of its first element, a pointer of
    // the kind its space takes (so that the two branches meet in one
    // pointer type).
    if (typeStartsWith(v, DCL_ARRAY))
        v = pointerConstant(v);
    else if (typeIsStruct(v))
        v = makePointer(v, InRegisters::Always);
    else if (!isConstant(v) && !isDirectValue(v))
        v = prepareOperand(v);
    if (isOwnTempChain(v))
        return v;
    const int bytes = valueSize(v) > 0 ? valueSize(v) : 1;
    return copyToTemps(v, bytes);
}

bool isUnsignedValue(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && (spec->sflags & isunsigned) != 0;
}

// The type both branches are converted to, as C gives it: the pointer's
// type (generic for two kinds), the char type when both are chars of one
// signedness (or one is a char constant), else an int that is unsigned
// when an unsigned int takes part.  An int constant beside a char makes
// an int: (f ? 3 : c) << 8 shifts an int.
link* resultTypeOf(const value* t, bool tConst, const value* f, bool fConst)
{
    const bool tPtr = typeIsPointer(t);
    const bool fPtr = typeIsPointer(f);
    if (tPtr || fPtr) {
        link* type = copyChain((tPtr ? t : f)->type);
        if (tPtr && fPtr && t->type->dcltype != f->type->dcltype)
            type->dcltype = DCL_GPOINTER;
        return type;
    }
    const int ts = valueSize(t);
    const int fs = valueSize(f);
    if (ts == 1 && fs == 1 && (isUnsignedValue(t) == isUnsignedValue(f) || tConst || fConst))
        return copyChain((tConst ? f : t)->type);
    link* type = newIntSpec();
    if ((ts == 2 && isUnsignedValue(t)) || (fs == 2 && isUnsignedValue(f)))
        type->sflags |= isunsigned;
    return type;
}

// Registers converted in place to `type`: a char widened with its own
// signedness, an int cut to its low byte, a pointer made generic.
value* convertTo(value* v, const link* type)
{
    const int from = valueSize(v);
    const int to = typeSize(type);
    if (type->lclass == DECLARATOR && type->dcltype == DCL_GPOINTER && typeIsPointer(v)
        && !typeStartsWith(v, DCL_GPOINTER)) {
        v = genCast(const_cast<link*>(type), v);
        if (!isOwnTempChain(v))
            v = copyToTemps(v, valueSize(v));
    } else if (from == 1 && to == 2) {
        markNoCopy(v);   // read again after the extension
        v = promoteOperand(v);
    } else if (to == 1 && from > 1) {
        freeValueList(v->next);
        v->next = nullptr;
    }
    freeLinkChain(v->type);
    v->type = copyChain(type);
    asRegisterType(v);
    return v;
}

// The registers and the type the true branch's value was left in.
struct TrueBranch {
    value* regs[3];   // byte 0 first
    int count;
    value* shape;     // a record holding a copy of the type, or none
};

TrueBranch rememberBranch(const value* rt)
{
    TrueBranch t{{nullptr, nullptr, nullptr}, 0, nullptr};
    if (rt == nullptr)
        return t;
    for (const value* r = rt; r != nullptr && t.count < 3; r = r->next)
        t.regs[t.count++] = const_cast<value*>(r);
    t.shape = newValue();
    t.shape->type = copyChain(rt->type);
    asRegisterType(t.shape);
    return t;
}

bool sameRegisters(const TrueBranch& t, const value* rf)
{
    int i = 0;
    for (const value* r = rf; r != nullptr; r = r->next, ++i) {
        if (i >= t.count || t.regs[i] != r)
            return false;
    }
    return i == t.count;
}

// On the true branch's path: its bytes moved into the false branch's
// registers (through the stack when the two sets overlap), then extended
// as the result type wants: a char with its sign or zeros, a pointer with
// the generic pointer's missing bytes.
void joinTrueBranch(const TrueBranch& t, value* rf)
{
    value* to[3] = {nullptr, nullptr, nullptr};
    int n = 0;
    for (value* r = rf; r != nullptr && n < 3; r = r->next)
        to[n++] = r;
    const bool pointer = t.shape->type->lclass == DECLARATOR && t.shape->type->dcltype <= DCL_GPOINTER;
    const int copied = t.count < n ? t.count : n;
    bool overlap = false;
    for (int i = 0; i < t.count; ++i)
        for (int j = 0; j < n; ++j)
            overlap = overlap || (t.regs[i] == to[j] && i != j);
    if (overlap) {
        for (int i = 0; i < copied; ++i)
            emit(OP_PUSH, t.regs[i]);
        for (int i = copied - 1; i >= 0; --i)
            emit(OP_POP, to[i]);
    } else {
        for (int i = 0; i < copied; ++i) {
            if (t.regs[i] == to[i])
                continue;
            emit(OP_MOV, regA, t.regs[i]);
            emit(OP_MOV, to[i], regA);
        }
    }
    if (n <= copied)
        return;
    if (pointer) {
        // A one-byte pointer's address has no high byte.
        for (int i = copied; i < n - 1; ++i)
            emit(OP_MOV, to[i], textValue("#0"));
        emit(OP_MOV, to[n - 1], byteText(genericMemoryType(t.shape->type->dcltype)));
        return;
    }
    if (isUnsignedValue(t.shape)) {
        for (int i = copied; i < n; ++i)
            emit(OP_MOV, to[i], textValue("#0"));
        return;
    }
    markNoCopy(to[copied - 1]);   // read again after the move
    emit(OP_MOV, regA, to[copied - 1]);
    emit(OP_RLC, regA);
    emit(OP_SUBB, regA, regA);
    for (int i = copied; i < n; ++i)
        emit(OP_MOV, to[i], regA);
}

} // namespace

// A tree whose value is known without code: literals, enumeration
// constants and the operators that fold them.
bool isConstantTree(const expr* n)
{
    if (n == nullptr)
        return false;
    if (n->type == EX_VALUE) {
        const value* v = n->payload.leafval;
        if (v == nullptr)
            return false;
        if (v->sym == nullptr)
            return isConstant(v) && !typeStartsWith(v, DCL_ARRAY);
        const auto* s = static_cast<const symbol*>(hashFind(symbolTable, nullptr, v->sym->name));
        const link* spec = specOf(s);
        return spec != nullptr && s->type != nullptr && s->type->lclass == SPECIFIER && spec->sclass == SC_LITERAL;
    }
    if (n->type != EX_OP)
        return false;
    switch (n->payload.kind) {
    case SIZEOF: return true;
    case CAST: return isConstantTree(n->right);
    case '!': case '~': return isConstantTree(n->left);
    case '+': case '-': return isConstantTree(n->left) && (n->right == nullptr || isConstantTree(n->right));
    case '*': case '/': case '%': case '<': case '>': case LE_OP: case GE_OP: case EQ_OP: case NE_OP:
    case '&': case '|': case '^': case LEFT_OP: case RIGHT_OP: case AND_OP: case OR_OP: case ':':
        return n->right != nullptr && isConstantTree(n->left) && isConstantTree(n->right);
    case '?': return isConstantTree(n->left) && isConstantTree(n->right);
    default: return false;
    }
}

value* genLogicalAndOr(expr* n)
{
    if (isConstantTree(n->left) && isConstantTree(n->right)) {
        value* left = genExpr(n->left);
        value* right = genExpr(n->right);
        if (typeStartsWith(left, DCL_ARRAY) || typeIsStruct(left) || typeStartsWith(right, DCL_ARRAY)
            || typeIsStruct(right)) {
            report(Msg::InvalidLogicalOperand);
            freeValueList(right);
            return left;
        }
        if (isConstant(left) && isConstant(right))
            return foldLogical(left, right, n->payload.kind);
        freeValueList(left);
        freeValueList(right);
    }
    const SavedListAside aside;
    value* set = expressionLabel();
    const Jump jump = branchOn(n, set->name, true);
    if (jump == Jump::Never) {
        freeValueList(set);
        return truth(false);
    }
    if (jump == Jump::Always) {
        emit(OP_LABEL, set);
        return truth(true);
    }
    value* done = expressionLabel();
    value* t = newTemp();
    t->type = t->etype = newCharSpec();
    markComputed(t);
    emit(OP_MOV, t, textValue("#0"));
    emit(OP_SJMP, textValue(done->name));
    emit(OP_LABEL, set);
    emit(OP_MOV, t, textValue("#1"));
    emit(OP_LABEL, done);
    return t;
}

value* genConditional(expr* cond, expr* colon)
{
    expr* whenTrue = colon != nullptr ? colon->left : nullptr;
    expr* whenFalse = colon != nullptr ? colon->right : nullptr;
    if (isConstantTree(cond)) {
        // A known condition: only its branch is evaluated.
        value* c = genExpr(cond);
        if (isConstant(c) && !typeIsPointer(c)) {
            const bool holds = constValue(c) != 0;
            freeValueList(c);
            return genExpr(holds ? whenTrue : whenFalse);
        }
        freeValueList(c);
    }
    const SavedListAside aside;
    value* onFalse = condLabel();
    value* join = condLabel();
    value* onTrue = condLabel();
    branchOn(cond, onFalse->name, false);
    value* vt = genExpr(whenTrue);
    const bool tConst = isConstant(vt) && !typeIsPointer(vt);
    value* rt = materialise(vt);
    // What the true branch left, kept for its fix-up after the false
    // branch; its registers are free while the false branch is generated
    // (no path runs both).
    TrueBranch t = rememberBranch(rt);
    freeValueList(rt);
    emit(OP_LJMP, textValue(onTrue->name));
    emit(OP_LABEL, onFalse);
    value* vf = genExpr(whenFalse);
    const bool fConst = isConstant(vf) && !typeIsPointer(vf);
    if (t.shape != nullptr && vf != nullptr && !tConst && !fConst && compareTypes(t.shape->type, vf->type) != 1)
        report(Msg::DifferentIndirections, "conditional operator", " ");
    value* rf = materialise(vf);
    if (t.shape == nullptr || rf == nullptr) {
        // A branch without a value (a void call): nothing to join.
        emit(OP_LABEL, onTrue);
        freeValueList(join);
        freeValueList(t.shape);
        freeValueList(rf);
        return nullptr;
    }
    link* type = resultTypeOf(t.shape, tConst, rf, fConst);
    rf = convertTo(rf, type);
    if (sameRegisters(t, rf) && typeSize(t.shape->type) == valueSize(rf)) {
        // Both branches end in the same registers with the same bytes.
        emit(OP_LABEL, onTrue);
        freeValueList(join);
    } else {
        emit(OP_LJMP, textValue(join->name));
        emit(OP_LABEL, onTrue);
        joinTrueBranch(t, rf);
        emit(OP_LABEL, join);
    }
    freeValueList(t.shape);
    freeLinkChain(type);
    return rf;
}

} // namespace vantor
