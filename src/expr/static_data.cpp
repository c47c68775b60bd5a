// Initial data of objects: the DB lines of a scalar, array, structure,
// union, string or pointer initializer, written straight into a file
// (the code-space map's, or the start-up copy table's).  Data are written
// low byte first (DW would store the high byte first); an element the
// initializer leaves out is written as zero bytes of its size, so the
// layout always matches the type.
#include <cstdio>
#include <string>

#include "driver/diag.h"
#include "driver/listing.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "front/tokens.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

bool isDeclaratorOf(const link* t, int kind)
{
    return t != nullptr && t->lclass == DECLARATOR && t->dcltype == kind;
}

bool isPointerLink(const link* t)
{
    return t != nullptr && t->lclass == DECLARATOR && t->dcltype <= DCL_GPOINTER;
}

bool isCharSpec(const link* t)
{
    return t != nullptr && t->lclass == SPECIFIER && t->noun == NOUN_CHAR;
}

// The memory-type byte of a generic pointer to an object of `map`.
int spaceByte(const memmap* map)
{
    if (map == nullptr)
        return 0;
    if ((map->flags & codesp) != 0)
        return 2;
    if ((map->flags & paged) != 0)
        return 4;
    if ((map->flags & fmap) != 0)
        return 1;
    return 0;
}

// The text of a string literal an initializer is made of: a literal, or
// literals joined; none for anything else.
const char* literalText(expr* e, value** joined)
{
    *joined = nullptr;
    if (e == nullptr)
        return nullptr;
    if (e->type == EX_VALUE) {
        const value* v = e->payload.leafval;
        const link* spec = v != nullptr ? v->etype : nullptr;
        if (spec != nullptr && spec->sclass == SC_LITERAL && isDeclaratorOf(v->type, DCL_ARRAY))
            return spec->v.v_text != nullptr ? spec->v.v_text : "";
        return nullptr;
    }
    if (e->type == EX_OP && e->payload.kind == STRING_CAT) {
        // The joined text is made from a copy: the tree keeps its leaves.
        expr* copy = copyExpr(e);
        value* v = genExpr(copy);
        freeExpr(copy);
        const link* spec = v != nullptr ? getSpec(v->type) : nullptr;
        if (spec != nullptr && spec->sclass == SC_LITERAL && isDeclaratorOf(v->type, DCL_ARRAY)) {
            *joined = v;
            return spec->v.v_text != nullptr ? spec->v.v_text : "";
        }
        freeValueList(v);
    }
    return nullptr;
}

// Every member of a union lies at offset 0; in a structure only
// bit-fields that share a unit have one offset.
bool isUnionLayout(const structdef* sd)
{
    const symbol* previous = sd->fields;
    for (const symbol* m = previous != nullptr ? previous->next : nullptr; m != nullptr; previous = m, m = m->next) {
        if (m->offset == 0 && (m->width == 0 || previous->width == 0))
            return true;
    }
    return false;
}

class DataWriter {
public:
    DataWriter(symbol* s, std::FILE* out) : s_(s), out_(out) {}

    void init(link* t, initList* i)
    {
        if (i != nullptr)
            echoSource(i->lineno, declEchoFile);
        if (t == nullptr)
            return;
        if (t->lclass == SPECIFIER) {
            if (t->noun == NOUN_STRUCT)
                structInit(t, i);
            else
                scalarInit(t, i);
            return;
        }
        if (isPointerLink(t))
            pointerInit(t, i);
        else if (t->dcltype == DCL_ARRAY)
            arrayInit(t, i);
    }

private:
    void zeros(int n)
    {
        for (int k = 0; k < n; ++k)
            std::fputs("\tDB\t0\n", out_);
    }

    void word(unsigned n)
    {
        n &= 0xFFFF;
        std::fprintf(out_, "\tDB\tLOW(0%04XH),HIGH(0%04XH)\n", n, n);
    }

    void byte(unsigned n) { std::fprintf(out_, "\tDB\t0%02XH\n", n & 0xFF); }

    // The number of a constant initializer; message 3 and 0 for anything
    // else.  It is worked out silently, so that a variable in it leaves
    // no code behind.
    static int number(initList* i)
    {
        ++suppressDepth;
        value* v = initExprValue(i);
        --suppressDepth;
        if (v != nullptr && isConstant(v)) {
            const int n = constValue(v);
            freeValueList(v);
            return n;
        }
        report(Msg::ConstantExpected);
        freeValueList(v);
        return 0;
    }

    static initList* first(initList* i) { return i != nullptr && i->ikind == INIT_DEEP ? i->init.deep : i; }

    void scalarInit(link* t, initList* i)
    {
        i = first(i);
        if (t->noun == NOUN_INT) {
            if (i == nullptr)
                std::fputs("\tDW\t0\n", out_);
            else
                word(static_cast<unsigned>(number(i)));
            return;
        }
        if (i == nullptr) {
            std::fputs("\tDB\t0\n", out_);
            return;
        }
        const int n = number(i);
        // A bit holds 0 or 1: any other number sets it.
        if (t->noun == NOUN_BIT || t->noun == NOUN_SBIT)
            byte(n != 0 ? 1 : 0);
        else
            byte(static_cast<unsigned>(n));
    }

    void arrayInit(link* t, initList* i)
    {
        link* element = t->next;
        if (isCharSpec(element) && stringInit(t, i != nullptr && i->ikind == INIT_DEEP ? i->init.deep : i))
            return;
        if (i == nullptr) {
            zeros(typeSize(t));
            return;
        }
        if (i->ikind != INIT_DEEP) {
            report(Msg::InitializerNeedsBraces, s_->name);
            zeros(typeSize(t));
            return;
        }
        initList* e = i->init.deep;
        if (t->nelem == 0) {
            int count = 0;
            for (; e != nullptr; e = e->next, ++count)
                init(element, e);
            t->nelem = count;
            return;
        }
        for (int k = 0; k < t->nelem; ++k) {
            init(element, e);
            if (e != nullptr)
                e = e->next;
        }
    }

    // A char array from a string literal: the text, cut to the array
    // (message 25 when the text does not fit), then zeros to its end.
    bool stringInit(link* t, initList* e)
    {
        if (e == nullptr || e->ikind != INIT_NODE)
            return false;
        value* joined = nullptr;
        const char* text = literalText(e->init.node, &joined);
        if (text == nullptr)
            return false;
        std::string bytes = decodeText(text);
        freeValueList(joined);
        const int length = static_cast<int>(bytes.size());
        if (t->nelem == 0)
            t->nelem = length + 1;
        if (t->nelem < length) {
            report(Msg::ArrayBoundExceeded);
            bytes.resize(static_cast<std::size_t>(t->nelem));
        }
        printBytes(out_, bytes);
        zeros(t->nelem - static_cast<int>(bytes.size()));
        return true;
    }

    void structInit(link* t, initList* i)
    {
        const structdef* sd = t->v.v_struct;
        const int size = sd != nullptr ? sd->size : 0;
        if (i == nullptr || sd == nullptr) {
            zeros(size);
            return;
        }
        if (i->ikind != INIT_DEEP) {
            report(Msg::InitializerNeedsBraces, s_->name);
            zeros(size);
            return;
        }
        initList* e = i->init.deep;
        const bool isUnion = isUnionLayout(sd);
        int written = 0;
        for (symbol* m = sd->fields; m != nullptr;) {
            if (m->offset > written) {
                zeros(m->offset - written);
                written = m->offset;
            }
            if (m->width != 0) {
                // The bit-fields that share this member's bytes form one
                // unit; of a union only the first is written.
                written += bitFieldUnit(m, e, isUnion);
                if (isUnion)
                    break;
                continue;
            }
            init(m->type, e);
            written += typeSize(m->type);
            if (e != nullptr)
                e = e->next;
            // A union is written as its first member.
            m = isUnion ? nullptr : m->next;
        }
        if (size > written)
            zeros(size - written);
    }

    // Writes the unit of the bit-fields starting at m (all at m's offset),
    // each taking the next element; m and e move past them.  Returns the
    // bytes written.
    int bitFieldUnit(symbol*& m, initList*& e, bool single)
    {
        const int offset = m->offset;
        unsigned unit = 0;
        int bits = 0;
        for (; m != nullptr && m->width != 0 && m->offset == offset; m = m->next) {
            const link* spec = getSpec(m->type);
            const int at = spec != nullptr ? spec->bitoff : 0;
            const unsigned mask = m->width >= 16 ? 0xFFFFu : (1u << m->width) - 1;
            initList* element = first(e);
            if (element != nullptr)
                unit |= (static_cast<unsigned>(number(element)) & mask) << at;
            if (at + m->width > bits)
                bits = at + m->width;
            if (e != nullptr)
                e = e->next;
            if (single)
                break;
        }
        const int bytes = (bits + 7) / 8;
        for (int k = 0; k < bytes; ++k)
            byte(unit >> (8 * k));
        return bytes;
    }

    // A pointer of `size` bytes to the text, which goes into the string
    // pool; only a pointer that can reach code space can hold it.
    void stringPointer(link* t, const char* text)
    {
        const int size = typeSize(t);
        if (t->dcltype != DCL_CPOINTER && t->dcltype != DCL_GPOINTER) {
            report(Msg::InitializerIndirection);
            zeros(size);
            return;
        }
        const int n = addString(text);
        std::fprintf(out_, "\tDB\tLOW(%s%d),HIGH(%s%d)", "_str_", n, "_str_", n);
        if (size == 3)
            std::fprintf(out_, ",0%02XH", 2);
        std::fputc('\n', out_);
    }

    void pointerInit(link* t, initList* i)
    {
        i = first(i);
        const int size = typeSize(t);
        if (isDeclaratorOf(t->next, DCL_FUNCTION)) {
            funcPtrInit(t, i);
            return;
        }
        if (i == nullptr) {
            zeros(size);
            return;
        }
        value* joined = nullptr;
        if (const char* text = literalText(i->init.node, &joined)) {
            stringPointer(t, text);
            freeValueList(joined);
            return;
        }
        StaticAddress a{};
        if (staticAddress(i->init.node, a)) {
            addressPointer(t, a);
            return;
        }
        value* v = initExprValue(i);
        if (v == nullptr) {
            zeros(size);
            return;
        }
        if (isConstant(v)) {
            // A number: 0 is the null pointer, three zero bytes for a
            // generic one, as everywhere else.
            const unsigned k = static_cast<unsigned>(constValue(v)) & 0xFFFF;
            if (size == 1)
                byte(k);
            else if (size == 2 || k == 0)
                word(k);
            else
                std::fprintf(out_, "\tDB\tLOW(0%04XH),HIGH(0%04XH),0%02XH\n", k, k, 2);
            if (size == 3 && k == 0)
                zeros(1);
            freeValueList(v);
            return;
        }
        if ((v->flags & istmp) != 0) {
            report(Msg::NonAddressInitializer);
            freeValueList(v);
            zeros(size);
            return;
        }
        // An object of code space is out of reach of a pointer into data.
        const bool unreachable = !pointerReaches(t->dcltype, mapOfValue(v));
        if (!compatible(t, v->type) || unreachable)
            report(Msg::InitializerIndirection);
        const char* name = v->name[0] == '#' ? v->name + 1 : v->name;
        if (size == 1)
            std::fprintf(out_, "\tDB\t%s\n", name);
        else
            std::fprintf(out_, "\tDB\tLOW(%s),HIGH(%s)", name, name);
        if (size == 3)
            std::fprintf(out_, ",0%02XH", spaceByte(mapOfValue(v)));
        if (size > 1)
            std::fputc('\n', out_);
        freeValueList(v);
    }

    // The address of a static object as the pointer's bytes: the name and
    // offset for the assembler, and for a generic pointer the memory type
    // of the object's space.
    void addressPointer(link* t, const StaticAddress& a)
    {
        const int size = typeSize(t);
        const memmap* map = a.sym->etype != nullptr ? a.sym->etype->map : nullptr;
        const bool unreachable = !pointerReaches(t->dcltype, map);
        if (!compatible(t, a.type) || unreachable)
            report(Msg::InitializerIndirection);
        char name[kRnameSize + 16];
        if (a.offset != 0)
            std::snprintf(name, sizeof name, "%s%+d", a.sym->rname, a.offset);
        else
            std::snprintf(name, sizeof name, "%s", a.sym->rname);
        if (size == 1)
            std::fprintf(out_, "\tDB\t%s\n", name);
        else if (size == 2)
            std::fprintf(out_, "\tDB\tLOW(%s),HIGH(%s)\n", name, name);
        else
            std::fprintf(out_, "\tDB\tLOW(%s),HIGH(%s),0%02XH\n", name, name, spaceByte(map));
    }

    // A pointer takes the address of an object of its target type; an
    // array stands for the address of its first element.
    static bool compatible(const link* pointer, const link* type)
    {
        if (type == nullptr)
            return false;
        if (type->lclass == DECLARATOR && (type->dcltype == DCL_ARRAY || type->dcltype <= DCL_GPOINTER))
            return compareTypes(pointer->next, type->next) != 0;
        return compareTypes(pointer->next, type) != 0;
    }

    static const memmap* mapOfValue(const value* v)
    {
        if (v->sym != nullptr && v->sym->etype != nullptr)
            return v->sym->etype->map;
        const link* spec = specOf(v);
        return spec != nullptr ? spec->map : nullptr;
    }

    // A function's address, low byte first: the function named by its
    // symbol, a number, or the value's own text.
    void funcPtrInit(link* t, initList* i)
    {
        StaticAddress a{};
        if (i != nullptr && staticAddress(i->init.node, a) && a.offset == 0
            && a.type != nullptr && a.type->lclass == DECLARATOR && a.type->dcltype == DCL_FUNCTION) {
            if (compareTypes(t->next, a.type) == 0)
                report(Msg::InitializerIndirection);
            noteAddressTaken(a.sym);   // a call through the table reaches it by the dispatch
            std::fprintf(out_, "\tDB\tLOW(%s),HIGH(%s)\n", a.sym->rname, a.sym->rname);
            return;
        }
        value* v = i != nullptr ? initExprValue(i) : nullptr;
        char text[kValueNameSize];
        if (v == nullptr) {
            std::snprintf(text, sizeof text, "0%04XH", 0u);
        } else if (isConstant(v) && typeIsSpecifier(v)) {
            std::snprintf(text, sizeof text, "0%04XH", static_cast<unsigned>(constValue(v)) & 0xFFFF);
        } else {
            if (v->sym != nullptr && v->sym->rname[0] != '\0')
                std::snprintf(text, sizeof text, "%s", v->sym->rname);
            else
                std::snprintf(text, sizeof text, "%s", v->name[0] == '#' ? v->name + 1 : v->name);
            const link* target = v->type;
            if (isPointerLink(target))
                target = target->next;
            if (compareTypes(t->next, target) == 0)
                report(Msg::InitializerIndirection);
        }
        std::fprintf(out_, "\tDB\tLOW(%s),HIGH(%s)\n", text, text);
        freeValueList(v);
    }

    symbol* s_;
    std::FILE* out_;
};

} // namespace

void emitInit(symbol* s, link* type, initList* init, std::FILE* out)
{
    DataWriter(s, out).init(type, init);
}

} // namespace vantor
