// Address-of and indirection, and the helpers the other address
// operators share: the value of a pointer in registers of its own, the
// object it designates, constant offsets.
//
// A pointer's object is not loaded here: the result is the registers that
// hold its address, marked `isderef` (or `isgenderef` for a generic
// pointer), and the load happens when a consumer prepares the operand.
#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/pointer.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// The map of the object a pointer of the kind points into.
memmap* mapForKind(int kind, memmap* own)
{
    switch (kind) {
    case DCL_POINTER: return idataMap;
    case DCL_FPOINTER: return xdataMap;
    case DCL_CPOINTER: return codeMap;
    default: return own;
    }
}

bool isBitSpecifier(const link* t)
{
    return t != nullptr && t->lclass == SPECIFIER && (t->noun == NOUN_BIT || t->noun == NOUN_SBIT);
}

// Fresh temporaries holding byte by byte what `v` names directly.
value* copyBytes(value* v)
{
    const int size = valueSize(v) > 0 ? valueSize(v) : 1;
    value* copy = takeTemps(size, v->type);
    value* t = copy;
    for (int k = 0; k < size; ++k, t = t->next)
        emit(OP_MOV, t, operandByte(v, k));
    copy->sym = v->sym;
    freeValueList(v);
    return copy;
}

// The declarator kind of a pointer to the object `r` names.
int pointerKindFor(const value* r)
{
    if ((r->flags & isgenderef) != 0)
        return DCL_GPOINTER;
    const int flags = mapFlags(r);
    if ((flags & codesp) != 0)
        return DCL_CPOINTER;
    if ((flags & fmap) != 0 && (flags & paged) == 0)
        return DCL_FPOINTER;
    return DCL_POINTER;
}

} // namespace

void beginExactCode()
{
    emit(OP_OPTIMISE);
    emit(OP_FLUSH);
}

void endExactCode()
{
    emit(OP_FLUSH);
}

int genericMemoryType(int kind)
{
    switch (kind) {
    case DCL_FPOINTER: return 1;
    case DCL_CPOINTER: return 2;
    default: return 0;
    }
}

bool isStacked(const value* v)
{
    const memmap* map = mapOf(v);
    return map != nullptr && (map == istackMap || map == xstackMap) && (v->flags & istmp) == 0;
}

value* pointerValue(value* p)
{
    if (p == nullptr)
        return nullptr;
    symbol* sym = p->sym;
    if ((p->flags & iskept) != 0 && (p->flags & isderef) == 0)
        return copyBytes(p);
    if (isDirect(p) && !isConstant(p))
        return copyBytes(p);
    value* v = prepareOperand(p);
    if (v != nullptr && (v->flags & iskept) != 0)
        return copyBytes(v);
    if (v != nullptr && v->sym == nullptr)
        v->sym = sym;
    return v;
}

void designate(value* v, int kind, const link* target)
{
    link* type = copyChain(target);
    link* spec = getSpec(type);
    if (spec != nullptr && spec->lclass == SPECIFIER)
        spec->map = mapForKind(kind, spec->map);
    freeLinkChain(v->type);
    v->type = type;
    v->etype = spec;
    v->flags |= isderef;
    if (kind == DCL_GPOINTER)
        v->flags |= isgenderef;
    else
        v->flags &= ~isgenderef;
}

void addToAddress(value* v, int offset)
{
    if (offset == 0)
        return;
    value* low = v;
    value* high = (v->next != nullptr && (v->next->flags & istmp) != 0) ? v->next : nullptr;
    emit(OP_CLR, regC);
    emit(OP_MOV, regA, low);
    emit(OP_ADDC, regA, byteText(offset));
    emit(OP_MOV, low, regA);
    value* last = low;
    if (high != nullptr) {
        emit(OP_MOV, regA, high);
        emit(OP_ADDC, regA, byteText(offset >> 8));
        emit(OP_MOV, high, regA);
        last = high;
    }
    markNoCopy(last);
}

void moveObject(value* v, int offset, int oldSize, int size)
{
    if ((v->flags & istmp) != 0) {
        addToAddress(v, offset);
        return;
    }
    if (isStacked(v)) {
        // The stack offset points just past the object's last byte.
        link* spec = specOf(v);
        if (spec != nullptr)
            spec->stkoff = spec->stkoff - oldSize + offset + size;
        return;
    }
    if (offset != 0)
        formatName(v->name, kValueNameSize, "(%s + %d)", v->name, offset);
}

value* genIndirection(value* p)
{
    if (p == nullptr)
        return nullptr;
    if (valueWanted == 0) {
        report(Msg::NoSideEffects, "*");
        return p;
    }
    // An array stands for the address of its first element: *a is a[0].
    if (typeStartsWith(p, DCL_ARRAY))
        return genIndex(p, intConstant("0"));
    // A function stands for its address, which * takes back: *f is f, so
    // (**fp)(x) calls what fp points to.
    if (typeStartsWith(p, DCL_FUNCTION))
        return p;
    if (!typeIsPointer(p)) {
        report(Msg::PointerRequired);
        return p;
    }
    const int kind = p->type->dcltype;
    link* target = copyChain(p->type->next);
    value* v = pointerValue(p);
    designate(v, kind, target);
    freeLinkChain(target);
    const link* t = v->type;
    const bool object = t != nullptr
                        && ((t->lclass == DECLARATOR && t->dcltype <= DCL_GPOINTER)
                            || (t->lclass == SPECIFIER
                                && (t->noun == NOUN_STRUCT || t->noun == NOUN_INT || t->noun == NOUN_CHAR)));
    markPlainValue(v);
    v->flags |= object ? islval : isliteral;
    // A bit-field member reached through a pointer is an object too.
    if (t != nullptr && t->lclass == SPECIFIER && t->noun == NOUN_BIT && t->bitwidth > 0)
        markObject(v);
    return v;
}

value* genAddressOf(value* v)
{
    if (v == nullptr)
        return nullptr;
    // An array or a function stands for its address already.
    if (typeStartsWith(v, DCL_ARRAY) || typeStartsWith(v, DCL_FUNCTION)) {
        value* r = pointerConstant(v);
        if (r != nullptr)
            markComputed(r);
        return r;
    }
    if ((v->flags & islval) == 0) {
        report(Msg::LvalueRequired, "&");
        return v;
    }
    const link* spec = specOf(v);
    if (typeIsSpecifier(v) && isBitSpecifier(v->type) && (spec == nullptr || spec->bitwidth == 0
                                                          || (mapFlags(v) & bitsp) != 0)) {
        report(Msg::IllegalAddressOperand, "addrress of bit variable");
        return v;
    }
    if ((v->flags & iskept) != 0 || (spec != nullptr && spec->sclass == SC_REGISTER)) {
        report(Msg::IllegalAddressOperand, "address of register variable");
        return v;
    }
    const bool generic = (v->flags & isgenderef) != 0;
    // An object on the external stack, named or reached by a variable
    // index (its offset in the page already in a register).
    const bool externalStack = mapOf(v) == xstackMap && !generic;
    value* r = makePointer(v, InRegisters::Always);
    if (r == nullptr)
        return nullptr;
    int kind = generic ? DCL_GPOINTER : pointerKindFor(r);
    if (externalStack && r->next == nullptr) {
        // The external stack is one page reached through R0: a generic
        // pointer of memory type 4 names it.  Its high address byte is the
        // page, so that the pointer cut to two bytes still names the
        // object.
        r->next = newTemp();
        r->next->next = newTemp();
        emit(OP_MOV, r->next, byteText(optXstackPage));
        emit(OP_MOV, r->next->next, byteText(kPagedMemoryType));
        kind = DCL_GPOINTER;
    }
    r->flags &= ~(isderef | isgenderef);
    link* pointer = newLink();
    pointer->lclass = DECLARATOR;
    pointer->dcltype = kind;
    pointer->next = r->type;
    r->type = pointer;
    r->etype = getSpec(pointer);
    markComputed(r);
    return r;
}

} // namespace vantor
