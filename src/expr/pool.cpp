// The expression-node pool.
#include "expr/expr.h"

namespace vantor {

Pool<expr, kExprPoolSize> exprPool("expr", "exprStackPtr", "expr");

void initExpr()
{
    exprPool.create();
}

} // namespace vantor
