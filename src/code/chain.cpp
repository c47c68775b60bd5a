// The pending instruction list: appending, the flush at the end of a
// straight run, and the release of records and text operands.
#include "code/code.h"

#include <cassert>

#include "driver/diag.h"
#include "driver/driver.h"
#include "val/val.h"

namespace vantor {

Pool<opchain, kOpchainPoolSize> opchainPool("code", "opchainStackPtr", "opchain");

static_assert([] {
    for (int i = 0; i < kOpcodeCount; ++i) {
        if (opcodeTable[i].code != i)
            return false;
    }
    return true;
}(), "every opcode row sits at the index of its code");

namespace {

opchain* pendingFirst = nullptr;
opchain* pendingLast = nullptr;
int pendingSize = 0;

// Gives the records back, first to last.  A text operand goes back to the
// value pool, also from a deleted record (text made for an instruction
// that was thrown away, as in the register dry run of every function,
// would otherwise never return); any other operand forgets what the
// optimiser knew of it.
void releaseList()
{
    opchain* record = pendingFirst;
    while (record != nullptr) {
        opchain* next = record->next;
        for (value* operand : {record->op1, record->op2, record->op3}) {
            if (operand == nullptr)
                continue;
            if ((operand->flags & istext) != 0) {
                // The flag goes first, so that a text named twice in the
                // list (a fold shares operands) is given back only once.
                operand->flags &= ~istext;
                freeValueList(operand);
            } else {
                operand->copyof = nullptr;
            }
        }
        opchainPool.release(record);
        record = next;
    }
    pendingFirst = nullptr;
    pendingLast = nullptr;
    pendingSize = 0;
}

// Gives back the thrown-away records at the end of the pending list.  A
// record the optimiser folded away stays: its operands may live on in the
// record it was folded into.
void releaseDeletedTail()
{
    opchain* keep = pendingLast;
    while (keep != nullptr && keep->deleted == kThrownAway)
        keep = keep->prev;
    opchain* tail = keep != nullptr ? keep->next : pendingFirst;
    if (tail == nullptr)
        return;
    int released = 0;
    for (opchain* r = tail; r != nullptr; r = r->next)
        ++released;
    // releaseList gives back the whole list from pendingFirst: hand it the
    // tail alone.
    opchain* const first = pendingFirst;
    const int size = pendingSize;
    pendingFirst = tail;
    tail->prev = nullptr;
    releaseList();
    if (keep != nullptr) {
        keep->next = nullptr;
        pendingFirst = first;
        pendingLast = keep;
        pendingSize = size - released;
    }
}

void optimiseList()
{
    if (optNoOptimise == 0)
        optimise(pendingFirst);
}

void flushList(bool optimising)
{
    if (pendingFirst == nullptr)
        return;
    // Inside code that is thrown away (a dry run of a condition, say) only
    // the thrown-away records go: the instructions pending before the dry
    // run began are still to be printed.
    if (suppressDepth != 0) {
        releaseDeletedTail();
        return;
    }
    if (optimising)
        optimiseList();
    printList(pendingFirst);
    releaseList();
}

void append(const opRow& row, value* op1, value* op2, value* op3)
{
    // A straight run longer than the pool is cut here: what is pending is
    // finished as if the run ended, so no list ever spans a label or jump.
    if (opchainPool.top() == 0)
        flushList(true);
    if (opchainPool.top() == 0) {
        // Thrown-away code began with a full list of real instructions:
        // those are printed now, as at the end of a run.
        const int depth = suppressDepth;
        suppressDepth = 0;
        flushList(true);
        suppressDepth = depth;
    }
    opchain* record = opchainPool.get();
    const int count = operandCount(row);
    record->row = &row;
    record->op1 = count >= 1 ? op1 : nullptr;
    record->op2 = count >= 2 ? op2 : nullptr;
    record->op3 = count >= 3 ? op3 : nullptr;
    record->deleted = suppressDepth != 0 ? kThrownAway : 0;
    record->line = curLine;
    record->prev = pendingLast;
    if (pendingLast == nullptr)
        pendingFirst = record;
    else
        pendingLast->next = record;
    pendingLast = record;
    ++pendingSize;
}

} // namespace

void initCode()
{
    opchainPool.create();
    pendingFirst = nullptr;
    pendingLast = nullptr;
    pendingSize = 0;
}

void emit(int code, value* op1, value* op2, value* op3)
{
    assert(code >= 0 && code < kOpcodeCount);
    const opRow& row = opcodeTable[code];
    assert((operandCount(row) >= 1 || op1 == nullptr) && (operandCount(row) >= 2 || op2 == nullptr) &&
           (operandCount(row) >= 3 || op3 == nullptr));
    switch (code) {
    case OP_FLUSH:
        flushList(false);
        return;
    case OP_OPTIMISE:
        optimiseList();
        return;
    default:
        break;
    }
    append(row, op1, op2, op3);
    // A label or jump of code that is thrown away gives back only the
    // thrown-away records at the end of the list: flushing then would
    // print nothing and lose the instructions pending before them (a dry
    // run of a condition holding ?: dropped the statement in front of it).
    if (rowClass(row) == CLASS_END) {
        if (suppressDepth != 0)
            releaseDeletedTail();
        else
            flushList(true);
    }
}

bool pendingEmpty()
{
    return pendingFirst == nullptr;
}

int pendingCount()
{
    return pendingSize;
}

} // namespace vantor
