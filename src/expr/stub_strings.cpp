// The string pool until it exists: strings are numbered as the pool
// would number them, but no text is written.
#include "driver/diag.h"
#include "expr/expr.h"

namespace vantor {

int addString(std::string_view)
{
    static int count = 0;
    if (suppressDepth > 0)
        return count;
    codeNotBuilt("addString");
    return count++;
}

} // namespace vantor
