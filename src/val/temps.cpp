// Handing out the temporary registers R2 to R7.  The lowest free one is
// taken; when all six are busy, operand access pushes the oldest live
// temporary of the saved-register list and the search starts again.
#include <cstdlib>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "mem/mem.h"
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

// Nothing free and nothing that could be pushed: the compilation cannot
// go on.  The message is printed even inside a silent evaluation, and
// what has been compiled so far is written out.  The start-up code in
// that output generates the static initializers, which need temporaries
// of their own: the registers are given up first, so that they neither
// end here a second time nor reuse records released by this run.
[[noreturn]] void outOfTemps()
{
    suppressDepth = 0;
    report(Msg::NoTemporary);
    emit(OP_FLUSH);
    clearSaved();
    for (value* reg : tempRegs) {
        reg->flags &= ~(istmp | isfresh | isassigned | issaved | iskept | isspilled);
        reg->next = nullptr;
        reg->type = nullptr;
        reg->etype = nullptr;
    }
    writeLayout();
    stopCompilation(-1, true);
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
            ++reg->usecount;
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
