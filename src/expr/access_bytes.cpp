// Naming the bytes of a value as instruction operands, and the small
// helpers the access files share: formatted text operands, the map of a
// value, the temporaries of a load.
#include "expr/access.h"

#include <cstdarg>
#include <cstdio>

#include "code/code.h"
#include "driver/driver.h"
#include "expr/operand.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

value* textf(const char* format, ...)
{
    char text[kValueNameSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return textValue(text);
}

value* byteText(int n)
{
    return textf("#0%02XH", static_cast<unsigned>(n) & 0xFF);
}

value* stackPointerText()
{
    return textValue(optExternalStack ? "_SPX" : "_SP ");
}

memmap* mapOf(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && spec->lclass == SPECIFIER ? spec->map : nullptr;
}

int mapFlags(const value* v)
{
    const memmap* map = mapOf(v);
    return map != nullptr ? map->flags : 0;
}

int valueSize(const value* v)
{
    return v != nullptr ? typeSize(v->type) : 0;
}

value* takeTemps(int bytes, const link* type)
{
    value* first = newTemp();
    first->type = copyChain(type);
    first->etype = getSpec(first->type);
    value* last = first;
    for (int k = 1; k < bytes; ++k) {
        last->next = newTemp();
        last = last->next;
    }
    return first;
}

value* operandByte(value* v, int i)
{
    const int flags = v->flags;
    if (i >= valueSize(v) && !isConstant(v) && (flags & (isreg | isderef)) == 0)
        return textValue("#0");
    // A constant's bytes beyond its int are its sign (a constant stored
    // into a structure, after message 37, asks for them).
    if (isConstant(v)) {
        const int n = constValue(v);
        return byteText(i < 4 ? n >> (8 * i) : (n < 0 ? -1 : 0));
    }
    if ((mapFlags(v) & direct) != 0 && (flags & (isreg | isgenderef)) == 0) {
        if (i == 0)
            return textValue(v->name);
        return textf("%s+%d", v->name, i);
    }
    // A chain shorter than asked for gives its last register again.
    value* reg = v;
    for (int k = 0; k < i && reg->next != nullptr; ++k)
        reg = reg->next;
    return reg;
}

Address Address::inSpace(int mapBits)
{
    if ((mapBits & fmap) != 0 && (mapBits & paged) == 0)
        return throughDPTR((mapBits & codesp) != 0);
    return throughR0((mapBits & paged) != 0);
}

Address Address::throughR0(bool movx)
{
    return Address(movx ? Via::PagedR0 : Via::R0, "");
}

Address Address::throughDPTR(bool code)
{
    return Address(code ? Via::CodeDPTR : Via::DPTR, "");
}

Address Address::named(const char* name)
{
    return Address(Via::Name, name != nullptr ? name : "");
}

int Address::moveCode() const
{
    switch (via_) {
    case Via::PagedR0:
    case Via::DPTR: return OP_MOVX;
    case Via::CodeDPTR: return OP_MOVC;
    default: return OP_MOV;
    }
}

// "@R0" is the shared register value (the optimiser tracks it through
// R0's partner); the other operands are texts.
value* Address::operand() const
{
    switch (via_) {
    case Via::Name: return byte_ == 0 ? textValue(name_) : textf("%s+%d", name_, byte_);
    case Via::R0:
    case Via::PagedR0: return regAtR0;
    case Via::DPTR: return textValue("@DPTR");
    case Via::CodeDPTR: return textValue("@A+DPTR");
    }
    return nullptr;
}

void Address::read() const
{
    if (via_ == Via::CodeDPTR)
        emit(OP_CLR, regA);
    emit(moveCode(), regA, operand());
}

void Address::readCleared() const
{
    emit(OP_CLR, regA);
    emit(moveCode(), regA, operand());
}

void Address::write() const
{
    emit(moveCode(), operand(), regA);
}

void Address::step()
{
    if (via_ == Via::Name)
        ++byte_;
    else
        emit(OP_INC, via_ == Via::R0 || via_ == Via::PagedR0 ? regR0 : regDPTR);
}

void stackAddress(const value* v, value* into)
{
    const link* spec = specOf(v);
    emit(OP_MOV, regA, byteText((spec != nullptr ? spec->stkoff : 0) - valueSize(v)));
    emit(OP_ADD, regA, regR1);
    emit(OP_MOV, into, regA);
}

} // namespace vantor
