// Function calls: the checks against the declaration, the temporaries that
// live across the call, the arguments (stored into the callee's overlaid
// parameter cells, or pushed on the internal or the external stack), the
// call by name or through a pointer held in registers, the removal of
// stacked arguments and the return value in DPL, DPH and B.
//
// Arguments are paired with parameters from the end: the argument list
// holds the last argument in the left child of its top ARG_LIST node.
#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/access.h"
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

// Enough for any sensible call; arguments in front of the last ones are
// not compiled beyond it, as surplus arguments are not.
constexpr int kMaxArgs = 64;

// A parameter's type as its function sees it: the symbol's, whose
// declaration checks made pointers to functions code pointers.
const link* paramType(const value* p)
{
    if (p->sym != nullptr && p->sym->type != nullptr)
        return p->sym->type;
    return p->type;
}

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

// The callee: its declaration (for the parameters) and how it takes them.
struct Callee {
    symbol* sym = nullptr;          // the function, or the pointer it is called through
    const value* params = nullptr;  // the declared parameters, first first
    bool stacked = false;           // arguments on a stack instead of cells
    bool indirect = false;          // called through a pointer in registers
};

bool containsCall(const expr* n)
{
    if (n == nullptr || n->type != EX_OP)
        return false;
    if (n->payload.kind == CALL)
        return true;
    return containsCall(n->left) || containsCall(n->right);
}

// The arguments in source order (first argument first).
void flattenArgs(expr* t, expr** out, int& count)
{
    if (t == nullptr)
        return;
    if (t->type == EX_OP && t->payload.kind == ARG_LIST) {
        flattenArgs(t->right, out, count);
        flattenArgs(t->left, out, count);
        return;
    }
    if (count < kMaxArgs)
        out[count++] = t;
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

// An argument's value, ready to be passed: loaded unless it is direct
// data that can stay; arrays and functions become their addresses.
value* evaluateArg(expr* node)
{
    value* a = genExpr(node);
    if (a == nullptr)
        return nullptr;
    if (typeStartsWith(a, DCL_ARRAY) || typeStartsWith(a, DCL_FUNCTION))
        return pointerConstant(a);
    // A structure is passed by value: its bytes are copied where it is.
    if (typeIsStruct(a))
        return a;
    if (!isDirectValue(a))
        a = prepareOperand(a);
    return a;
}

value* checkArgType(const symbol* s, const value* p, value* a, bool& exact)
{
    if (a == nullptr || p == nullptr || paramType(p) == nullptr)
        return a;
    const int same = compareTypes(paramType(p), a->type);
    if (same == 1)
        return a;
    if (same == 0)
        report(48, "function parameter for", s != nullptr ? s->name : "");
    // genCast takes its own copy of the target chain.
    value* converted = genCast(const_cast<link*>(paramType(p)), a);
    // A char widened to an int parameter: the high byte is its extension.
    if (converted != nullptr && !isConstant(converted) && valueSize(converted) > 1 && isArithmetic(converted)) {
        int bytes = 0;
        for (const value* r = converted; r != nullptr && (r->flags & istmp) != 0; r = r->next)
            ++bytes;
        if (bytes == 1) {
            // The byte is read again when the argument is passed.
            beginExactCode();
            exact = true;
            const link* spec = specOf(converted);
            value* high = newTemp();
            converted->next = high;
            if (spec != nullptr && (spec->sflags & isunsigned) != 0) {
                emit(OP_CLR, regA);
            } else {
                emit(OP_MOV, regA, converted);
                emit(OP_RLC, regA);
                emit(OP_SUBB, regA, regA);
            }
            emit(OP_MOV, high, regA);
        }
    }
    return converted;
}

bool isBitType(const link* t)
{
    return t != nullptr && t->lclass == SPECIFIER && (t->noun == NOUN_BIT || t->noun == NOUN_SBIT);
}

// A bit parameter receives 0 or 1 in A: 1 exactly when the argument is
// not zero.
void truthInA(value* a)
{
    if (isBitType(a->type)) {
        emit(OP_MOV, regA, operandByte(a, 0));
        return;
    }
    const int size = valueSize(a) > 0 ? valueSize(a) : 1;
    emit(OP_MOV, regA, operandByte(a, 0));
    for (int k = 1; k < size; ++k)
        emit(OP_ORL, regA, operandByte(a, k));
    emit(OP_ADD, regA, byteText(0xFF));
    emit(OP_CLR, regA);
    emit(OP_RLC, regA);
}

// Byte k of the argument as the parameter receives it, into A.
void argByteInA(value* a, const value* p, int k)
{
    if (isBitType(paramType(p)) && !isConstant(a)) {
        if (k == 0)
            truthInA(a);
        else
            emit(OP_CLR, regA);
        return;
    }
    if (isBitType(paramType(p)) && isConstant(a)) {
        emit(OP_MOV, regA, byteText(k == 0 && constValue(a) != 0 ? 1 : 0));
        return;
    }
    emit(OP_MOV, regA, operandByte(a, k));
}

// The parameter's cell (named `cell`) receives the argument, byte by
// byte.
void storeToCell(const value* p, const char* cell, value* a)
{
    const int size = typeSize(paramType(p)) > 0 ? typeSize(paramType(p)) : 1;
    if ((overlayMap->flags & fmap) != 0) {
        emit(OP_MOV, regDPTR, textf("#%s", cell));
        for (int k = 0; k < size; ++k) {
            if (k > 0)
                emit(OP_INC, regDPTR);
            argByteInA(a, p, k);
            emit(OP_MOVX, textValue("@DPTR"), regA);
        }
        return;
    }
    for (int k = 0; k < size; ++k) {
        value* byte = k == 0 ? textValue(cell) : textf("%s+%d", cell, k);
        if (isBitType(paramType(p))) {
            argByteInA(a, p, k);
            emit(OP_MOV, byte, regA);
        } else {
            emit(OP_MOV, byte, operandByte(a, k));
        }
    }
}

// One byte pushed: registers and direct data straight, anything else
// through A.
void pushByte(value* a, const value* p, int k)
{
    value* byte = nullptr;
    if (!isBitType(paramType(p)))
        byte = operandByte(a, k);
    if (byte != nullptr && ((byte->flags & isreg) != 0 || (isDirectValue(a) && !isConstant(a)))) {
        emit(OP_PUSH, byte);
        return;
    }
    if (byte != nullptr)
        emit(OP_MOV, regA, byte);
    else
        argByteInA(a, p, k);
    emit(OP_PUSH, regA);
}

void pushExternalByte(value* a, const value* p, int k)
{
    argByteInA(a, p, k);
    emit(OP_MOV, regR0, textValue("_SPX"));
    emit(OP_MOVX, regAtR0, regA);
    emit(OP_INC, textValue("_SPX"));
}

// Exactly the parameter's bytes go on the stack, the first parameter
// nearest the callee's frame.
int pushArg(const value* p, value* a)
{
    const int size = typeSize(paramType(p)) > 0 ? typeSize(paramType(p)) : 1;
    for (int k = 0; k < size; ++k) {
        if (optExternalStack)
            pushExternalByte(a, p, k);
        else
            pushByte(a, p, k);
    }
    return size;
}

// Where an argument of a call through a pointer goes: the bytes of the
// parameters before it into the argument area.
void indirectCell(const Callee& c, const value* p, char* cell, int size)
{
    int offset = 0;
    for (const value* q = c.params; q != nullptr && q != p; q = q->next)
        offset += typeSize(paramType(q)) > 0 ? typeSize(paramType(q)) : 1;
    if (offset == 0)
        formatName(cell, size, "%s", kIndirectArgs);
    else
        formatName(cell, size, "(%s + %d)", kIndirectArgs, offset);
}

// The cell an argument goes to: the parameter's own, or for a call
// through a pointer its place in the argument area.
void cellOf(const Callee& c, const value* p, char* cell, int size)
{
    if (c.indirect)
        indirectCell(c, p, cell, size);
    else
        copyName(cell, size, p->name);
}

void popToCell(const Callee& c, const value* p);

// Pushes the bytes of a structure that is not in direct data on the
// machine stack, byte 0 first, reading them through its address.
void pushStructBytes(value* a, int size)
{
    const bool generic = (a->flags & isgenderef) != 0;
    value* r = makePointer(a, 1);
    const int flags = mapFlags(r);
    const bool far = generic || ((flags & fmap) != 0 && (flags & paged) == 0);
    if (generic) {
        emit(OP_MOV, regDPL, operandByte(r, 0));
        emit(OP_MOV, regDPH, operandByte(r, 1));
        emit(OP_MOV, regB, operandByte(r, 2));
    } else if ((flags & fmap) != 0 && (flags & paged) == 0) {
        emit(OP_MOV, regDPL, operandByte(r, 0));
        emit(OP_MOV, regDPH, operandByte(r, 1));
    } else {
        emit(OP_MOV, regR0, operandByte(r, 0));
    }
    for (int k = 0; k < size; ++k) {
        if (k > 0)
            emit(OP_INC, far ? regDPTR : regR0);
        if (generic) {
            emit(OP_LCALL, textValue("_GenericPtrRval"));
        } else if ((flags & codesp) != 0) {
            emit(OP_CLR, regA);
            emit(OP_MOVC, regA, textValue("@A+DPTR"));
        } else if ((flags & fmap) != 0 && (flags & paged) == 0) {
            emit(OP_MOVX, regA, textValue("@DPTR"));
        } else {
            emit((flags & paged) != 0 ? OP_MOVX : OP_MOV, regA, regAtR0);
        }
        emit(OP_PUSH, regA);
    }
    freeValueList(r);
}

// A structure argument that is not in direct data: its bytes go to the
// machine stack, and from there into the cell, or onto the external
// stack; on the internal stack they are in place already.
int deliverStruct(const Callee& c, const value* p, value* a)
{
    const int size = typeSize(paramType(p)) > 0 ? typeSize(paramType(p)) : 1;
    pushStructBytes(a, size);
    if (!c.stacked) {
        popToCell(c, p);
        return 0;
    }
    if (!optExternalStack)
        return size;
    for (int k = size - 1; k >= 0; --k) {
        emit(OP_POP, regB);
        emit(OP_MOV, regA, textValue("_SPX"));
        emit(OP_ADD, regA, byteText(k));
        emit(OP_MOV, regR0, regA);
        emit(OP_MOV, regA, regB);
        emit(OP_MOVX, regAtR0, regA);
    }
    emit(OP_MOV, regA, textValue("_SPX"));
    emit(OP_ADD, regA, byteText(size));
    emit(OP_MOV, textValue("_SPX"), regA);
    return size;
}

int deliver(const Callee& c, const value* p, value* a)
{
    if (a != nullptr && typeIsStruct(a) && !isDirect(a))
        return deliverStruct(c, p, a);
    bool exact = false;
    a = checkArgType(c.sym, p, a, exact);
    if (a == nullptr)
        return 0;
    int pushed = 0;
    if (c.stacked) {
        pushed = pushArg(p, a);
    } else {
        char cell[kValueNameSize];
        cellOf(c, p, cell, kValueNameSize);
        storeToCell(p, cell, a);
    }
    if (exact)
        endExactCode();
    freeValueList(a);
    return pushed;
}

// An argument that contains calls waits on the machine stack, converted
// and with exactly its parameter's bytes, while the other arguments that
// contain calls are evaluated: the callees called there may have cells
// where this call's arguments go.
void holdOnStack(const Callee& c, const value* p, value* a)
{
    if (a != nullptr && typeIsStruct(a) && !isDirect(a)) {
        pushStructBytes(a, typeSize(paramType(p)) > 0 ? typeSize(paramType(p)) : 1);
        return;
    }
    bool exact = false;
    a = checkArgType(c.sym, p, a, exact);
    if (a == nullptr)
        return;
    const int size = typeSize(paramType(p)) > 0 ? typeSize(paramType(p)) : 1;
    for (int k = 0; k < size; ++k)
        pushByte(a, p, k);
    if (exact)
        endExactCode();
    freeValueList(a);
}

// The held argument's bytes popped into its cell, last byte first.
void popToCell(const Callee& c, const value* p)
{
    char cell[kValueNameSize];
    cellOf(c, p, cell, kValueNameSize);
    const int size = typeSize(paramType(p)) > 0 ? typeSize(paramType(p)) : 1;
    for (int k = size - 1; k >= 0; --k) {
        if ((overlayMap->flags & fmap) != 0) {
            emit(OP_POP, regA);
            emit(OP_MOV, regDPTR, textf("#%s+%d", cell, k));
            emit(OP_MOVX, textValue("@DPTR"), regA);
        } else {
            emit(OP_POP, k == 0 ? textValue(cell) : textf("%s+%d", cell, k));
        }
    }
}

// Pairs the arguments with the parameters from the end and passes them,
// last first.  For cells, the arguments that contain calls are evaluated
// first, each waiting on the stack, and only then is anything stored for
// this call.  Returns the bytes pushed as stacked arguments.
int passArgs(const Callee& c, expr* t)
{
    expr* args[kMaxArgs];
    int argCount = 0;
    flattenArgs(t, args, argCount);
    const value* params[kMaxArgs];
    int paramCount = 0;
    for (const value* p = c.params; p != nullptr && paramCount < kMaxArgs; p = p->next)
        params[paramCount++] = p;
    const int pairs = argCount < paramCount ? argCount : paramCount;
    bool held[kMaxArgs] = {};
    if (!c.stacked) {
        for (int k = 0; k < pairs; ++k) {
            expr* node = args[argCount - 1 - k];
            if (!containsCall(node))
                continue;
            holdOnStack(c, params[paramCount - 1 - k], evaluateArg(node));
            held[k] = true;
        }
        for (int k = pairs - 1; k >= 0; --k) {
            if (held[k])
                popToCell(c, params[paramCount - 1 - k]);
        }
    }
    int pushed = 0;
    for (int k = 0; k < pairs; ++k) {
        if (held[k])
            continue;
        value* a = evaluateArg(args[argCount - 1 - k]);
        if (a != nullptr && (a->flags & isspilled) != 0)
            a = prepareOperand(a);
        pushed += deliver(c, params[paramCount - 1 - k], a);
    }
    return pushed;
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
    result->flags &= ~(islval | isliteral);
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
    f = loadOperand(f, 1);
    link* function = copyChain(f->type->next);
    freeLinkChain(f->type);
    f->type = function;
    f->etype = getSpec(function);
    f->sym = sym;
    return f;
}

} // namespace

value* genCall(value* f, expr* t)
{
    if (f == nullptr)
        return nullptr;
    if (!isFunctionChain(f->type) && pointsToFunction(f))
        f = functionFromPointer(f);
    if (!isFunctionChain(f->type)) {
        report(41, f->sym != nullptr ? f->sym->name : f->name);
        freeLinkChain(f->type);
        f->type = f->etype = newIntSpec();
        f->etype->map = dataMap;
        if (f->sym != nullptr)
            copyName(f->name, kValueNameSize, f->sym->name);
        return f;
    }
    Callee c;
    c.sym = f->sym;
    c.params = c.sym != nullptr ? c.sym->args : nullptr;
    c.indirect = (f->flags & istmp) != 0;
    c.stacked = optStackAutos != 0 || isReentrantType(f->type);
    if (c.params != nullptr && t == nullptr)
        report(40);
    else if (c.params == nullptr && t != nullptr)
        report(39);
    if (c.indirect)
        noteIndirectCall(currentFunction);
    else if (c.sym != nullptr)
        noteCall(currentFunction, c.sym);
    value* saved[kTempCount];
    const int savedCount = saveLiveTemps(c.indirect ? f : nullptr, saved);
    argBytes = 0;
    if (c.indirect)
        markSaved(f);
    const int fLease = leaseOf(f);
    const int pushed = c.params != nullptr ? passArgs(c, t) : 0;
    if (c.indirect) {
        value* back = reclaim(f, fLease);
        if (back == f)
            removeSaved(f);
        f = back;
    }
    if (c.indirect && !c.stacked && c.params != nullptr && t != nullptr)
        callThroughDispatch(c, f);
    else if (c.indirect)
        callThroughRegisters(f);
    else
        emit(OP_LCALL, textValue(f->name));
    if (c.stacked)
        removeStackedArgs(pushed);
    argBytes = 0;
    restoreLiveTemps(saved, savedCount);
    const link* returned = f->type->next;
    if (typeSize(returned) == 0 || valueWanted == 0)
        return f;
    link* type = copyChain(returned);
    freeValueList(f);
    value* result = returnValue(type);
    freeLinkChain(type);
    return result;
}

} // namespace vantor
