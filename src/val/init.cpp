// Initializer lists: copies, reversal and the first expression of an
// initializer.
#include "expr/expr.h"
#include "symt/lists.h"
#include "val/val.h"

namespace vantor {

initList* copyInitList(const initList* l)
{
    initList* head = nullptr;
    initList** tail = &head;
    for (; l != nullptr; l = l->next) {
        initList* copy = initListPool.get();
        copy->ikind = l->ikind;
        copy->lineno = l->lineno;
        if (l->ikind == INIT_NODE)
            copy->init.node = copyExpr(l->init.node);
        else
            copy->init.deep = copyInitList(l->init.deep);
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

initList* reverseInitList(initList* l)
{
    return reverseList(l);
}

expr* initFirstExpr(initList* l)
{
    while (l != nullptr && l->ikind == INIT_DEEP)
        l = l->init.deep;
    return l != nullptr ? l->init.node : nullptr;
}

value* initExprValue(initList* l)
{
    return genExpr(initFirstExpr(l));
}

// The generated value stays with the initializer's tree: a literal leaf
// hands out its own value, and the data emitter computes some
// initializers more than once.
int initValue(initList* l)
{
    value* v = initExprValue(l);
    const int number = constValue(v);
    // A result in registers is no part of the tree: it is given back, or an
    // initializer that is no constant would keep its registers for good.
    for (const value* part = v; part != nullptr; part = part->next) {
        if ((part->flags & istmp) != 0) {
            freeValueList(v);
            break;
        }
    }
    return number;
}

} // namespace vantor
