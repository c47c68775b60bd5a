// Pools of symbols, structure definitions and links, and the operations
// that take records from them and give whole lists back.
#include "symt/symt.h"

#include <algorithm>
#include <cstring>

#include "driver/listing.h"
#include "symt/hasht.h"
#include "val/val.h"

namespace vantor {

int blockLevel = 0;

Pool<symbol, kSymbolPoolSize> symbolPool("symt", "symbolStackPtr", "symbol");
Pool<structdef, kStructdefPoolSize> structdefPool("symt", "structdefStackPtr", "structdef");
Pool<link, kLinkPoolSize> linkPool("symt", "linkStackPtr", "link");

void copyName(char* field, int size, std::string_view name)
{
    const auto length = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(field, name.data(), length);
    field[length] = '\0';
}

void initSymt()
{
    symbolPool.create();
    structdefPool.create();
    linkPool.create();
    clearTable(symbolTable);
    clearTable(structTable);
    anonTagCount = 0;
}

symbol* newSymbol(std::string_view name, int level)
{
    symbol* s = symbolPool.get();
    copyName(s->name, kNameSize, name);
    s->level = level;
    s->lineno = lineNumber;
    return s;
}

link* newLink()
{
    return linkPool.get();
}

structdef* newStructdef(std::string_view tag)
{
    structdef* sd = structdefPool.get();
    copyName(sd->tag, kNameSize, tag);
    return sd;
}

// Only the name is cleared: the rest is zeroed when the record is taken
// again, and `next` must survive so that a list can be walked while its
// elements are released.
void freeSymbol(symbol* s)
{
    freeValueList(s->args);
    freeLinkChain(s->type);
    std::memset(s->name, 0, sizeof s->name);
    symbolPool.release(s);
}

void freeSymbolList(symbol* s)
{
    while (s != nullptr) {
        symbol* next = s->next;
        freeSymbol(s);
        s = next;
    }
}

void freeLink(link* l)
{
    freeValueList(l->params);
    l->params = nullptr;
    linkPool.releaseChecked(l, "pushing the same link\n");
}

void freeLinkChain(link* l)
{
    while (l != nullptr) {
        link* next = l->next;
        freeLink(l);
        l = next;
    }
}

void freeStructdef(structdef* sd)
{
    freeSymbolList(sd->fields);
    structdefPool.release(sd);
}

} // namespace vantor
