// Addresses that the assembler knows: the address of an object of static
// storage, of one of its members or of an element with a constant index,
// an array or a function standing for its address, and such an address
// plus or minus a constant.  Initializers of pointers are made of them;
// they are worked out from the tree, without generating code.
#include "driver/diag.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "front/tokens.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

bool isKind(const expr* e, int kind)
{
    return e != nullptr && e->type == EX_OP && e->payload.kind == kind;
}

bool isDeclaratorOf(const link* t, int kind)
{
    return t != nullptr && t->lclass == DECLARATOR && t->dcltype == kind;
}

// The symbol an identifier leaf names, when it has static storage.
const symbol* staticSymbol(const expr* e)
{
    if (e == nullptr || e->type != EX_VALUE || e->payload.leafval == nullptr)
        return nullptr;
    const symbol* own = e->payload.leafval->sym;
    if (own == nullptr || (own->flags & ismember) != 0)
        return nullptr;
    const auto* s = static_cast<const symbol*>(hashFind(symbolTable, nullptr, own->name));
    if (s == nullptr || s->etype == nullptr)
        return nullptr;
    const bool isStatic = s->level == 0 || (s->etype->lclass == SPECIFIER && (s->etype->sflags & isstatic) != 0);
    if (!isStatic || (s->flags & inregs) != 0)
        return nullptr;
    return s;
}

// The number of a constant subtree, worked out silently.
bool constantOf(expr* e, int& n)
{
    // A copy is generated: the initializer's tree keeps its leaves.
    expr* copy = copyExpr(e);
    ++suppressDepth;
    value* v = genExpr(copy);
    --suppressDepth;
    freeExpr(copy);
    const bool constant = v != nullptr && isConstant(v);
    if (constant)
        n = constValue(v);
    freeValueList(v);
    return constant;
}

// The object an lvalue designates: a variable, a member, an element.
bool objectAddress(expr* e, StaticAddress& a)
{
    if (const symbol* s = staticSymbol(e)) {
        a = {s, 0, s->type};
        return true;
    }
    if (isKind(e, '.') && e->right != nullptr && e->right->type == EX_VALUE) {
        if (!objectAddress(e->left, a) || a.type == nullptr || a.type->lclass != SPECIFIER
            || a.type->noun != NOUN_STRUCT || a.type->v.v_struct == nullptr)
            return false;
        const value* name = e->right->payload.leafval;
        const char* member = name != nullptr && name->sym != nullptr ? name->sym->name : "";
        for (const symbol* m = a.type->v.v_struct->fields; m != nullptr; m = m->next) {
            if (std::string_view(m->name) == member && m->width == 0) {
                a.offset += m->offset;
                a.type = m->type;
                return true;
            }
        }
        return false;
    }
    if (isKind(e, '[')) {
        int index = 0;
        if (!objectAddress(e->left, a) || !isDeclaratorOf(a.type, DCL_ARRAY) || !constantOf(e->right, index))
            return false;
        a.type = a.type->next;
        a.offset += index * typeSize(a.type);
        return true;
    }
    return false;
}

} // namespace

bool staticAddress(expr* e, StaticAddress& a)
{
    if (e == nullptr)
        return false;
    if (isKind(e, '&') && e->right == nullptr)
        return objectAddress(e->left, a);
    if (isKind(e, CAST) && e->right != nullptr)
        return staticAddress(e->right, a);
    if ((isKind(e, '+') || isKind(e, '-')) && e->right != nullptr) {
        int n = 0;
        expr* base = e->left;
        expr* count = e->right;
        if (isKind(e, '+') && !staticAddress(base, a)) {
            base = e->right;
            count = e->left;
        }
        if (!staticAddress(base, a) || !constantOf(count, n))
            return false;
        // The address steps by the size of what it points to.
        const link* target = isDeclaratorOf(a.type, DCL_ARRAY) ? a.type->next : a.type;
        const int step = typeSize(target) > 0 ? typeSize(target) : 1;
        a.offset += (isKind(e, '-') ? -n : n) * step;
        if (isDeclaratorOf(a.type, DCL_ARRAY))
            a.type = a.type->next;
        return true;
    }
    // An array or a function stands for its address.
    if (const symbol* s = staticSymbol(e)) {
        if (isDeclaratorOf(s->type, DCL_ARRAY) || isDeclaratorOf(s->type, DCL_FUNCTION)) {
            a = {s, 0, s->type};
            return true;
        }
    }
    return false;
}

} // namespace vantor
