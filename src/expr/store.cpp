// Storing a value back where its address already is: through R0 (internal
// data; "movx" through R0 for the paged external stack), through DPTR
// (16-bit spaces), or into a direct variable by name.  Bit-fields are
// merged into their bytes so that no bit outside the field changes.
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/operand.h"
#include "expr/ops.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// The bits of a byte outside a field of `width` bits at bit `offset`.
int keepMask(int offset, int width)
{
    return ((0xFF << (offset + width)) & 0xFF) | (0xFF >> (8 - offset));
}

// A in place of the field's bits of the current byte (width below 8,
// already shifted to its offset): the old byte is kept outside the field.
void mergeField(Address& dest, int offset, int width)
{
    emit(OP_MOV, regB, regA);
    dest.read();
    emit(OP_ANL, regA, byteText(keepMask(offset, width)));
    emit(OP_ORL, regA, regB);
    dest.write();
}

void storeBitfield(const link* spec, value* v, Address& dest)
{
    const int offset = spec->bitoff;
    const int width = spec->bitwidth;
    emit(OP_MOV, regA, operandByte(v, 0));
    if (width <= 8) {
        // A new value wider than the field is cut to it first.
        if (width < 8)
            emit(OP_ANL, regA, byteText(0xFF >> (8 - width)));
        for (int k = 0; k < offset; ++k)
            emit(OP_RL, regA);
        if (width < 8)
            mergeField(dest, offset, width);
        else
            dest.write();
        return;
    }
    // 9 to 16 bits, always from bit 0: the low byte whole, then the rest
    // of the field merged into the next byte.
    dest.write();
    dest.step();
    const int rest = width - 8;
    emit(OP_MOV, regA, operandByte(v, 1));
    if (rest >= 8) {
        dest.write();
        return;
    }
    emit(OP_ANL, regA, byteText(0xFF >> (8 - rest)));
    mergeField(dest, 0, rest);
}

void storeBytes(value* v, int size, Address& dest)
{
    for (int k = 0; k < size; ++k) {
        if (k > 0)
            dest.step();
        emit(OP_MOV, regA, operandByte(v, k));
        dest.write();
    }
}

} // namespace

void writeBytes(value* d, value* s, Address at)
{
    storeBytes(s, valueSize(d), at);
}

void writeBitField(value* d, value* s, Address at)
{
    storeBitfield(specOf(d), s, at);
}

namespace {

void storeBytes(value* v, bool direct, const char* name)
{
    if (v == nullptr)
        return;
    const link* spec = specOf(v);
    const int bits = mapFlags(v);
    if ((bits & codesp) != 0) {
        report(Msg::WriteToCode);
        return;
    }
    if (spec != nullptr && spec->sclass == SC_CONST) {
        report(Msg::ConstantLvalue);
        return;
    }
    Address dest = direct ? Address::named(name) : Address::inSpace(bits);
    if (spec != nullptr && spec->lclass == SPECIFIER && spec->noun == NOUN_BIT) {
        storeBitfield(spec, v, dest);
        return;
    }
    const int size = valueSize(v);
    for (int k = 0; k < size; ++k) {
        if (k > 0)
            dest.step();
        if (direct) {
            // A direct byte takes the source byte in one move.
            emit(OP_MOV, textf("%s+%d", name != nullptr ? name : "", k), operandByte(v, k));
            continue;
        }
        emit(OP_MOV, regA, operandByte(v, k));
        dest.write();
    }
}

} // namespace

void storeIndirect(value* v)
{
    storeBytes(v, false, nullptr);
}

void storeDirect(value* v, const char* name)
{
    storeBytes(v, true, name);
}

} // namespace vantor
