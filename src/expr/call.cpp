// Function calls: the checks against the declaration, the temporaries that
// live across the call, the call by name or through a pointer held in
// registers (the arguments are passed by args.cpp), the removal of
// stacked arguments and the return value in DPL, DPH and B.
#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/call.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/pointer.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

int argBytes = 0;
int fcallCount = 0;

namespace {

bool isFunctionChain(const link* t)
{
    return t != nullptr && t->lclass == DECLARATOR && t->dcltype == DCL_FUNCTION;
}

bool pointsToFunction(const value* f)
{
    return typeIsPointer(f) && isFunctionChain(f->type->next);
}

bool isReentrantType(const link* functionChain)
{
    const link* spec = getSpec(functionChain);
    return spec != nullptr && (spec->sflags & isreent) != 0;
}

bool holdsRegister(const value* chain, const value* reg)
{
    for (const value* v = chain; v != nullptr; v = v->next) {
        if (v == reg)
            return true;
    }
    return false;
}

// R2 to R7 that hold a value needed after the call: temporaries in use and
// register variables.  The registers of the called pointer are used up by
// the call itself.
int saveLiveTemps(const value* callee, value** saved)
{
    int count = 0;
    for (value* reg : tempRegs) {
        if ((reg->flags & istmp) == 0 || (reg->flags & isspilled) != 0)
            continue;
        if ((reg->flags & (isfresh | isassigned | iskept)) == 0)
            continue;
        if (holdsRegister(callee, reg))
            continue;
        emit(OP_PUSH, reg);
        saved[count++] = reg;
    }
    return count;
}

void restoreLiveTemps(value** saved, int count)
{
    for (int k = count - 1; k >= 0; --k)
        emit(OP_POP, saved[k]);
}

// Control goes to the address in the registers and comes back to the
// label: the return label, then the target, are pushed low byte first, so
// that "ret" takes the target's high byte and then its low byte.
void callThroughRegisters(value* f)
{
    const int n = fcallCount++;
    emit(OP_MOV, regA, textf("#LOW(FCALL%d)", n));
    emit(OP_PUSH, regA);
    emit(OP_MOV, regA, textf("#HIGH(FCALL%d)", n));
    emit(OP_PUSH, regA);
    emit(OP_PUSH, operandByte(f, 0));
    emit(OP_PUSH, operandByte(f, 1));
    emit(OP_RET);
    emit(OP_LABEL, textf("FCALL%d", n));
}

// A function with overlaid parameters called through a pointer: the
// arguments are in the argument area, the dispatch routine puts them into
// the target's own cells.
void callThroughDispatch(const Callee& c, value* f)
{
    int bytes = 0;
    for (const value* q = c.params; q != nullptr; q = q->next)
        bytes += typeSize(paramType(q)) > 0 ? typeSize(paramType(q)) : 1;
    noteIndirectArguments(bytes);
    emit(OP_MOV, regDPL, operandByte(f, 0));
    emit(OP_MOV, regDPH, operandByte(f, 1));
    emit(OP_LCALL, textValue(kIndirectCall));
}

void removeStackedArgs(int bytes)
{
    if (bytes == 0)
        return;
    emit(OP_MOV, regA, stackPointerText());
    emit(OP_ADD, regA, byteText(-bytes));
    emit(OP_MOV, stackPointerText(), regA);
}

// The value of the call: DPL, DPH and B into temporaries.
value* returnValue(const link* type)
{
    const int size = typeSize(type);
    value* result = takeTemps(size, type);
    if (result->etype != nullptr)
        result->etype->sclass = SC_AUTO;
    const bool pointer = type != nullptr && type->lclass == DECLARATOR && type->dcltype <= DCL_GPOINTER;
    markPlainValue(result);
    result->flags |= pointer ? islval : isliteral;
    emit(OP_MOV, result, regDPL);
    if (size >= 2)
        emit(OP_MOV, result->next, regDPH);
    if (size >= 3)
        emit(OP_MOV, result->next->next, regB);
    return result;
}

// A pointer to a function called as fp(x): its value is loaded and
// typed as the function, as (*fp)(x) is.
value* functionFromPointer(value* f)
{
    symbol* sym = f->sym;
    f = loadOperand(f, InRegisters::Always);
    link* function = copyChain(f->type->next);
    freeLinkChain(f->type);
    f->type = function;
    f->etype = getSpec(function);
    f->sym = sym;
    return f;
}

// A function reached through a pointer (or a typedef, a cast, a
// function's result) has its parameters on its type; a named one on its
// symbol.
const value* paramsOf(const link* function, const symbol* sym)
{
    return function->params != nullptr ? function->params : (sym != nullptr ? sym->args : nullptr);
}

// A pointer loaded after the arguments may lie in registers that values
// set aside for the call get back after it: once the call is made, only
// its type is kept.
value* releaseCallee(value* f)
{
    value* plain = newValue();
    plain->type = copyChain(f->type);
    plain->etype = getSpec(plain->type);
    plain->sym = f->sym;
    copyName(plain->name, kValueNameSize, f->sym != nullptr ? f->sym->name : "");
    freeValueList(f);
    return plain;
}

struct PushedCallee {
    link* type = nullptr;
    symbol* sym = nullptr;
    int bytes = 0;
};

PushedCallee pushCallee(value* f)
{
    // The type goes with the record: the parameters passed meanwhile are
    // read from it.
    PushedCallee held;
    held.type = f->type;
    f->type = nullptr;
    f->etype = nullptr;
    held.sym = f->sym;
    for (value* reg = f; reg != nullptr; reg = reg->next) {
        emit(OP_PUSH, reg);
        ++held.bytes;
    }
    freeValueList(f);
    return held;
}

value* popCallee(PushedCallee& held)
{
    value* f = takeTemps(held.bytes, nullptr);
    value* byte[kTempCount] = {};
    int k = 0;
    for (value* reg = f; reg != nullptr && k < kTempCount; reg = reg->next)
        byte[k++] = reg;
    while (k > 0)
        emit(OP_POP, byte[--k]);
    f->type = held.type;
    f->etype = getSpec(held.type);
    f->sym = held.sym;
    markPlainValue(f);
    return f;
}

} // namespace

value* genCall(value* f, expr* t)
{
    if (f == nullptr)
        return nullptr;
    // A pointer variable is read after the arguments: its registers would
    // otherwise be taken from them all the while (an element read through
    // a generic pointer needs all six).
    const bool fromPointer = !isFunctionChain(f->type) && pointsToFunction(f);
    const bool loadLater = fromPointer && f->sym != nullptr && (f->flags & (istmp | isderef | isgenderef)) == 0;
    if (fromPointer && !loadLater)
        f = functionFromPointer(f);
    const link* function = loadLater ? f->type->next : f->type;
    if (!isFunctionChain(function)) {
        report(Msg::FunctionNameExpected, f->sym != nullptr ? f->sym->name : f->name);
        freeLinkChain(f->type);
        f->type = f->etype = newIntSpec();
        f->etype->map = dataMap;
        if (f->sym != nullptr)
            copyName(f->name, kValueNameSize, f->sym->name);
        return f;
    }
    Callee c;
    c.sym = f->sym;
    c.params = paramsOf(function, c.sym);
    c.indirect = loadLater || (f->flags & istmp) != 0;
    c.stacked = optStackAutos != 0 || isReentrantType(function);
    if (c.params != nullptr && t == nullptr)
        report(Msg::TooFewArguments);
    else if (c.params == nullptr && t != nullptr)
        report(Msg::TooManyArguments);
    if (c.indirect)
        noteIndirectCall(currentFunction);
    else if (c.sym != nullptr)
        noteCall(currentFunction, c.sym);
    value* saved[kTempCount];
    const int savedCount = saveLiveTemps(c.indirect ? f : nullptr, saved);
    beginCallSaves(saved, savedCount, t);
    argBytes = 0;
    // The pointer called through stays in its registers while the
    // arguments are evaluated (calls among them save and restore it): a
    // push of it then would lie between stacked or held arguments.
    // A pointer in registers that could not be read later waits pushed
    // while arguments go to cells: the arguments leave the stack as they
    // found it, so it is popped back right after them.
    const bool waitPushed = c.indirect && !loadLater && !c.stacked && c.params != nullptr && t != nullptr
                            && (f->flags & iskept) == 0;
    PushedCallee held;
    if (waitPushed)
        held = pushCallee(f);
    const int pushed = c.params != nullptr ? passArgs(c, t) : 0;
    if (waitPushed)
        f = popCallee(held);
    if (loadLater) {
        // The load types the value anew: the parameters are the new type's.
        f = functionFromPointer(f);
        c.params = paramsOf(f->type, c.sym);
    }
    if (c.indirect && !c.stacked && c.params != nullptr && t != nullptr)
        callThroughDispatch(c, f);
    else if (c.indirect)
        callThroughRegisters(f);
    else
        emit(OP_LCALL, textValue(f->name));
    if (loadLater)
        f = releaseCallee(f);
    if (c.stacked)
        removeStackedArgs(pushed);
    argBytes = 0;
    restoreLiveTemps(saved, savedCount);
    endCallSaves();
    const link* returned = f->type->next;
    const bool bitResult = returned != nullptr && returned->lclass == SPECIFIER && returned->noun == NOUN_BIT;
    if ((typeSize(returned) == 0 && !bitResult) || valueWanted == 0)
        return f;
    link* type = copyChain(returned);
    if (bitResult) {
        // A bit comes back as 0 or 1 in DPL: a byte now, as a bit
        // variable read into a register is.
        type->bitwidth = 1;
        type->bitoff = 0;
    }
    freeValueList(f);
    value* result = returnValue(type);
    freeLinkChain(type);
    return result;
}

} // namespace vantor
