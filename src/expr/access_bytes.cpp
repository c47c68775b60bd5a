// Naming the bytes of a value as instruction operands, and the small
// helpers the access files share: formatted text operands, the map of a
// value, the temporaries of a load.
#include "expr/access.h"

#include <cstdarg>
#include <cstdio>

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
    if (isConstant(v))
        return byteText(constValue(v) >> (8 * i));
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

} // namespace vantor
