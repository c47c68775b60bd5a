// The back-end optimiser.  Code generation moves every byte through the
// accumulator or a temporary; one forward pass over the pending list folds
// "move y into s, then use s" into one instruction on y, and "pop into s,
// then move s" into a pop into the destination.  `copyof` of an operand is
// set when an instruction of the list writes it, and is only a hint: the
// writer itself is found by walking back.  The pass relies on the code
// generator never reading a forwarded source again after its use.
#include "code/code.h"

#include <string_view>

#include "val/val.h"

namespace vantor {

namespace {

// The last live record from `from` backwards that writes `s`.
opchain* findWriter(opchain* from, const value* s)
{
    for (opchain* record = from; record != nullptr; record = record->prev) {
        if (record->deleted == 0 && record->op1 == s)
            return record;
    }
    return nullptr;
}

// A direct byte named by text: every use of a variable is a text value
// of its own, and byte 0 may be written "name+0".
bool sameText(const value* a, const value* b)
{
    if (a->name[0] == '#' || b->name[0] == '#' || a->name[0] == '\0')
        return false;
    const std::string_view x = a->name;
    const std::string_view y = b->name;
    auto bare = [](std::string_view t) { return t.ends_with("+0") ? t.substr(0, t.size() - 2) : t; };
    return bare(x) == bare(y);
}

// DPTR, its two halves and the bytes addressed through it.
bool namesDptr(const value* v)
{
    const std::string_view t = v->name;
    return v == regDPTR || v == regDPL || v == regDPH || t == "@DPTR" || t == "@A+DPTR";
}

// True when `operand` names `v` or storage reached through `v` (R0 and
// @R0 name each other's storage; DPTR, DPL, DPH and @DPTR one another's),
// or the same direct byte by another text.
bool touches(const value* operand, const value* v)
{
    if (operand == nullptr)
        return false;
    if (operand == v || operand->partner == v || (v->partner != nullptr && operand == v->partner))
        return true;
    if (namesDptr(operand) && namesDptr(v))
        return true;
    return (operand->flags & isreg) == 0 && (v->flags & isreg) == 0 && sameText(operand, v);
}

// True when no live record between w and p (both excluded) names d or s.
// The fold moves the write of d up to w's place and takes the load of s
// away, so an instruction in between that reads or writes d, or reads s,
// would see a different value.  This covers the tracked writes of d, the
// untracked ones (xch, xchd, div, mul, xrl write their operands too) and
// writes of the register that d is reached through.
bool clearBetween(const opchain* w, const opchain* p, const value* d, const value* s)
{
    for (const opchain* record = p->prev; record != nullptr; record = record->prev) {
        if (record == w)
            return true;
        if (record->deleted != 0)
            continue;
        for (const value* operand : {record->op1, record->op2, record->op3}) {
            if (touches(operand, d) || touches(operand, s))
                return false;
        }
    }
    return false;   // w was p itself
}

// Rows that write their first operand without reading it.
bool writesOnly(int code)
{
    return code == OP_MOV || code == OP_MOVBIT || code == OP_MOVC || code == OP_MOVX || code == OP_POP
           || code == OP_CLR;
}

bool isTempRegister(const value* v)
{
    for (const value* reg : tempRegs) {
        if (reg == v)
            return true;
    }
    return false;
}

// True when an instruction after p reads s before anything writes it
// again.  A fold takes the write of s away, so such a read would see a
// stale value (a sign extension reads byte 0 of a chain, and the operator
// reads it again).  jz and jnz read A, a call may read A, B and DPTR, a
// return DPTR and B (the result); a temporary is taken as dead at the
// end of the list.  A register variable's value is always read again.
bool readLater(const opchain* p, const value* s)
{
    if ((s->flags & iskept) != 0)
        return true;
    for (const opchain* record = p->next; record != nullptr; record = record->next) {
        if (record->deleted != 0)
            continue;
        const int code = record->row->code;
        if (touches(record->op2, s) || touches(record->op3, s))
            return true;
        if (touches(record->op1, s))
            return !(record->op1 == s && writesOnly(code));
        if ((code == OP_MUL || code == OP_DIV) && (s == regA || s == regB))
            return true;
        if ((code == OP_JZ || code == OP_JNZ) && s == regA)
            return true;
        if ((code == OP_LCALL || code == OP_ACALL) && !isTempRegister(s))
            return true;
        if ((code == OP_RET || code == OP_RETI) && (s == regDPL || s == regDPH || s == regDPTR || s == regB))
            return true;
    }
    return false;
}

bool isFoldable(int code)
{
    return code == OP_MOV || code == OP_ORL || code == OP_ANL || code == OP_XRL;
}

bool isImmediate(const value* v)
{
    return v->name[0] == '#';
}

// The folded instruction must exist on the 8051.  A byte move takes any
// pair of the operands generated here; "anl", "orl" and "xrl" into the
// accumulator take an immediate, direct, register or indirect source,
// into a direct byte only an immediate one.  A pop writes a direct byte
// only, never through @R0.
bool encodable(int code, const value* d, const value* y)
{
    if (code == OP_MOV)
        return true;
    if (code == OP_POP)
        return d != regAtR0 && d->name[0] != '@' && !isImmediate(d);
    return isImmediate(y) || d == regA;
}

// Rule A: replaces the source s of p by what s was last loaded from.
void forward(opchain* p)
{
    value* d = p->op1;
    value* s = p->op2;
    // A discarded instruction never rewrites one that is printed.
    if (p->deleted != 0 || !mayBeLater(*p->row) || d == nullptr || s == nullptr || s->copyof == nullptr)
        return;
    opchain* w = findWriter(p, s);
    if (w == nullptr || (w->op1->flags & nocopy) != 0 || !clearBetween(w, p, d, s) || readLater(p, s))
        return;
    const int code = p->row->code;
    if (w->row->code == OP_POP && code == OP_MOV && encodable(OP_POP, d, s)) {
        w->op1 = d;
        p->deleted = kFolded;
        return;
    }
    if (mayBeEarlier(*w->row) && w->row->code == OP_MOV && isFoldable(code) && encodable(code, d, w->op2)) {
        value* y = w->op2;
        p->deleted = kFolded;
        p->op2 = y;
        w->op1 = d;
        w->row = p->row;
        d->copyof = y;
        if (d == y)
            w->deleted = kFolded;
    }
}

// Rule B: records what a tracked write leaves in its destination.
void track(opchain* p)
{
    value* d = p->op1;
    if (p->deleted != 0 || d == nullptr || rowClass(*p->row) != CLASS_DATA)
        return;
    d->copyof = operandCount(*p->row) == 1 ? d : p->op2;
    if (d->partner != nullptr)
        d->partner->copyof = nullptr;
}

} // namespace

void optimise(opchain* first)
{
    // Deleted records neither fold nor record a write.
    for (opchain* p = first; p != nullptr; p = p->next) {
        forward(p);
        track(p);
    }
}

} // namespace vantor
