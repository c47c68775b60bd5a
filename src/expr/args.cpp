// Passing a call's arguments: each converted to its parameter's type and
// stored into the callee's overlaid cell, or pushed on the internal or the
// external stack with exactly the parameter's bytes; structures by their
// bytes; arguments that contain calls evaluated before anything is stored
// for the call.
//
// Arguments are paired with parameters from the end: the argument list
// holds the last argument in the left child of its top ARG_LIST node.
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

// A parameter's type as its function sees it: the symbol's, whose
// declaration checks made pointers to functions code pointers.
const link* paramType(const value* p)
{
    if (p->sym != nullptr && p->sym->type != nullptr)
        return p->sym->type;
    return p->type;
}

namespace {

// Enough for any sensible call; arguments in front of the last ones are
// not compiled beyond it, as surplus arguments are not.
constexpr int kMaxArgs = 64;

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
        report(Msg::DifferentIndirections, "function parameter for", s != nullptr ? s->name : "");
    else
        checkPointerReach(paramType(p), a, "function parameter for", s != nullptr ? s->name : "");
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
    value* r = makePointer(a, InRegisters::Always);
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

} // namespace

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

} // namespace vantor
