// The small constructors of values: from a symbol, from text, as a copy
// of another value, and the reversal of value lists.
#include "symt/lists.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// Arrays, functions and literals stand for an address or a number, not
// for storage that can be assigned.
bool isAddressConstant(const symbol* s)
{
    const link* first = s->type;
    if (first == nullptr)
        return false;
    if (first->lclass == DECLARATOR && (first->dcltype == DCL_ARRAY || first->dcltype == DCL_FUNCTION))
        return true;
    const link* spec = getSpec(first);
    return spec != nullptr && spec->sclass == SC_LITERAL;
}

} // namespace

value* symbolValue(symbol* s)
{
    if (s == nullptr)
        return nullptr;
    value* v = newValue();
    v->sym = s;
    if (s->type != nullptr) {
        v->type = copyChain(s->type);
        v->etype = getSpec(v->type);
    }
    v->flags |= isAddressConstant(s) ? isliteral : islval;
    if (s->rname[0] != '\0')
        copyName(v->name, kValueNameSize, s->rname);
    else
        formatName(v->name, kValueNameSize, "_%s", s->name);
    return v;
}

value* textValue(std::string_view text)
{
    value* v = newValue();
    copyName(v->name, kValueNameSize, text);
    v->flags |= istext;
    return v;
}

// A temporary is not meant to be copied; its copy is an ordinary value
// with the register's name, which leaves the register itself untouched.
value* copyValue(const value* v)
{
    if (v == nullptr)
        return nullptr;
    value* copy = newValue();
    copy->sym = copySymbol(v->sym);
    copyName(copy->name, kValueNameSize, v->name);
    if (v->type != nullptr) {
        copy->type = copyChain(v->type);
        copy->etype = getSpec(copy->type);
    }
    copy->flags = v->flags & (islval | isliteral);
    return copy;
}

value* reverseValueList(value* v)
{
    return reverseList(v);
}

value* reverseWithType(value* v)
{
    if (v == nullptr)
        return nullptr;
    link* type = v->type;
    link* etype = v->etype;
    v->type = nullptr;
    v->etype = nullptr;
    value* first = reverseValueList(v);
    first->type = type;
    first->etype = etype;
    return first;
}

link* specOf(value* v)
{
    if (v == nullptr)
        return nullptr;
    return v->etype != nullptr ? v->etype : getSpec(v->type);
}

const link* specOf(const value* v)
{
    return specOf(const_cast<value*>(v));
}

} // namespace vantor
