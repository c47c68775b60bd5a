// Type chains: building a declared symbol's chain, merging specifiers,
// copying, sizes, comparison, code pointers to functions, structure
// layout with bit-fields and the names of anonymous tags.
#include <climits>
#include <cstdio>
#include <cstring>

#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

bool isSpecifier(const link* l) { return l != nullptr && l->lclass == SPECIFIER; }
bool isDeclarator(const link* l) { return l != nullptr && l->lclass == DECLARATOR; }

bool isPointerKind(int kind)
{
    return kind == DCL_POINTER || kind == DCL_FPOINTER || kind == DCL_CPOINTER || kind == DCL_GPOINTER;
}

// A specifier names its type unless it is the NOUN_INT link of a keyword
// that names none ("unsigned", "static", "xdata" ...).
bool namesType(const link* spec)
{
    return spec->noun != NOUN_INT || (spec->sflags & hasnoun) != 0;
}

bool isIntOrChar(int noun) { return noun == NOUN_INT || noun == NOUN_CHAR; }
bool isBitNoun(int noun) { return noun == NOUN_BIT || noun == NOUN_SBIT; }

// Sizes are ints; one past their range (an array of 100000 by 100000) is
// held at the limit instead of overflowing.
int heldInRange(long long size)
{
    return size > INT_MAX ? INT_MAX : size < INT_MIN ? INT_MIN : static_cast<int>(size);
}

link* lastLink(link* chain)
{
    while (chain != nullptr && chain->next != nullptr)
        chain = chain->next;
    return chain;
}

} // namespace

link* newIntSpec()
{
    link* l = newLink();
    l->lclass = SPECIFIER;
    l->noun = NOUN_INT;
    return l;
}

link* newCharSpec()
{
    link* l = newLink();
    l->lclass = SPECIFIER;
    l->noun = NOUN_CHAR;
    return l;
}

link* getSpec(link* chain)
{
    while (chain != nullptr && chain->lclass != SPECIFIER)
        chain = chain->next;
    return chain;
}

const link* getSpec(const link* chain)
{
    return getSpec(const_cast<link*>(chain));
}

link* copyChain(const link* chain)
{
    link* head = nullptr;
    link** tail = &head;
    for (; chain != nullptr; chain = chain->next) {
        link* copy = newLink();
        *copy = *chain;
        copy->next = nullptr;
        copy->params = copyParamTypes(chain->params);
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

value* copyParamTypes(const value* params)
{
    if (params != nullptr && params->next == nullptr && params->type != nullptr
        && params->type->lclass == SPECIFIER && params->type->noun == NOUN_VOID)
        return nullptr;
    value* head = nullptr;
    value** tail = &head;
    for (const value* p = params; p != nullptr; p = p->next) {
        const link* type = p->sym != nullptr && p->sym->type != nullptr ? p->sym->type : p->type;
        value* copy = newValue();
        copy->type = copyChain(type);
        copy->etype = getSpec(copy->type);
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

link* copySpec(const link* chain)
{
    const link* spec = getSpec(chain);
    link* copy = newLink();
    if (spec != nullptr)
        *copy = *spec;
    else
        copy->lclass = SPECIFIER;   // no specifier: an int, rather than garbage
    return copy;
}

link* appendChain(link* chain, link* tail)
{
    if (chain == nullptr)
        return tail;
    lastLink(chain)->next = tail;
    return chain;
}

void addToChain(symbol* s, int kind, link* chain)
{
    if (chain == nullptr) {
        chain = newLink();
        chain->lclass = DECLARATOR;
        chain->dcltype = kind;
    }
    link* last = lastLink(chain);
    if (s->type == nullptr) {
        s->type = chain;
        s->etype = last;
        return;
    }
    link* e = s->etype;
    if (e == nullptr)
        e = s->etype = lastLink(s->type);   // not met in correct use
    if (isSpecifier(e) && chain->next == nullptr && isSpecifier(chain)) {
        mergeSpec(e, chain);
        return;
    }
    if (isSpecifier(e) && chain->next == nullptr && isDeclarator(chain)) {
        if (s->type == e) {
            chain->next = e;
            s->type = chain;
        } else {
            link* before = s->type;
            while (before->next != e)
                before = before->next;
            before->next = chain;
            chain->next = e;
        }
        return;
    }
    if (isSpecifier(e)) {
        // Several links after a specifier (the pointer "* const" or a
        // typedef name's chain after a function's attributes): the
        // specifier stays last, the declarators go in front of it and a
        // specifier the chain ends with is merged into it.
        link* spec = isSpecifier(last) ? last : nullptr;
        link* declarators = chain != spec ? chain : nullptr;
        link* lastDeclarator = nullptr;
        for (link* l = declarators; l != nullptr && l != spec; l = l->next)
            lastDeclarator = l;
        if (lastDeclarator != nullptr) {
            lastDeclarator->next = e;
            if (s->type == e) {
                s->type = declarators;
            } else {
                link* before = s->type;
                while (before->next != e)
                    before = before->next;
                before->next = declarators;
            }
        }
        if (spec != nullptr)
            mergeSpec(e, spec);
        return;
    }
    e->next = chain;
    s->etype = last;
}

link* mergeSpec(link* dst, link* src)
{
    if (namesType(src)) {
        dst->noun = src->noun;
        dst->v = src->v;
    }
    if (dst->sclass == SC_DEFAULT)
        dst->sclass = src->sclass;
    // The address of "at" is held by the storage class link, which can
    // stand right of the other specifiers ("int xdata at 0x100 a").
    if ((src->sflags & isabs) != 0)
        dst->address = src->address;
    dst->sflags |= src->sflags;
    dst->intno |= src->intno;
    dst->bank |= src->bank;
    dst->map = src->map;
    freeLink(src);
    return dst;
}

int typeSize(const link* chain)
{
    if (chain == nullptr)
        return 0;
    if (chain->lclass == SPECIFIER) {
        switch (chain->noun) {
        case NOUN_INT: return (chain->sflags & islong) != 0 ? 4 : 2;
        case NOUN_CHAR: return 1;
        case NOUN_STRUCT: return chain->v.v_struct != nullptr ? chain->v.v_struct->size : 0;
        case NOUN_BIT: return static_cast<int>((chain->bitwidth + 7LL) / 8);
        case NOUN_SBIT: return 1;
        default: return 0;   // void, label
        }
    }
    switch (chain->dcltype) {
    case DCL_POINTER: return 1;
    case DCL_FPOINTER:
    case DCL_CPOINTER: return 2;
    case DCL_GPOINTER: return 3;
    case DCL_ARRAY: return heldInRange(static_cast<long long>(chain->nelem) * typeSize(chain->next));
    default: return 0;   // function
    }
}

int compareTypes(const link* a, const link* b)
{
    // A function used as a value becomes its address: it converts to a
    // pointer to a function of its type.
    if (isDeclarator(a) && isPointerKind(a->dcltype) && isDeclarator(b) && b->dcltype == DCL_FUNCTION)
        return compareTypes(a->next, b) == 1 ? -1 : 0;
    while (isDeclarator(a) && isDeclarator(b) && a->dcltype == b->dcltype) {
        a = a->next;
        b = b->next;
    }
    if (a == nullptr && b == nullptr)
        return 1;
    if (a == nullptr || b == nullptr)
        return 0;
    if (isSpecifier(a) != isSpecifier(b))
        return 0;
    if (isDeclarator(a)) {
        if (isPointerKind(a->dcltype) && (isPointerKind(b->dcltype) || b->dcltype == DCL_ARRAY))
            return -1;
        return 0;
    }
    if (a->noun == NOUN_VOID || b->noun == NOUN_VOID)
        return 1;
    if (a->noun != b->noun) {
        const bool convertible = (isIntOrChar(a->noun) && isIntOrChar(b->noun))
                                 || (isBitNoun(a->noun) && isIntOrChar(b->noun))
                                 || (isIntOrChar(a->noun) && isBitNoun(b->noun));
        return convertible ? -1 : 0;
    }
    if (a->noun == NOUN_STRUCT)
        return a->v.v_struct == b->v.v_struct ? 1 : 0;
    if (((a->sflags ^ b->sflags) & islong) != 0)
        return 0;
    if (((a->sflags ^ b->sflags) & isunsigned) != 0)
        return -1;
    return 1;
}

void fixPointers(symbol* s)
{
    fixPointerChain(s->type);
}

void fixPointerChain(link* chain)
{
    for (link* l = chain; l != nullptr; l = l->next) {
        if (isDeclarator(l) && isPointerKind(l->dcltype) && isDeclarator(l->next)
            && l->next->dcltype == DCL_FUNCTION)
            l->dcltype = DCL_CPOINTER;
    }
}

int layoutStruct(StructKind kind, structdef* sd)
{
    long long bytes = 0;     // B: the byte counter, wide enough for huge members
    int bitsUsed = 0;        // U: bits used in the current byte
    long long largest = 0;
    for (symbol* m = sd->fields; m != nullptr; m = m->next) {
        formatName(m->rname, kRnameSize, "_%s", m->name);
        if (kind == StructKind::Union)
            bytes = 0;
        m->offset = heldInRange(bytes);
        if (m->width != 0) {
            link* spec = getSpec(m->type);
            if (spec == nullptr) {
                // A member without specifier cannot be built by the
                // grammar; give it one so that the layout can go on.
                spec = newIntSpec();
                addToChain(m, 0, spec);
            }
            spec->noun = NOUN_BIT;
            if ((spec->sflags & issigned) == 0)
                spec->sflags |= isunsigned;
            spec->bitwidth = m->width;
            if (8 - bitsUsed < m->width) {
                m->offset = heldInRange(bytes + 1);
                spec->bitoff = 0;
                bytes += 1 + m->width / 8;
                bitsUsed = m->width % 8;
            } else {
                spec->bitoff = bitsUsed;
                bytes += m->width / 8;
                bitsUsed += m->width % 8;
            }
            if (m->next == nullptr && bitsUsed != 0) {
                bytes += 1;
                bitsUsed = 0;
            }
        } else {
            checkDeclaration(m);
            bytes += typeSize(m->type);
        }
        if (m->next != nullptr && m->next->width == 0 && bitsUsed != 0) {
            bytes += 1;
            bitsUsed = 0;
        }
        if (bytes > largest)
            largest = bytes;
    }
    return heldInRange(largest);
}

int anonTagCount = 0;

namespace {

// Room for two levels of any int: the text is never cut short.
char anonTagBuffer[2 + 2 * 11 + 1];

} // namespace

const char* anonTagName(int level)
{
    std::snprintf(anonTagBuffer, sizeof anonTagBuffer, "__%04d%04d", level, anonTagCount++);
    return anonTagBuffer;
}

} // namespace vantor
