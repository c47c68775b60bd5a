// Values set aside for a call.  A call pushes the registers that hold
// live values before its arguments are generated and pops them after it
// returns.  A value waiting on the saved-register list that lies only in
// such registers needs no push of its own while the arguments run out of
// temporaries: its registers are handed out, and the call's own pops
// bring its bytes back.  A push there would lie above the call's saved
// registers and among arguments already stacked or held, and the pops
// after the call would take it for theirs.
#include <cstdio>
#include <cstdlib>

#include "expr/access.h"
#include "expr/expr.h"
#include "val/val.h"

namespace vantor {

namespace {

// Calls nested in the arguments of calls; deeper ones set nothing aside
// (their waiting values are pushed as any others).
constexpr int kMaxCallDepth = 32;

struct AsideRegister {
    value* reg;
    value record;   // the register's record when it was set aside
    bool head;      // the value's first register: it was on the saved list
};

struct CallSaves {
    value* saved[kTempCount];
    int leases[kTempCount];   // of the values the registers held then
    int savedCount;
    const expr* args;
    AsideRegister aside[kTempCount];
    int asideCount;
};

CallSaves frames[kMaxCallDepth];
int callDepth = 0;

// The register still holds what it held when the call pushed it (not a
// value of the arguments that was handed it since).
bool savedByCall(const CallSaves& f, const value* reg)
{
    for (int k = 0; k < f.savedCount; ++k) {
        if (f.saved[k] == reg)
            return f.leases[k] == reg->usecount;
    }
    return false;
}

// A value the arguments pass as it is (the operands of a run-time
// routine) is needed before the call: it must stay reachable.
bool passedBy(const expr* n, const value* v)
{
    if (n == nullptr)
        return false;
    if (n->type == EX_READY)
        return n->payload.leafval == v;
    if (n->type != EX_OP)
        return false;
    return passedBy(n->left, v) || passedBy(n->right, v);
}

} // namespace

void beginCallSaves(value* const* saved, int count, const expr* args)
{
    if (callDepth < kMaxCallDepth) {
        CallSaves& f = frames[callDepth];
        f.savedCount = 0;
        for (int k = 0; k < count && k < kTempCount; ++k) {
            f.saved[f.savedCount] = saved[k];
            f.leases[f.savedCount++] = saved[k]->usecount;
        }
        f.args = args;
        f.asideCount = 0;
    }
    ++callDepth;
}

bool setAsideForCall(value* v)
{
    if (callDepth == 0 || callDepth > kMaxCallDepth || v == nullptr)
        return false;
    CallSaves& f = frames[callDepth - 1];
    int bytes = 0;
    for (const value* reg = v; reg != nullptr; reg = reg->next) {
        if (!savedByCall(f, reg))
            return false;
        ++bytes;
    }
    if (f.asideCount + bytes > kTempCount || passedBy(f.args, v))
        return false;
    for (value* reg = v; reg != nullptr; reg = reg->next) {
        reg->flags &= ~issaved;
        AsideRegister& a = f.aside[f.asideCount++];
        a.reg = reg;
        a.record = *reg;
        a.head = reg == v;
        reg->flags &= ~(istmp | isfresh | isassigned);
    }
    return true;
}

void endCallSaves()
{
    if (callDepth == 0)
        return;
    --callDepth;
    if (callDepth >= kMaxCallDepth)
        return;
    CallSaves& f = frames[callDepth];
    // The latest set aside was the youngest waiting value: putting each
    // back at the front of the list, latest first, keeps the list's order.
    for (int k = f.asideCount - 1; k >= 0; --k) {
        AsideRegister& a = f.aside[k];
        value* reg = a.reg;
#ifndef NDEBUG
        if ((reg->flags & istmp) != 0) {
            std::fprintf(stderr, "vantor: internal check failed: %s is in use where a call gives it back\n",
                         reg->name);
            std::abort();
        }
#endif
        reg->type = a.record.type;
        reg->etype = a.record.etype;
        reg->sym = a.record.sym;
        reg->next = a.record.next;
        reg->usecount = a.record.usecount;
        reg->flags = a.record.flags;
        if (a.head) {
            reg->flags |= issaved;
            pushSavedFront(reg);
        }
    }
    f.asideCount = 0;
}

void resetCallSaves()
{
    callDepth = 0;
}

} // namespace vantor
