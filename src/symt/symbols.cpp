// Copies and reversal of symbols and symbol lists, and the bounded
// formatting of the fixed name fields.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "symt/lists.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

void formatName(char* field, int size, const char* format, ...)
{
    if (size <= 0)
        return;
    // The text is made in a buffer of its own first, so that the field may
    // also be one of the arguments: a name grown by "(%s + %d)" from itself.
    constexpr int kLocalSize = 512;
    char local[kLocalSize];
    std::vector<char> large;
    char* buffer = local;
    if (size > kLocalSize) {
        large.resize(static_cast<std::size_t>(size));
        buffer = large.data();
    }
    va_list args;
    va_start(args, format);
    // vsnprintf never writes more than `size` bytes and always terminates.
    const int length = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, args);
    va_end(args);
    if (length < 0)
        buffer[0] = '\0';
    std::memcpy(field, buffer, std::strlen(buffer) + 1);
}

symbol* copySymbol(const symbol* s)
{
    if (s == nullptr)
        return nullptr;
    symbol* copy = symbolPool.get();
    *copy = *s;
    copy->ival = copyInitList(s->ival);
    copy->type = copyChain(s->type);
    copy->etype = getSpec(copy->type);
    return copy;
}

symbol* copySymbolList(const symbol* s)
{
    symbol* head = nullptr;
    symbol** tail = &head;
    for (; s != nullptr; s = s->next) {
        symbol* copy = copySymbol(s);
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

symbol* reverseSymbolList(symbol* s)
{
    return reverseList(s);
}

} // namespace vantor
