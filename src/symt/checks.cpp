// The checks and repairs applied to every declaration before it is
// allocated, and the check of a function definition against an earlier
// declaration of the same function.
#include "driver/diag.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

bool startsWith(const link* chain, int kind)
{
    return chain != nullptr && chain->lclass == DECLARATOR && chain->dcltype == kind;
}

bool startsWithPointer(const link* chain)
{
    return chain != nullptr && chain->lclass == DECLARATOR && chain->dcltype <= DCL_GPOINTER;
}

bool isStructSpec(const link* chain)
{
    return chain != nullptr && chain->lclass == SPECIFIER && chain->noun == NOUN_STRUCT;
}

bool isBit(const link* spec)
{
    return spec->noun == NOUN_BIT || spec->noun == NOUN_SBIT;
}

} // namespace

void checkDeclaration(symbol* s)
{
    link* e = s->etype;
    // A chain without a specifier (a function defined without a type) has
    // no storage class and no flags to check.
    const bool spec = e != nullptr && e->lclass == SPECIFIER;
    if (spec && (e->sflags & islong) != 0) {
        e->sflags &= ~islong;
        report(Msg::LongNotSupported, s->name);
    }
    if (spec && isBit(e) && e->sclass != SC_DEFAULT && e->sclass != SC_SBIT) {
        report(Msg::BitStorageClass, s->name);
        e->sclass = SC_DEFAULT;
    }
    if (spec && (e->sflags & isextern) != 0 && s->ival != nullptr) {
        report(Msg::ExternInitialized, s->name);
        s->ival = nullptr;
    }
    // A static aggregate keeps its initial bytes like a file-scope one.
    if (s->level > 0 && (startsWith(s->type, DCL_ARRAY) || isStructSpec(s->type))
        && s->ival != nullptr && !(spec && (e->sflags & isstatic) != 0)) {
        report(Msg::AutoAggregateInitialized, s->name);
        s->ival = nullptr;
    }
    if (spec && s->level != 0) {
        if (e->sclass != SC_DEFAULT && e->sclass != SC_AUTO && e->sclass != SC_REGISTER
            && e->sclass != SC_CONST) {
            report(Msg::AutoStorageClass, s->name);
            e->sclass = SC_AUTO;
        }
        if ((e->sflags & isabs) != 0) {
            report(Msg::AutoAbsoluteAddress, s->name);
            e->sflags &= ~isabs;
        }
    }
    if (spec && (startsWith(s->type, DCL_ARRAY) || startsWithPointer(s->type))
        && (e->noun == NOUN_SBIT || e->sclass == SC_SFR))
        report(Msg::PointerToBit, s->name);
    if (spec && isBit(e)) {
        e->bitwidth = 1;
        e->bitoff = 0;
    }
    fixPointers(s);
}

int checkFunctionDef(symbol* f)
{
    if (startsWith(f->type, DCL_ARRAY) || isStructSpec(f->type)) {
        report(Msg::AggregateReturn);
        return 0;
    }
    // A result that points to a function is a code pointer, as it is in a
    // declaration.
    fixPointers(f);
    auto* earlier = static_cast<symbol*>(hashFind(symbolTable, f, f->name));
    if (earlier == nullptr)
        return 0;
    if ((earlier->flags & hasbody) != 0) {
        report(Msg::FunctionHasBody, f->name);
        return 0;
    }
    const link* spec = getSpec(f->type);
    if (f->args != nullptr && spec != nullptr && (spec->sflags & isintr) != 0) {
        report(Msg::InterruptArguments);
        freeValueList(f->args);
        f->args = nullptr;
    }
    if (compareTypes(earlier->type, f->type) <= 0)
        report(Msg::ReturnTypeMismatch);
    const value* a = earlier->args;
    const value* b = f->args;
    for (int position = 1; a != nullptr && b != nullptr; ++position, a = a->next, b = b->next) {
        if (compareTypes(a->type, b->type) <= 0)
            report(Msg::ArgumentTypeMismatch, position);
    }
    if (a != nullptr || b != nullptr)
        report(Msg::TooFewArguments);
    hashDelete(symbolTable, earlier, earlier->name);
    hashInsert(symbolTable, f, f->name, f->level);
    return 1;
}

} // namespace vantor
