// Operand access until it exists: a literal number needs no loading and
// passes through; every other operand reports that loading is not built
// and is used as it is.
#include "expr/expr.h"
#include "expr/operand.h"

namespace vantor {

value* prepareOperand(value* v)
{
    if (v == nullptr)
        return nullptr;
    if ((v->flags & isliteral) != 0 && (v->flags & isspilled) == 0 && !typeStartsWith(v, DCL_ARRAY)
        && !typeIsStruct(v) && !typeIsPointer(v))
        return v;
    codeNotBuilt("prepareOperand");
    return v;
}

value* makePointer(value* v, int)
{
    codeNotBuilt("makePointer");
    return v;
}

} // namespace vantor
