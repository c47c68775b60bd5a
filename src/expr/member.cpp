// Member access: s.m names the member at its offset inside the structure
// or union (a fixed address gets the offset in its name, a stacked one in
// its stack offset, an address in registers by addition); p->m first
// brings the pointer's value into registers and names the structure it
// points to, in the space the pointer's kind says.
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/pointer.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

symbol* findMember(const structdef* sd, const value* m)
{
    if (sd == nullptr)
        return nullptr;
    const char* wanted = m != nullptr && m->sym != nullptr ? m->sym->name : "";
    for (symbol* f = sd->fields; f != nullptr; f = f->next) {
        if (std::string_view(f->name) == wanted)
            return f;
    }
    return nullptr;
}

const char* memberName(const value* m)
{
    return m != nullptr && m->sym != nullptr ? m->sym->name : "";
}

} // namespace

value* genMember(value* s, value* m)
{
    if (s == nullptr) {
        freeValueList(m);
        return nullptr;
    }
    if (valueWanted == 0) {
        report(Msg::NoSideEffects, ".");
        freeValueList(m);
        return s;
    }
    if (!typeIsStruct(s)) {
        report(Msg::StructExpected, s->name);
        freeValueList(m);
        return s;
    }
    const structdef* sd = s->type->v.v_struct;
    symbol* member = findMember(sd, m);
    if (member == nullptr) {
        report(Msg::NotAMember, memberName(m));
        member = sd != nullptr ? sd->fields : nullptr;
    }
    freeValueList(m);
    if (member == nullptr)
        return s;
    const bool wasLvalue = (s->flags & islval) != 0;
    const bool array = member->type != nullptr && member->type->lclass == DECLARATOR
                       && member->type->dcltype == DCL_ARRAY;
    const link* old = specOf(s);
    const int sclass = old != nullptr ? old->sclass : SC_DEFAULT;
    memmap* map = old != nullptr ? old->map : nullptr;
    const int stkoff = old != nullptr ? old->stkoff : 0;
    const int structSize = valueSize(s);
    link* type = copyChain(member->type);
    link* spec = getSpec(type);
    if (spec != nullptr && spec->lclass == SPECIFIER) {
        spec->sclass = sclass;
        spec->map = map;
        spec->stkoff = stkoff;
    }
    freeLinkChain(s->type);
    s->type = type;
    s->etype = spec;
    s->sym = member;
    markInitialized(member);   // its object's state, not a variable's: never message 85
    markPlainValue(s);
    s->flags |= (wasLvalue && !array) ? islval : isliteral;
    moveObject(s, member->offset, structSize, typeSize(type));
    return s;
}

value* genPtrMember(value* p, value* m)
{
    if (p == nullptr) {
        freeValueList(m);
        return nullptr;
    }
    if (valueWanted == 0) {
        report(Msg::NoSideEffects, "->");
        freeValueList(m);
        return p;
    }
    // An array of structures stands for the address of its first: a->m
    // is a[0].m.
    if (typeStartsWith(p, DCL_ARRAY))
        return genMember(genIndex(p, intConstant("0")), m);
    if (!typeIsPointer(p)) {
        report(Msg::PointerRequired);
        freeValueList(m);
        return p;
    }
    const link* target = p->type->next;
    if (target == nullptr || target->lclass != SPECIFIER || target->noun != NOUN_STRUCT) {
        report(Msg::StructExpected, p->name);
        freeValueList(m);
        return p;
    }
    const int kind = p->type->dcltype;
    link* structType = copyChain(target);
    value* v = pointerValue(p);
    designate(v, kind, structType);
    freeLinkChain(structType);
    markObject(v);
    return genMember(v, m);
}

} // namespace vantor
