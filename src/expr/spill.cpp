// Moving the stack pointer, and the spill stack: when all six temporaries
// are busy, the oldest live one of the saved-register list is pushed on
// the machine stack (its record kept here) so that its registers can be
// handed out again; when the spilled value is needed it is popped back,
// strictly last in, first out.
#include <cstdio>
#include <string_view>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// A register pushed for one value may be handed out and pushed again for
// another before the first comes back, so the stack holds more entries
// than there are temporaries.
constexpr int kSpillCapacity = 4 * kTempCount;

// Copies of pushed registers; each copy's `spillof` is the register.
value* spillStack[kSpillCapacity];
int spillTop = 0;

// The flags a register gets back from its copy when it is popped.
constexpr int kRestoredFlags = islval | isliteral | isfresh | isassigned | iskept | isderef | isgenderef;

void releaseCopy(value* copy)
{
    // The type went to the register it was popped into.
    copy->type = nullptr;
    copy->etype = nullptr;
    copy->next = nullptr;
    copy->flags = 0;
    freeValueList(copy);
}

} // namespace

void adjustSP(int n)
{
    if (n == 0)
        return;
    // Releasing the space of a reservation that was refused emits nothing
    // either.
    if (n > 256 || n < -256) {
        if (n > 0)
            report(Msg::StackOverflow);
        return;
    }
    emit(OP_MOV, regA, byteText(n));
    emit(OP_ADD, regA, stackPointerText());
    emit(OP_MOV, stackPointerText(), regA);
}

int spillTemps()
{
    // An entry whose register was pushed or given up meanwhile holds
    // nothing that could be pushed now.
    value* oldest = popSaved();
    while (oldest != nullptr && (oldest->flags & (istmp | issaved | isspilled)) != (istmp | issaved))
        oldest = popSaved();
    if (oldest == nullptr)
        return 0;
    if (setAsideForCall(oldest))
        return 1;
    for (value* reg = oldest; reg != nullptr; reg = reg->next) {
        reg->flags &= ~issaved;
        value* copy = newValue();
        *copy = *reg;
        copy->spillof = reg;
        if (spillTop < kSpillCapacity) {
            spillStack[spillTop++] = copy;
        } else {
            std::fputs("stack Overflow\n", stderr);
            releaseCopy(copy);
        }
        reg->flags = (reg->flags & ~istmp) | isspilled;
        emit(OP_PUSH, reg);
    }
    return 1;
}

namespace {

value* popBack(value* v, int lease);

// The spill stack entry of the value's first register with that lease.
bool pushedWith(const value* v, int lease)
{
    for (int k = spillTop - 1; k >= 0; --k) {
        const value* copy = spillStack[k];
        if (copy->spillof == v && copy->usecount == lease)
            return true;
    }
    return false;
}

} // namespace

int leaseOf(const value* v)
{
    return v != nullptr && (v->flags & isreg) != 0 ? v->usecount : 0;
}

value* reclaim(value* v, int lease)
{
    if (v == nullptr || (v->flags & isreg) == 0)
        return v;
    if ((v->flags & isspilled) != 0 || pushedWith(v, lease))
        return popBack(v, lease);
    return v;
}

value* unspill(value* v)
{
    return popBack(v, -1);
}

namespace {

bool isEntryOf(const value* copy, const value* v, int lease)
{
    return std::string_view(copy->name) == v->name && (lease < 0 || copy->usecount == lease);
}

value* takeTop()
{
    value* copy = spillStack[--spillTop];
    spillStack[spillTop] = nullptr;
    return copy;
}

// The register t takes the popped entry's value.
void restoreInto(value* t, value* copy)
{
    t->type = copy->type;
    t->etype = copy->etype;
    t->usecount = copy->usecount;
    t->flags = (t->flags & ~kRestoredFlags) | (copy->flags & kRestoredFlags);
    if (copy->spillof != nullptr)
        copy->spillof->flags &= ~isspilled;
    releaseCopy(copy);
}

// Pops entries into fresh temporaries up to the one of v's first register
// (with that lease, unless it is -1); the chain comes back in byte order.
// Each entry leaves the stack before anything else may be pushed: a
// register is taken for it only while one is free, since taking one from
// a full set pushes another value, which would then lie above the entries
// still to be popped.  With none free, the last entries (at most two) are
// popped into A and B first and moved into their registers afterwards.
value* popBack(value* v, int lease)
{
    if (v == nullptr)
        return nullptr;
    if (spillTop == 0) {
        // Nothing was pushed for it: the value stays as it is.
        std::fputs("stack underflow\n", stderr);
        v->flags &= ~isspilled;
        return v;
    }
    int count = 0;
    bool found = false;
    for (int k = spillTop - 1; k >= 0 && !found; --k) {
        ++count;
        found = isEntryOf(spillStack[k], v, lease);
    }
    if (!found)
        std::fputs("stack underflow\n", stderr);
    value* chain = nullptr;
    while (count > 0 && busyTempCount() < kTempCount) {
        value* t = newTemp();
        value* copy = takeTop();
        emit(OP_POP, t);
        restoreInto(t, copy);
        t->next = chain;
        chain = t;
        --count;
    }
    if (count == 0)
        return chain;
    if (count > 2)
        outOfTemps();
    value* scratch[2] = {regA, regB};
    value* copies[2] = {};
    for (int k = 0; k < count; ++k) {
        copies[k] = takeTop();
        emit(OP_POP, scratch[k]);
    }
    for (int k = 0; k < count; ++k) {
        value* t = newTemp();
        emit(OP_MOV, t, scratch[k]);
        restoreInto(t, copies[k]);
        t->next = chain;
        chain = t;
    }
    return chain;
}

} // namespace

int spillDepth()
{
    return spillTop;
}

void resetSpillStack()
{
    resetCallSaves();
    while (spillTop > 0) {
        value* copy = spillStack[--spillTop];
        spillStack[spillTop] = nullptr;
        freeLinkChain(copy->type);
        releaseCopy(copy);
    }
}

// Nothing free and nothing that could be pushed: the compilation cannot
// go on.  The message is printed even inside a silent evaluation, and
// what has been compiled so far is written out.  The start-up code in
// that output generates the static initializers, which need temporaries
// of their own: the registers are given up first, so that they neither
// end here a second time nor reuse records released by this run.
void outOfTemps()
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

} // namespace vantor
