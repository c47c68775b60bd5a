// Questions the operator handlers ask about their operands.
#pragma once

#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

inline const link* specOf(const value* v)
{
    if (v == nullptr)
        return nullptr;
    return v->etype != nullptr ? v->etype : getSpec(v->type);
}

// A literal: its number is the specifier's v_int.
inline bool isConstant(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && spec->lclass == SPECIFIER && spec->sclass == SC_LITERAL;
}

inline bool typeIsSpecifier(const value* v)
{
    return v != nullptr && v->type != nullptr && v->type->lclass == SPECIFIER;
}

inline bool typeStartsWith(const value* v, int kind)
{
    return v != nullptr && v->type != nullptr && v->type->lclass == DECLARATOR && v->type->dcltype == kind;
}

inline bool typeIsPointer(const value* v)
{
    return v != nullptr && v->type != nullptr && v->type->lclass == DECLARATOR
           && v->type->dcltype <= DCL_GPOINTER;
}

inline bool typeIsStruct(const value* v)
{
    return typeIsSpecifier(v) && v->type->noun == NOUN_STRUCT;
}

// int, char, bit or sbit.
inline bool isArithmetic(const value* v)
{
    if (!typeIsSpecifier(v))
        return false;
    const int noun = v->type->noun;
    return noun == NOUN_INT || noun == NOUN_CHAR || noun == NOUN_BIT || noun == NOUN_SBIT;
}

// A variable in directly addressable data, used through its own name.
inline bool isDirect(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && spec->map != nullptr && (spec->map->flags & direct) != 0
           && (v->flags & (isreg | isgenderef)) == 0;
}

// A result is a value, not an object.
inline void markComputed(value* v)
{
    v->flags = (v->flags & ~islval) | isliteral;
}

// Gives up an operator whose code is not built yet: reports the piece,
// releases `drop` and returns `keep`.
value* handlerNotBuilt(const char* handler, value* keep, value* drop);

} // namespace vantor
