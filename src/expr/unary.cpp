// Unary +, -, ~, ! and conversions.  Constants are computed here at
// compile time; every other operand waits for the unary operator code.
#include "driver/diag.h"
#include "expr/expr.h"
#include "expr/operand.h"

namespace vantor {

namespace {

bool nounIn(const value* v, std::initializer_list<int> nouns)
{
    if (!typeIsSpecifier(v))
        return false;
    for (int noun : nouns) {
        if (v->type->noun == noun)
            return true;
    }
    return false;
}

// The value takes a copy of the target type; the new specifier keeps the
// storage class, map and number of the old one.
void retype(value* v, const link* target)
{
    link* type = copyChain(target);
    link* spec = getSpec(type);
    const link* old = specOf(v);
    if (spec != nullptr && old != nullptr) {
        spec->sclass = old->sclass;
        spec->map = old->map;
        spec->v = old->v;
    }
    freeLinkChain(v->type);
    v->type = type;
    v->etype = spec;
}

value* genCastToGeneric(const link* target, value* v)
{
    if (v->type == nullptr) {
        report(37);
        return v;
    }
    if (isConstant(v)) {
        report(89);
        markComputed(v);
        retype(v, target);
        return v;
    }
    if (!typeIsPointer(v)) {
        report(37);
        return v;
    }
    if (typeStartsWith(v, DCL_GPOINTER)) {
        retype(v, target);
        return v;
    }
    return handlerNotBuilt("genCastToGeneric", v, nullptr);
}

} // namespace

value* genUnaryMinus(int op, value* v)
{
    if (valueWanted == 0) {
        report(81, "unary +/-");
        return v;
    }
    if (!nounIn(v, {NOUN_INT, NOUN_CHAR, NOUN_BIT, NOUN_SBIT})) {
        report(29, op);
        return v;
    }
    if (!isDirect(v))
        v = prepareOperand(v);
    if (isConstant(v))
        return op == '-' ? negConst(v) : v;
    return handlerNotBuilt("genUnaryMinus", v, nullptr);
}

value* genComplement(value* v)
{
    if (valueWanted == 0) {
        report(81, "~");
        return v;
    }
    if (!nounIn(v, {NOUN_INT, NOUN_CHAR})) {
        report(29, '~');
        return v;
    }
    if (isConstant(v))
        return complConst(v);
    return handlerNotBuilt("genComplement", v, nullptr);
}

value* genLogicalNot(value* v)
{
    if (!nounIn(v, {NOUN_INT, NOUN_CHAR}) && !typeIsPointer(v)) {
        report(29, '!');
        return v;
    }
    if (isConstant(v))
        return notConst(v);
    return handlerNotBuilt("genLogicalNot", v, nullptr);
}

value* genCast(link* target, value* v)
{
    if (v == nullptr || target == nullptr)
        return v;
    if ((target->lclass == DECLARATOR && target->dcltype == DCL_ARRAY)
        || (target->lclass == SPECIFIER && target->noun == NOUN_STRUCT)) {
        report(37);
        return v;
    }
    if (target->lclass == SPECIFIER && (target->noun == NOUN_BIT || target->noun == NOUN_SBIT))
        return v;
    const bool toPointer = target->lclass == DECLARATOR && target->dcltype <= DCL_GPOINTER;
    if (toPointer && typeStartsWith(v, DCL_ARRAY))
        return handlerNotBuilt("genCast of an array", v, nullptr);
    if (target->lclass == DECLARATOR && target->dcltype == DCL_GPOINTER)
        return genCastToGeneric(target, v);
    const int from = typeSize(v->type);
    const int to = typeSize(target);
    const bool constant = isConstant(v);
    if (from != to)
        v = prepareOperand(v);
    retype(v, target);
    if (!constant && to > from)
        codeNotBuilt("genCast widening");
    return v;
}

} // namespace vantor
