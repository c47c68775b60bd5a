// Expression labels: the labels that operator code places inside a
// function, named after the function with one counter for the whole
// compilation, so that every label of the output is unique.
#include <cstdio>

#include "expr/expr.h"
#include "mem/mem.h"
#include "symt/symt.h"

namespace vantor {

int exprLabelCount = 0;

void newExprLabel(char* out, std::size_t size)
{
    const char* function = currentFunction != nullptr ? currentFunction->name : "";
    std::snprintf(out, size, "%s%s%d", function, "_labl_", exprLabelCount++);
}

} // namespace vantor
