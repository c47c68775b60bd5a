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

// A tree whose value is known without code: literals, enumeration
// constants and the operators that fold them.
bool isFoldable(const expr* n)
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
        const link* spec = s != nullptr ? (s->etype != nullptr ? s->etype : getSpec(s->type)) : nullptr;
        return spec != nullptr && s->type != nullptr && s->type->lclass == SPECIFIER && spec->sclass == SC_LITERAL;
    }
    if (n->type != EX_OP)
        return false;
    switch (n->payload.kind) {
    case SIZEOF: return true;
    case CAST: return isFoldable(n->right);
    case '!': case '~': return isFoldable(n->left);
    case '+': case '-': return isFoldable(n->left) && (n->right == nullptr || isFoldable(n->right));
    case '*': case '/': case '%': case '<': case '>': case LE_OP: case GE_OP: case EQ_OP: case NE_OP:
    case '&': case '|': case '^': case LEFT_OP: case RIGHT_OP: case AND_OP: case OR_OP: case ':':
        return n->right != nullptr && isFoldable(n->left) && isFoldable(n->right);
    case '?': return isFoldable(n->left) && isFoldable(n->right);
    default: return false;
    }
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
    if (typeStartsWith(v, DCL_ARRAY) || typeIsStruct(v))
        v = makePointer(v, 1);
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

bool fitsChar(int k, bool isUnsigned)
{
    return isUnsigned ? k >= 0 && k <= 255 : k >= -128 && k <= 127;
}

// The type both branches are converted to, as C gives it: the pointer's
// type (generic for two kinds), the char type when both are chars of one
// signedness (or a constant the char holds), else an int that is
// unsigned when an unsigned int takes part.
link* resultTypeOf(const value* t, bool tConst, int tNumber, const value* f, bool fConst, int fNumber)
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
    if (ts == 1 && fConst && fitsChar(fNumber, isUnsignedValue(t)))
        return copyChain(t->type);
    if (fs == 1 && tConst && fitsChar(tNumber, isUnsignedValue(f)))
        return copyChain(f->type);
    link* type = newIntSpec();
    if ((ts == 2 && isUnsignedValue(t) && !tConst) || (fs == 2 && isUnsignedValue(f) && !fConst))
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
        v->flags |= nocopy;   // read again after the extension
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

} // namespace

value* genLogicalAndOr(expr* n)
{
    if (isFoldable(n->left) && isFoldable(n->right)) {
        value* left = genExpr(n->left);
        value* right = genExpr(n->right);
        if (typeStartsWith(left, DCL_ARRAY) || typeIsStruct(left) || typeStartsWith(right, DCL_ARRAY)
            || typeIsStruct(right)) {
            report(47);
            freeValueList(right);
            return left;
        }
        if (isConstant(left) && isConstant(right))
            return foldLogical(left, right, n->payload.kind);
        freeValueList(left);
        freeValueList(right);
    }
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
    if (isFoldable(cond)) {
        // A known condition: only its branch is evaluated.
        value* c = genExpr(cond);
        if (isConstant(c) && !typeIsPointer(c)) {
            const bool holds = constValue(c) != 0;
            freeValueList(c);
            return genExpr(holds ? whenTrue : whenFalse);
        }
        freeValueList(c);
    }
    value* onFalse = condLabel();
    value* join = condLabel();
    value* onTrue = condLabel();
    branchOn(cond, onFalse->name, false);
    value* vt = genExpr(whenTrue);
    const bool tConst = isConstant(vt) && !typeIsPointer(vt);
    const int tNumber = tConst ? constValue(vt) : 0;
    value* rt = materialise(vt);
    emit(OP_LJMP, textValue(onTrue->name));
    emit(OP_LABEL, onFalse);
    value* vf = genExpr(whenFalse);
    const bool fConst = isConstant(vf) && !typeIsPointer(vf);
    const int fNumber = fConst ? constValue(vf) : 0;
    if (rt != nullptr && vf != nullptr && !tConst && !fConst && compareTypes(rt->type, vf->type) != 1)
        report(48, "conditional operator", " ");
    value* rf = materialise(vf);
    if (rt == nullptr || rf == nullptr) {
        // A branch without a value (a void call): nothing to join.
        emit(OP_LABEL, onTrue);
        emit(OP_LABEL, join);
        freeValueList(rt);
        freeValueList(rf);
        return nullptr;
    }
    link* type = resultTypeOf(rt, tConst, tNumber, rf, fConst, fNumber);
    rf = convertTo(rf, type);
    emit(OP_LJMP, textValue(join->name));
    emit(OP_LABEL, onTrue);
    // The true branch's value joins the false branch's registers.
    rt = convertTo(rt, type);
    value* to = rf;
    for (value* from = rt; from != nullptr && to != nullptr; from = from->next, to = to->next) {
        emit(OP_MOV, regA, from);
        emit(OP_MOV, to, regA);
    }
    freeValueList(rt);
    freeLinkChain(type);
    emit(OP_LABEL, join);
    return rf;
}

} // namespace vantor
