// The places where code generation is not built yet report themselves.
#include <cstdio>

#include "expr/expr.h"
#include "expr/operand.h"

namespace vantor {

void codeNotBuilt(const char* piece)
{
    std::fprintf(stderr, "vantor: %s is not built yet\n", piece);
}

value* handlerNotBuilt(const char* handler, value* keep, value* drop)
{
    codeNotBuilt(handler);
    freeValueList(drop);
    return keep;
}

} // namespace vantor
