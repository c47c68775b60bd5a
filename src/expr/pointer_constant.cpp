// The address of an array or a function as a constant pointer, of the
// kind the object's memory space takes.
#include "code/code.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

value* pointerConstant(value* v)
{
    if (v == nullptr)
        return nullptr;
    // A function lies in code space, whether or not its symbol was placed.
    const bool function = v->type != nullptr && v->type->lclass == DECLARATOR && v->type->dcltype == DCL_FUNCTION;
    if (function) {
        link* own = specOf(v);
        if (own != nullptr)
            own->map = codeMap;
    }
    // The pointer kind follows the space the object is placed in.
    const link* spec = specOf(v);
    const memmap* map = spec != nullptr ? spec->map : nullptr;
    int kind = DCL_POINTER;
    if (map != nullptr && (map->flags & codesp) != 0)
        kind = DCL_CPOINTER;
    else if (map != nullptr && (map->flags & fmap) != 0 && (map->flags & paged) == 0)
        kind = DCL_FPOINTER;
    const bool pagedStack = map != nullptr && (map->flags & paged) != 0;
    if (pagedStack)
        kind = DCL_FPOINTER;
    value* r = makePointer(v, InRegisters::Always);
    if (r == nullptr)
        return nullptr;
    if (pagedStack && r->next == nullptr) {
        // An object on the external stack: its offset in the page, and the
        // page, make the whole 16-bit address a two-byte pointer holds (a
        // one-byte pointer points into internal data).
        r->next = newTemp();
        emit(OP_MOV, r->next, byteText(optXstackPage));
    }
    link* pointer = newLink();
    pointer->lclass = DECLARATOR;
    pointer->dcltype = kind;
    // An array becomes a pointer to its element; a function a pointer to
    // the function.
    const link* target = r->type == nullptr ? nullptr : (function ? r->type : r->type->next);
    pointer->next = copyChain(target);
    // The function pointed to keeps its parameters on its own link, so
    // that a call through the pointer finds them.
    if (function && pointer->next != nullptr && pointer->next->params == nullptr && v->sym != nullptr)
        pointer->next->params = copyParamTypes(v->sym->args);
    freeLinkChain(r->type);
    r->type = pointer;
    r->etype = getSpec(pointer);
    return r;
}

} // namespace vantor
