// Value and initializer pools, the fixed machine registers, release of
// value lists and the bookkeeping of the temporaries R2 to R7.
#include "val/val.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "driver/diag.h"
#include "driver/listing.h"
#include "symt/symt.h"

namespace vantor {

Pool<value, kValuePoolSize> valuePool("val", "valueStackPtr", "value");
Pool<initList, kInitListPoolSize> initListPool("val", "initListStackPtr", "initList");

value* regR2;
value* regR3;
value* regR4;
value* regR5;
value* regR6;
value* regR7;
value* regA;
value* regB;
value* regDPTR;
value* regDPH;
value* regDPL;
value* regR0;
value* regR1;
value* regAtR0;
value* regC;
value* tempRegs[kTempCount];

namespace {

struct FixedRegister {
    value** global;
    const char* name;
    const char* dirname;
    const char* altname;
};

// In the order they are taken from the pool.
constexpr FixedRegister fixedRegisters[] = {
    {&regR2, "R2", "AR2", "AR2"},     {&regR3, "R3", "AR3", "AR3"},
    {&regR4, "R4", "AR4", "AR4"},     {&regR5, "R5", "AR5", "AR5"},
    {&regR6, "R6", "AR6", "AR6"},     {&regR7, "R7", "AR7", "AR7"},
    {&regA, "A", "_ACC", "A"},        {&regB, "B", "_B", "_B"},
    {&regDPTR, "DPTR", "DPTR", "DPTR"}, {&regDPH, "DPH", "_DPH", "_DPH"},
    {&regDPL, "DPL", "_DPL", "_DPL"}, {&regR0, "R0", "AR0", "AR0"},
    {&regR1, "R1", "AR1", "AR1"},     {&regAtR0, "@R0", "@R0", "@R0"},
    {&regC, "C", "C", "C"},
};

struct SavedCell {
    value* reg;
    SavedCell* next;
};

SavedCell* savedHead = nullptr;

bool isTemp(const value* v)
{
    for (value* reg : tempRegs) {
        if (reg == v)
            return true;
    }
    return false;
}

} // namespace

void initValues()
{
    valuePool.create();
    initListPool.create();
    for (const FixedRegister& fixed : fixedRegisters) {
        value* reg = newValue();
        copyName(reg->name, sizeof reg->name, fixed.name);
        copyName(reg->dirname, sizeof reg->dirname, fixed.dirname);
        copyName(reg->altname, sizeof reg->altname, fixed.altname);
        reg->flags = isreg;
        *fixed.global = reg;
    }
    regR0->partner = regAtR0;
    value* const temps[kTempCount] = {regR2, regR3, regR4, regR5, regR6, regR7};
    for (int i = 0; i < kTempCount; ++i)
        tempRegs[i] = temps[i];
    clearSaved();
}

value* newValue()
{
    return valuePool.get();
}

#ifndef NDEBUG
namespace {

// Set on a pooled value when it is released; a value taken again is
// zero-filled, so the mark lives exactly while the record is free.
constexpr int kReleasedMark = 0x40000000;

[[noreturn]] void valueListFault(const char* what, const value* v)
{
    std::fprintf(stderr, "vantor: internal check failed: %s (value '%s')\n", what, v->name);
    std::abort();
}

// A list that leads back into itself would be walked for ever, and a
// record released twice would be handed out twice: both come from a value
// that was released, or linked into a list, twice.  Brent's cycle search
// costs one comparison per element.
void checkValueList(const value* v)
{
    const value* mark = v;
    int power = 1;
    int steps = 0;
    for (const value* p = v; p != nullptr; p = p->next) {
        if ((p->flags & (isreg | kReleasedMark)) == kReleasedMark && p != valuePool.topFree())
            valueListFault("a value list holds a released value", p);
        if (p->next == mark)
            valueListFault("a value list leads back into itself", p);
        if (++steps == power) {
            mark = p->next;
            power *= 2;
            steps = 0;
        }
    }
}

} // namespace
#endif

value* freeValueList(value* v)
{
#ifndef NDEBUG
    checkValueList(v);
#endif
    value* before = nullptr;
    value* last = nullptr;
    while (v != nullptr) {
        last = v;
        value* next = v->next;
        if ((v->flags & iskept) == 0) {
            // A register variable's chain must not lead into released records.
            if (before != nullptr && (before->flags & iskept) != 0)
                before->next = nullptr;
            freeLinkChain(v->type);
            if ((v->flags & isreg) != 0) {
                v->type = nullptr;
                v->etype = nullptr;
                freeRegister(v);
            } else {
#ifndef NDEBUG
                if (v != valuePool.topFree())
                    v->flags |= kReleasedMark;
#endif
                valuePool.releaseChecked(v, "pushing the same value\n");
            }
        }
        before = v;
        v = next;
    }
    return last;
}

initList* newInitList(int kind, void* payload)
{
    initList* element = initListPool.get();
    element->ikind = kind;
    element->lineno = lineNumber;
    if (kind == INIT_NODE)
        element->init.node = static_cast<expr*>(payload);
    else if (kind == INIT_DEEP)
        element->init.deep = static_cast<initList*>(payload);
    return element;
}

void freeRegister(value* v)
{
    if ((v->flags & iskept) != 0 || !isTemp(v))
        return;
    v->flags &= ~(istmp | isfresh | isassigned);
    if ((v->flags & issaved) != 0)
        removeSaved(v);
    v->flags &= ~issaved;
}

namespace {
int lastLease = 0;
} // namespace

int nextLease()
{
    return ++lastLease;
}

void clearRegUse()
{
    lastLease = 0;
    for (value* reg : tempRegs)
        reg->usecount = 0;
}

int countRegUse()
{
    int count = 0;
    for (value* reg : tempRegs) {
        if (reg->usecount != 0)
            ++count;
    }
    return count;
}

void markSaved(value* v)
{
    if (v == nullptr || (v->flags & isreg) == 0 || (v->flags & iskept) != 0)
        return;
    // An operator's result often stays in the registers of an operand that
    // was waiting on the list: it is a new value and goes to the end, once.
    if ((v->flags & issaved) != 0)
        removeSaved(v);
    v->flags |= issaved;
    pushSaved(v);
}

namespace {
SavedCell* newSavedCell(value* v, SavedCell* next)
{
    auto* cell = new (std::nothrow) SavedCell{v, next};
    if (cell == nullptr)
        reportOutOfMemory("val", 8);
    return cell;
}
} // namespace

void pushSaved(value* v)
{
    SavedCell** end = &savedHead;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = newSavedCell(v, nullptr);
}

void pushSavedFront(value* v)
{
    savedHead = newSavedCell(v, savedHead);
}

value* popSaved()
{
    if (savedHead == nullptr)
        return nullptr;
    SavedCell* first = savedHead;
    value* reg = first->reg;
    savedHead = first->next;
    delete first;
    return reg;
}

void removeSaved(value* v)
{
    for (SavedCell** cell = &savedHead; *cell != nullptr; cell = &(*cell)->next) {
        if ((*cell)->reg == v) {
            SavedCell* gone = *cell;
            *cell = gone->next;
            delete gone;
            return;
        }
    }
}

void clearSaved()
{
    while (value* reg = popSaved())
        reg->flags &= ~issaved;
}

bool savedListEmpty()
{
    return savedHead == nullptr;
}

} // namespace vantor
