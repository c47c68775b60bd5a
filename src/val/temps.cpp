// Handing out the temporary registers R2 to R7.  The lowest free one is
// taken; when all six are busy, operand access pushes the oldest live
// temporary of the saved-register list and the search starts again
// (expr/upcalls.h: pushing and stopping are code generation's).
#include "expr/upcalls.h"
#include "val/val.h"

namespace vantor {

namespace {

value* firstFreeTemp()
{
    for (value* reg : tempRegs) {
        if ((reg->flags & istmp) == 0)
            return reg;
    }
    return nullptr;
}

} // namespace

value* newTemp()
{
    for (;;) {
        value* reg = firstFreeTemp();
        if (reg != nullptr) {
            reg->flags |= istmp | isfresh;
            // A register pushed for a value that is still waiting for it is free
            // again: its new value is not the pushed one.
            reg->flags &= ~(issaved | isderef | isgenderef | nocopy | isspilled);
            reg->next = nullptr;
            reg->sym = nullptr;
            reg->type = nullptr;
            reg->etype = nullptr;
            reg->usecount = nextLease();
            return reg;
        }
        if (spillTemps() == 0)
            outOfTemps();
    }
}

int busyTempCount()
{
    int count = 0;
    for (const value* reg : tempRegs) {
        if ((reg->flags & istmp) != 0)
            ++count;
    }
    return count;
}

} // namespace vantor
