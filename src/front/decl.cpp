// Rule actions of function definitions, declarations and their
// specifiers, structures, unions and enumerations.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "driver/diag.h"
#include "driver/listing.h"
#include "expr/expr.h"
#include "front/actions.h"
#include "front/front.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// The value of the latest enumerator of the enumeration being read.
value* enumValue = nullptr;

// The constant value of a size, width or enumerator expression; the tree
// is given back.  The expression's value is wanted: an operator whose
// value is unused would be dropped as having no side effect.
int constantOf(expr* e)
{
    value* v = genExpr(markUsed(e));
    const int number = constValue(v);
    freeValueList(v);
    freeExpr(e);
    return number;
}

// A copy of `type` (an int when there is none) as the type of a declared
// object: storage class default, and an int noun that names its type, so
// that merging with the other specifiers keeps it.
link* declaredTypeOf(const link* type)
{
    link* copy = type != nullptr ? copyChain(type) : nullptr;
    if (copy == nullptr)
        copy = newIntSpec();
    link* spec = getSpec(copy);
    if (spec != nullptr) {
        spec->sclass = SC_DEFAULT;
        if (spec->noun == NOUN_INT)
            spec->sflags |= hasnoun;
    }
    return copy;
}

// The type of objects declared with an enumeration: that of its latest
// enumerator.
link* enumObjectType()
{
    return declaredTypeOf(enumValue != nullptr ? enumValue->type : nullptr);
}

} // namespace

void (*definitionHook)(expr* function) = nullptr;

void compileDefinition(expr* function)
{
    if (definitionHook != nullptr && function != nullptr)
        definitionHook(function);
#ifndef NDEBUG
    char name[kNameSize] = "";
    const expr* leaf = function != nullptr ? function->left : nullptr;
    if (leaf != nullptr && leaf->type == EX_VALUE && leaf->payload.leafval != nullptr
        && leaf->payload.leafval->sym != nullptr)
        copyName(name, kNameSize, leaf->payload.leafval->sym->name);
#endif
    freeValueList(genExpr(function));
    freeExpr(function);
    releaseStatementLabels();
#ifndef NDEBUG
    checkPoolUse(name);
#endif
}

void fileScopeDeclaration(symbol* list)
{
    allocDeclList(list, 0);
#ifndef NDEBUG
    notePoolUse();
#endif
}

expr* defineFunction(link* specs, symbol* declarator, expr* body)
{
    if (declarator == nullptr) {
        freeLinkChain(specs);
        freeExpr(body);
        return nullptr;
    }
    if (specs == nullptr)   // a definition without declaration specifiers
        return functionNode(declarator, body);
    if ((declarator->flags & redecl) != 0) {
        // The earlier declaration's record has its type: the definition's
        // own specifiers are not needed.
        const bool notAFunction = compareTypes(declarator->type, specs) != 0;
        freeLinkChain(specs);
        if (notAFunction) {
            report(Msg::FunctionRedefined, declarator->name);
            freeExpr(body);
            return nullptr;
        }
        return functionNode(declarator, body);
    }
    addToChain(declarator, 0, specs);
    return functionNode(declarator, body);
}

expr* bodyAfterDeclarations(symbol* declarations, expr* body)
{
    report(Msg::OldStyleDeclaration, declarations != nullptr ? declarations->name : "");
    return body;
}

link* usingAttribute(value* bank)
{
    link* spec = newSpecifier();
    spec->sflags |= isusing;
    spec->bank = constValue(bank);
    freeValueList(bank);
    if (spec->bank < 0 || spec->bank > 3) {
        // Only banks 0 to 3 exist; the routine keeps bank 0.
        curLine = lineNumber;
        copyListing(lineNumber - 1);
        report(Msg::AddressOutOfRange, "register bank", std::to_string(spec->bank).c_str());
        spec->bank = 0;
    }
    return spec;
}

link* reentrantAttribute()
{
    link* spec = newSpecifier();
    spec->sflags |= isreent;
    return spec;
}

link* interruptAttribute(int number)
{
    link* spec = newSpecifier();
    spec->sflags |= isintr;
    spec->intno = number;
    return spec;
}

int interruptNumber(value* number)
{
    const int n = constValue(number);
    freeValueList(number);
    return n;
}

link* newSpecifier()
{
    link* l = newLink();
    l->lclass = SPECIFIER;
    return l;
}

namespace {

// The basic types of two specifiers differ (a real conflict between a
// declaration and a redeclaration).
bool basicTypesDiffer(const link* a, const link* b)
{
    if (a == nullptr || b == nullptr || a->lclass != SPECIFIER || b->lclass != SPECIFIER)
        return false;
    if (a->noun != b->noun || (a->sflags & isunsigned) != (b->sflags & isunsigned))
        return true;
    return a->noun == NOUN_STRUCT && a->v.v_struct != b->v.v_struct;
}

// A file-scope name declared again: "extern int x;" and then "int x;"
// is one object, defined (and given storage) by the second declaration;
// another extern declaration, or a function declared again, changes
// nothing.  Anything else is left to the duplicate check.
void redeclare(symbol* s, const link* specs)
{
    link* old = s->etype;
    const link* spec = getSpec(specs);
    if (s->level != 0 || old == nullptr || spec == nullptr || basicTypesDiffer(old, spec))
        return;
    const bool externNow = (spec->sflags & isextern) != 0;
    const bool function = s->type != nullptr && s->type->lclass == DECLARATOR && s->type->dcltype == DCL_FUNCTION;
    if (externNow || function) {
        s->flags |= quietdecl;
    } else if ((old->sflags & isextern) != 0) {
        old->sflags &= ~isextern;
        s->flags |= completes;
    }
}

} // namespace

symbol* finishDeclaration(link* specs, symbol* list)
{
    symbol* first = reverseSymbolList(list);
    const link* spec = getSpec(specs);
    // A block's declarations are placed only when its function is
    // compiled, but a typedef name must be known to the scanner from the
    // next token on: it is filed now, at the block's level, and stays
    // until the compiled block ends (the scanner looks names up whatever
    // the block).
    const bool localTypedef = blockLevel > 0 && spec != nullptr && spec->sclass == SC_TYPEDEF;
    for (symbol* s = first; s != nullptr; s = s->next) {
        if ((s->flags & redecl) == 0)
            addToChain(s, 0, copyChain(specs));
        else
            redeclare(s, specs);
        if (localTypedef && (s->flags & redecl) == 0)
            hashInsert(typedefTable, s, s->name, s->level);
    }
    freeLinkChain(specs);
    return first;
}

symbol* prependSymbol(symbol* list, symbol* newest)
{
    if (newest == nullptr)
        return list;
    // A name declared before at this level comes back as the earlier
    // record; met twice in one list it would close the list into a ring.
    for (symbol* s = list; s != nullptr; s = s->next) {
        if (s == newest)
            return list;
    }
    newest->next = list;
    return newest;
}

// Joins the lists in one walk over each: the records of `list` are marked
// first, so that a record already there (an earlier declaration reused)
// is not linked a second time, and the marks are cleared at the end.  A
// structure of thousands of members is thus built in time proportional to
// its size at each step, not to its square.
symbol* appendSymbols(symbol* list, symbol* tail)
{
    symbol* last = nullptr;
    for (symbol* s = list; s != nullptr; s = s->next) {
        s->flags |= islisted;
        last = s;
    }
    for (symbol* s = tail; s != nullptr;) {
        symbol* following = s->next;
        if ((s->flags & islisted) == 0) {
            s->flags |= islisted;
            s->next = nullptr;
            if (last != nullptr)
                last->next = s;
            else
                list = s;
            last = s;
        }
        s = following;
    }
    for (symbol* s = list; s != nullptr; s = s->next)
        s->flags &= ~islisted;
    return list;
}

symbol* setInitializer(symbol* declarator, initList* init)
{
    if (declarator != nullptr)
        declarator->ival = init;
    return declarator;
}

namespace {

// The declarators in front of `spec` in `chain`, cut off from it (none
// when the chain is the specifier alone).
link* declaratorsBefore(link* chain, link* spec)
{
    if (chain == spec)
        return nullptr;
    link* last = chain;
    while (last->next != spec)
        last = last->next;
    last->next = nullptr;
    return chain;
}

} // namespace

link* mergeSpecifiers(link* left, link* right)
{
    link* leftSpec = getSpec(left);
    link* rightSpec = getSpec(right);
    if (leftSpec == nullptr || rightSpec == nullptr || (left == leftSpec && right == rightSpec))
        return mergeSpec(left, right);
    link* declarators = declaratorsBefore(right, rightSpec);
    link* leftDeclarators = declaratorsBefore(left, leftSpec);
    // The right-hand type wins, as mergeSpec takes the right noun.
    if (declarators == nullptr)
        declarators = leftDeclarators;
    else
        freeLinkChain(leftDeclarators);
    mergeSpec(leftSpec, rightSpec);
    return appendChain(declarators, leftSpec);
}

link* keywordSpecifier(int token)
{
    link* spec = newSpecifier();
    switch (token) {
    case TYPEDEF: spec->sclass = SC_TYPEDEF; break;
    case EXTERN: spec->sflags |= isextern; break;
    case STATIC: spec->sflags |= isstatic; break;
    case AUTO: spec->sclass = SC_AUTO; break;
    case REGISTER: spec->sclass = SC_REGISTER; break;
    case CODE: spec->sclass = SC_CODE; spec->sflags |= isstatic; break;
    case DATA: spec->sclass = SC_DATA; break;
    case XDATA: spec->sclass = SC_XDATA; break;
    case IDATA: spec->sclass = SC_IDATA; break;
    case VOLATILE: spec->sclass = SC_VOLATILE; break;
    case LIB: spec->sflags |= islib; break;
    case BIT: spec->noun = NOUN_BIT; break;
    case CHAR: spec->noun = NOUN_CHAR; break;
    case SHORT: break;   // clears islong of its own link only
    case INT: spec->noun = NOUN_INT; spec->sflags |= hasnoun; break;
    case LONG: spec->sflags |= islong; break;
    case SIGNED: spec->sflags |= issigned; break;  // clears isunsigned of its own link only
    case UNSIGNED: spec->sflags |= isunsigned; break;
    case VOID: spec->noun = NOUN_VOID; break;
    case CONST: spec->sclass = SC_CONST; break;
    case SBIT: spec->noun = NOUN_SBIT; spec->sclass = SC_SBIT; break;
    case SFR: spec->noun = NOUN_CHAR; spec->sclass = SC_SFR; spec->sflags |= isunsigned; break;
    default: break;
    }
    return spec;
}

link* absoluteAddress(link* storageClass, value* address)
{
    storageClass->sflags |= isabs;
    storageClass->address = constValue(address);
    freeValueList(address);
    return storageClass;
}

link* typedefNameSpecifier(std::string_view name)
{
    auto* entry = static_cast<symbol*>(hashFind(typedefTable, nullptr, name));
    link* type = declaredTypeOf(entry != nullptr ? entry->type : nullptr);
    // A typedef of a pointer to a function names a code pointer in a cast
    // as well as in a declaration.
    fixPointerChain(type);
    return type;
}

link* enumTypeSpecifier(link* spec)
{
    freeValueList(enumValue);
    enumValue = nullptr;
    return spec;
}

link* structSpecifier(int keyword, structdef* sd, symbol* members)
{
    // The tag of a structure defined in an outer block, defined again in
    // this one, names a type of its own here; the outer definition keeps
    // its members and size.  A tag only met so far (struct b *pb inside
    // another structure's members) is completed, whatever its level.
    if (sd->fields != nullptr && sd->level != static_cast<unsigned char>(blockLevel)) {
        structdef* own = newStructdef(sd->tag);
        own->level = static_cast<unsigned char>(blockLevel);
        hashInsert(structTable, own, own->tag, blockLevel);
        sd = own;
    }
    sd->fields = reverseSymbolList(members);
    sd->size = layoutStruct(keyword == UNION ? StructKind::Union : StructKind::Struct, sd);
    return structReference(sd);
}

link* structReference(structdef* sd)
{
    link* spec = newSpecifier();
    spec->noun = NOUN_STRUCT;
    spec->v.v_struct = sd;
    return spec;
}

structdef* anonymousTag()
{
    structdef* sd = newStructdef(anonTagName(blockLevel));
    sd->level = static_cast<unsigned char>(blockLevel);
    hashInsert(structTable, sd, sd->tag, blockLevel);
    return sd;
}

structdef* namedTag(symbol* tag)
{
    auto* known = static_cast<structdef*>(hashFind(structTable, nullptr, tag->name));
    if (known != nullptr) {
        // Only the name was wanted; every use of the tag would otherwise
        // keep a symbol record for good.
        if ((tag->flags & redecl) == 0)
            freeSymbol(tag);
        return known;
    }
    structdef* sd = newStructdef(tag->name);
    sd->level = static_cast<unsigned char>(blockLevel);
    hashInsert(structTable, sd, sd->tag, blockLevel);
    // The record of a name declared before at this level is that earlier
    // declaration and stays.
    if ((tag->flags & redecl) == 0)
        freeSymbol(tag);
    return sd;
}

// Each member gets its own copy of the whole specifier chain: a typedef
// name can bring declarators with it (typedef char *str), which a copy of
// the specifier link alone would drop.
symbol* memberDeclaration(link* specs, symbol* members)
{
    for (symbol* s = members; s != nullptr; s = s->next)
        addToChain(s, 0, copyChain(specs));
    freeLinkChain(specs);
    return members;
}

namespace {

// A bit-field lies within an int: wider than 16 bits it is taken as 16
// (message 32), a negative width as 1.
int bitFieldWidth(expr* width)
{
    const int bits = constantOf(width);
    if (bits > 16) {
        curLine = lineNumber;
        copyListing(lineNumber - 1);
        report(Msg::BitFieldTooWide);
        return 16;
    }
    if (bits < 0) {
        reportError(lineNumber, "bit field width " + std::to_string(bits) + " out of range (0 to 16)");
        return 1;
    }
    return bits;
}

} // namespace

symbol* unnamedBitField(expr* width)
{
    symbol* s = newSymbol(anonTagName(blockLevel), blockLevel);
    s->width = bitFieldWidth(width);
    return s;
}

symbol* bitField(symbol* member, expr* width)
{
    const int bits = bitFieldWidth(width);
    if (member != nullptr)
        member->width = bits;
    return member;
}

// The enumerators were filed as they were read (see enumerator).
link* anonymousEnum([[maybe_unused]] symbol* enumerators)
{
    return enumObjectType();
}

link* namedEnum(symbol* tag, [[maybe_unused]] symbol* enumerators)
{
    // Tags have a name space of their own: a variable of the same name
    // at this level (the record the identifier came back as) keeps its
    // type, and the tag gets a record of its own.
    if ((tag->flags & redecl) != 0)
        tag = newSymbol(tag->name, tag->level);
    tag->type = enumValue != nullptr ? copyChain(enumValue->type) : newIntSpec();
    tag->etype = getSpec(tag->type);
    auto* known = static_cast<symbol*>(hashFind(enumTable, nullptr, tag->name));
    if (known != nullptr && known->level == tag->level)
        report(Msg::DuplicateTypedefOrEnum, tag->name);
    hashInsert(enumTable, tag, tag->name, tag->level);
    // A tag of a block leaves the table at the block's end and its record
    // goes back after the function.
    if (tag->level > 0)
        keepWithLabels(tag);
    // The enumerators were filed as they were read (see enumerator).
    return enumObjectType();
}

link* enumReference(symbol* tag)
{
    auto* known = static_cast<symbol*>(hashFind(enumTable, nullptr, tag->name));
    link* type = declaredTypeOf(known != nullptr ? known->type : nullptr);
    // Only the name was wanted; the record of an earlier declaration stays.
    if ((tag->flags & redecl) == 0)
        freeSymbol(tag);
    return type;
}

symbol* enumerator(symbol* name, value* v)
{
    // Read inside the braces; the constant belongs to the block around.
    name->level -= 1;
    name->type = v != nullptr ? copyChain(v->type) : newIntSpec();
    name->etype = getSpec(name->type);
    // Filed and placed at once, alone, so that the enumerators after it
    // can use it ("B = A + 2").
    symbol* following = name->next;
    name->next = nullptr;
    allocDeclList(name, 0);
    name->next = following;
    // An enumerator of a block is no declaration of the block's own list:
    // its record goes back after the function.
    if (name->level > 0)
        keepWithLabels(name);
    return name;
}

// An enumerator's value must be a constant.  Anything else (a string, a
// variable) is given back at once, with the registers it may hold, and the
// enumerator takes 0: the value is kept until the next enumerator, and an
// enumeration cut short by a syntax error would keep it for good.
value* explicitEnumValue(expr* e)
{
    const int errorsBefore = errorCount;
    value* v = genExpr(markUsed(e));
    freeExpr(e);
    const link* spec = v != nullptr ? getSpec(v->type) : nullptr;
    if (spec == nullptr || spec->sclass != SC_LITERAL || v->type->lclass == DECLARATOR) {
        if (errorCount == errorsBefore)
            report(Msg::ConstantExpected);
        freeValueList(v);
        v = intConstant("0");
    }
    freeValueList(enumValue);
    enumValue = v;
    return v;
}

value* nextEnumValue()
{
    char text[16];
    if (enumValue != nullptr) {
        const auto next = static_cast<unsigned>(constValue(enumValue)) + 1u;
        std::snprintf(text, sizeof text, "%d", static_cast<int>(next));
        freeValueList(enumValue);
    } else {
        std::snprintf(text, sizeof text, "%d", 0);
    }
    enumValue = intConstant(text);
    return enumValue;
}

// imul, idiv, imod and the unsigned udiv and umod: file-scope reentrant
// functions returning int with two int parameters, filed and placed like
// any declared function.
void declareLibraryRoutines()
{
    for (const char* name : {"imul", "idiv", "imod", "udiv", "umod"}) {
        symbol* s = newSymbol(name, 0);
        addToChain(s, DCL_FUNCTION, nullptr);
        link* result = newIntSpec();
        result->sflags |= isreent | hasnoun;
        addToChain(s, 0, result);
        value* parameters = nullptr;
        for (int i = 0; i < 2; ++i) {
            value* p = newValue();
            p->type = newIntSpec();
            p->type->sflags |= hasnoun;
            p->etype = p->type;
            parameters = prependValue(parameters, p);
        }
        s->args = parameters;
        allocDeclList(s, 0);
    }
}

void resetEnumValue()
{
    enumValue = nullptr;
}

} // namespace vantor
