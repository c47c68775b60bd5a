// The expression-node pool.
#include "expr/call.h"
#include "expr/expr.h"

namespace vantor {

Pool<expr, kExprPoolSize> exprPool("expr", "exprStackPtr", "expr");

void initExpr()
{
    exprPool.create();
    // Strings and expression labels are numbered anew for every
    // compilation.
    strCount = 0;
    exprLabelCount = ifLabelCount = condLabelCount = 0;
    fcallCount = 0;
}

} // namespace vantor
