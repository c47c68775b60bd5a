// Placement of declared objects: filing a declaration list, the choice of
// map for every object, the reservation, equate and origin lines, and the
// names of overlaid parameters.
#include <cstdio>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "expr/expr.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// Counts the absolute-address objects: each gets its own "?SORG?" origin.
int absoluteCount = 0;

// The spaces variables are placed in: where each ends, and the bytes the
// variables placed so far (not at an absolute address) take of it.
struct Space {
    memmap* const* map;
    const char* name;
    long long end;
    long long used;
};

Space spaces[] = {
    {&dataMap, "data", 0x80, 0},   // above lie the SFRs
    {&idataMap, "idata", 0x100, 0},
    {&xdataMap, "xdata", 0x10000, 0},
    {&constMap, "code", 0x10000, 0},
};

Space* spaceOf(const memmap* m)
{
    for (Space& space : spaces) {
        if (*space.map == m)
            return &space;
    }
    return nullptr;
}

// Where the segment of a space begins (the options, else the defaults).
long long startOf(const Space& space)
{
    if (space.map == &dataMap)
        return optDataStart < 0 ? kDefaultDataStart : optDataStart;
    if (space.map == &idataMap)
        return optIdataStart < 0 ? kDefaultIdataStart : optIdataStart;
    if (space.map == &xdataMap)
        return optXramStart;
    return 0;
}

// An object the target cannot hold where it is asked for: placed at an
// address outside its space (message 90), or beyond the room left.
bool fitsItsSpace(const symbol* s, const link* e, int size)
{
    Space* space = spaceOf(e->map);
    if (space == nullptr)
        return true;
    if ((e->sflags & isabs) != 0) {
        if (e->address < 0 || e->address + static_cast<long long>(size) > space->end) {
            report(Msg::AddressOutOfRange, space->name, s->name);
            return false;
        }
        return true;
    }
    const long long room = space->end - startOf(*space) - space->used;
    if (size > room) {
        char text[kNameSize + 96];
        std::snprintf(text, sizeof text, "'%s' does not fit in %s (%d bytes, %lld left)", s->name, space->name, size,
                      room < 0 ? 0 : room);
        reportError(curLine, text);
        return false;
    }
    space->used += size;
    return true;
}

const char* const kOriginName = "?SORG?";

bool startsWith(const link* chain, int kind)
{
    return chain != nullptr && chain->lclass == DECLARATOR && chain->dcltype == kind;
}

const char* functionName()
{
    return currentFunction != nullptr ? currentFunction->name : "";
}

// The name of a static or overlaid local: function, level, name.
void localName(symbol* s)
{
    formatName(s->rname, kRnameSize, "_%s_%d_%s", functionName(), s->level, s->name);
}

void globalName(symbol* s)
{
    formatName(s->rname, kRnameSize, "_%s", s->name);
}

// An sfr or sbit definition: a DATA or BIT equate of its address.
void defineRegister(symbol* s, link* e)
{
    if ((e->sflags & isabs) != 0 && s->ival != nullptr) {
        report(Msg::AddressAndInitialValue, s->name);
        s->ival = nullptr;
    }
    e->map = e->sclass == SC_SFR ? sfrMap : sbitMap;
    if ((e->sflags & isabs) == 0 && s->ival == nullptr) {
        // No address at all: nothing can be defined.
        report(Msg::CannotAllocate, s->name);
        return;
    }
    const int address = (e->sflags & isabs) != 0 ? e->address : initValue(s->ival);
    e->address = address;
    if (e->sclass == SC_SBIT && (address < 0 || address > 0xFF)) {
        report(Msg::AddressOutOfRange, "SBIT", s->name);
        return;
    }
    if (optCompileOnly)
        return;
    if (e->sclass == SC_SBIT) {
        std::fprintf(sbitMap->oFile, "%s\tBIT\t0%04XH\n", s->rname, address);
    } else if (address >= 128 && address <= 255) {
        std::fprintf(sfrMap->oFile, "%s\tDATA\t0%04XH\n", s->rname, address);
    } else {
        report(Msg::AddressOutOfRange, "SFR", s->name);
    }
}

// A register variable: one temporary per byte, lowest byte first, kept
// for the whole block.
void placeInRegisters(symbol* s, int size)
{
    value* last = nullptr;
    for (int i = 0; i < size; ++i) {
        value* r = newTemp();
        r->flags |= iskept;
        r->flags &= ~isfresh;
        if (last != nullptr)
            last->next = r;
        else
            s->regs = r;
        last = r;
    }
    if (s->regs != nullptr) {
        s->regs->type = copyChain(s->type);
        s->regs->etype = getSpec(s->regs->type);
    }
    s->flags |= inregs;
    char text[kNameSize + 40];
    std::snprintf(text, sizeof text, "; %s : Assigned to Register[s] ", s->name);
    emit(OP_TEXT, textValue(text));
}

// A pointer to a function, or an array of them, declared with the
// parameter list (void) takes no arguments either.
void dropVoidParameters(symbol* s)
{
    const value* first = s->args;
    if (first != nullptr && first->next == nullptr && first->type != nullptr && first->type->lclass == SPECIFIER
        && first->type->noun == NOUN_VOID) {
        freeValueList(s->args);
        s->args = nullptr;
    }
}

} // namespace

int allocDeclList(symbol* list, int regsAvail)
{
    int stacked = 0;
    for (symbol* s = list; s != nullptr; s = s->next) {
        curLine = s->lineno;
        echoSource(curLine, s->level > 0 ? codeMap->oFile : declEchoFile);
        const link* e = s->etype;
        if (e != nullptr && e->lclass == SPECIFIER && e->sclass == SC_TYPEDEF) {
            auto* known = static_cast<symbol*>(hashFind(typedefTable, nullptr, s->name));
            if (known == s)
                continue;   // a block's typedef, filed when it was parsed
            if (known != nullptr && known->level == s->level)
                report(Msg::DuplicateTypedefOrEnum, s->name);
            hashInsert(typedefTable, s, s->name, s->level);
            continue;
        }
        checkDeclaration(s);
        auto* known = static_cast<symbol*>(hashFind(symbolTable, nullptr, s->name));
        if (known == s && (s->flags & (completes | quietdecl)) != 0) {
            // The same object declared again: a definition completing an
            // extern declaration gets its storage now, once.
            const bool defines = (s->flags & completes) != 0;
            s->flags &= ~(completes | quietdecl);
            if (defines)
                allocGlobal(s);
            continue;
        }
        if (known != nullptr && known->level == s->level)
            report(Msg::DuplicateSymbol, s->name);
        hashInsert(symbolTable, s, s->name, s->level);
        if (startsWith(s->type, DCL_FUNCTION))
            nameParameters(s);
        else
            dropVoidParameters(s);
        if (s->level == 0) {
            allocGlobal(s);
            continue;
        }
        memmap* map = allocLocal(s, regsAvail);
        const int size = typeSize(s->type);
        if (map == xstackMap || map == istackMap)
            stacked += size;
        else if (map == regMap)
            regsAvail -= size;
    }
    return stacked;
}

memmap* allocGlobal(symbol* s)
{
    globalName(s);
    link* e = s->etype;
    if (e == nullptr || e->lclass != SPECIFIER)
        return nullptr;
    if (e->sclass == SC_LITERAL) {
        e->map = dataMap;
        return e->map;
    }
    if (startsWith(s->type, DCL_FUNCTION)) {
        e->map = codeMap;
        return e->map;
    }
    if (e->sclass == SC_SFR || e->sclass == SC_SBIT) {
        defineRegister(s, e);
        return e->map;
    }
    if (e->noun == NOUN_BIT && e->sclass == SC_DEFAULT) {
        e->sclass = SC_SBIT;
        e->map = bitMap;
        allocVariable(s);
        return e->map;
    }
    if (e->sclass == SC_REGISTER || e->sclass == SC_VOLATILE)
        e->sclass = SC_DEFAULT;
    switch (e->sclass) {
    case SC_DEFAULT:
    case SC_AUTO: e->map = optLargeModel ? xdataMap : dataMap; break;
    case SC_DATA: e->map = dataMap; break;
    case SC_CODE:
    case SC_CONST: e->map = constMap; break;
    case SC_XDATA: e->map = xdataMap; break;
    case SC_IDATA: e->map = idataMap; break;
    default: e->map = nullptr; break;
    }
    allocVariable(s);
    return e->map;
}

memmap* allocLocal(symbol* s, int regsAvail)
{
    link* e = s->etype;
    if (e == nullptr || e->lclass != SPECIFIER)
        return nullptr;
    const int size = typeSize(s->type);
    if ((e->sflags & isstatic) != 0) {
        e->map = optLargeModel ? xdataMap : dataMap;
        localName(s);
        allocVariable(s);
        return e->map;
    }
    if (e->sclass == SC_REGISTER && size <= regsAvail) {
        placeInRegisters(s, size);
        e->map = regMap;
        return e->map;
    }
    if (!optStackAutos && reentDepth == 0) {
        localName(s);
        e->map = overlayMap;
        allocVariable(s);
        return e->map;
    }
    globalName(s);
    // The offset is taken after adding the size: it points just past the
    // variable's last byte.
    if (optExternalStack) {
        e->map = xstackMap;
        xstackOffset += size;
        e->stkoff = xstackOffset;
    } else {
        e->map = istackMap;
        istackOffset += size;
        e->stkoff = istackOffset;
    }
    return e->map;
}

void allocVariable(symbol* s)
{
    link* e = s->etype;
    memmap* m = e != nullptr ? e->map : nullptr;
    if (m == nullptr || (e->sflags & isextern) != 0 || suppressDepth > 0)
        return;
    std::FILE* out = m->oFile;
    if (!fitsItsSpace(s, e, typeSize(s->type)))
        return;
    const bool absolute = (e->sflags & isabs) != 0;
    if (absolute) {
        std::fprintf(out, "%s%d\tEQU\t$\n", kOriginName, absoluteCount);
        std::fprintf(out, "\tORG\t0%04XH\n", e->address);
    }
    // An initialized object of RAM starts with bytes the start-up code
    // copies; a module compiled alone has no start-up code, so there its
    // initial values cannot be kept.  Of the locals only static arrays and
    // structures are initialized here: a static scalar is assigned its
    // value by the start-up code, which takes fewer bytes than a table
    // entry and the copy loop.
    const bool local = s->level > 0;
    const bool aggregate = startsWith(s->type, DCL_ARRAY) || (s->type != nullptr && s->type->lclass == SPECIFIER
                                                              && s->type->noun == NOUN_STRUCT);
    const bool initialized = s->ival != nullptr && isRamMap(m) && (!local || ((e->sflags & isstatic) != 0 && aggregate));
    // Objects copied in one run must lie one after the other.
    if (isRamMap(m) && (!initialized || absolute))
        breakInitRun(m);
    if (initialized) {
        if (optCompileOnly) {
            report(Msg::NotInitializable, s->name);
            dropRamInit(s);
        } else {
            addInitEntry(s, m);
            if (absolute)
                breakInitRun(m);
        }
    }
    if (s->ival == nullptr || local) {
        const int size = typeSize(s->type);
        if (size == 0)
            report(Msg::UnknownSize, s->name);
        else if (m == bitMap)
            std::fprintf(out, "%s:\tDBIT\t%04d\n", s->rname, size);
        else
            std::fprintf(out, "%s:\tDS\t%04d\n", s->rname, size);
    } else {
        // Code space: the initial data follow the label.
        std::fprintf(out, "%s:\n", s->rname);
        emitInit(s, s->type, s->ival, out);
    }
    if (absolute) {
        std::fprintf(out, "\tORG\t%s%d\n", kOriginName, absoluteCount);
        ++absoluteCount;
    }
}

void nameParameters(symbol* f)
{
    value* first = f->args;
    if (first == nullptr)
        return;
    const link* firstType = first->type;
    if (firstType != nullptr && firstType->lclass == SPECIFIER && firstType->noun == NOUN_VOID) {
        freeValueList(first);
        f->args = nullptr;
        return;
    }
    const link* spec = getSpec(f->type);
    if ((spec != nullptr && (spec->sflags & isreent) != 0) || optStackAutos)
        return;
    int n = 1;
    for (value* p = f->args; p != nullptr; p = p->next, ++n) {
        formatName(p->name, kValueNameSize, "_%s_PARM_%d", f->name, n);
        if (p->sym != nullptr) {
            copyName(p->sym->rname, kRnameSize, p->name);
            if (p->sym->etype != nullptr)
                p->sym->etype->map = overlayMap;
        } else {
            symbol* made = newSymbol(p->name, f->level + 1);
            made->type = copyChain(p->type);
            made->etype = getSpec(made->type);
            copyName(made->rname, kRnameSize, p->name);
            p->sym = made;
        }
        if (p->etype != nullptr)
            p->etype->map = overlayMap;
        p->flags |= islval;
        p->flags &= ~isliteral;
    }
}

void resetAllocation()
{
    absoluteCount = 0;
    for (Space& space : spaces)
        space.used = 0;
}

} // namespace vantor
