// Type chains: sizes, comparison, merging of specifier keywords, building
// a declared symbol's chain, abstract declarators, structure layout and
// anonymous tags.
#include "fixture.h"

#include <climits>
#include <cstring>
#include <functional>

#include "front/tokens.h"

namespace vantor {
namespace {

using testing_support::CompilerState;

// A type is a chain of links that starts at the name: declarators from the innermost outwards,
// then a single specifier at the end, to which the symbol's etype points. The tests build such
// chains directly or through mergeSpec and addToChain, and check that this shape holds after every
// step.
class Types : public CompilerState {};

// A constant keeps its long flag and takes four bytes, whereas for a declared variable
// checkDeclaration reports the flag and removes it.
link* literalInt(int flags)
{
    link* l = CompilerState::spec(NOUN_INT, flags, SC_LITERAL);
    return l;
}

TEST_F(Types, SizesByFirstLink)
{
    // The definition has a size but no members, so the 7 expected below must come from the stored
    // size and not from adding up fields.
    structdef* sd = newStructdef("s");
    sd->size = 7;
    link* st = spec(NOUN_STRUCT);
    st->v.v_struct = sd;
    link* bit = spec(NOUN_BIT);
    bit->bitwidth = 1;
    link* wideBits = spec(NOUN_BIT);
    // Bit widths are rounded up to whole bytes: 12 bits take 2 bytes and a single bit takes 1.
    wideBits->bitwidth = 12;
    // The first link decides the size. An array multiplies the size of what follows it, so
    // int[3][4] is 3 * 4 * 2 = 24, while a pointer has the width of its own kind and ignores what
    // it points to.
    const struct {
        const char* what;
        link* type;
        int size;
    } cases[] = {
        {"char", spec(NOUN_CHAR), 1},
        {"int", spec(NOUN_INT), 2},
        {"long constant", literalInt(islong), 4},
        {"bit", bit, 1},
        {"12-bit field", wideBits, 2},
        {"sbit", spec(NOUN_SBIT), 1},
        {"data pointer", chain({dcl(DCL_POINTER), spec(NOUN_CHAR)}), 1},
        {"xdata pointer", chain({dcl(DCL_FPOINTER), spec(NOUN_CHAR)}), 2},
        {"code pointer", chain({dcl(DCL_CPOINTER), spec(NOUN_INT)}), 2},
        {"generic pointer", chain({dcl(DCL_GPOINTER), spec(NOUN_INT)}), 3},
        {"char[10]", chain({dcl(DCL_ARRAY, 10), spec(NOUN_CHAR)}), 10},
        {"int[3][4]", chain({dcl(DCL_ARRAY, 3), dcl(DCL_ARRAY, 4), spec(NOUN_INT)}), 24},
        {"void", spec(NOUN_VOID), 0},
        {"function", chain({dcl(DCL_FUNCTION), spec(NOUN_INT)}), 0},
        {"struct", st, 7},
        {"none", nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeSize(c.type), c.size) << c.what;
}

TEST_F(Types, Comparison)
{
    structdef* one = newStructdef("one");
    structdef* two = newStructdef("two");
    // Every call makes a new link, so the row "same struct" compares two separate links that share
    // one definition.
    auto structOf = [](structdef* sd) {
        link* l = spec(NOUN_STRUCT);
        l->v.v_struct = sd;
        return l;
    };
    // The result has three values: 1 for types that match, 0 for types that do not go together,
    // and -1 for pairs in between such as int and char. The order of the arguments matters: char *
    // against char[5] gives -1, the reverse gives 0. Array lengths are ignored, and void on the
    // left matches what stands on the right in these rows, also behind a pointer.
    const struct {
        const char* what;
        link* a;
        link* b;
        int result;
    } cases[] = {
        {"int, unsigned int", spec(NOUN_INT), spec(NOUN_INT, isunsigned), -1},
        {"int, long", spec(NOUN_INT), spec(NOUN_INT, islong), 0},
        {"int, char", spec(NOUN_INT), spec(NOUN_CHAR), -1},
        {"char, int", spec(NOUN_CHAR), spec(NOUN_INT), -1},
        {"bit, int", spec(NOUN_BIT), spec(NOUN_INT), -1},
        {"char, sbit", spec(NOUN_CHAR), spec(NOUN_SBIT), -1},
        {"bit, sbit", spec(NOUN_BIT), spec(NOUN_SBIT), 0},
        {"int, int", spec(NOUN_INT), spec(NOUN_INT), 1},
        {"char *, int *", chain({dcl(DCL_POINTER), spec(NOUN_CHAR)}), chain({dcl(DCL_POINTER), spec(NOUN_INT)}), -1},
        {"_xdata char *, char *", chain({dcl(DCL_FPOINTER), spec(NOUN_CHAR)}),
         chain({dcl(DCL_POINTER), spec(NOUN_CHAR)}), -1},
        {"char *, char[5]", chain({dcl(DCL_POINTER), spec(NOUN_CHAR)}),
         chain({dcl(DCL_ARRAY, 5), spec(NOUN_CHAR)}), -1},
        {"char[5], char *", chain({dcl(DCL_ARRAY, 5), spec(NOUN_CHAR)}),
         chain({dcl(DCL_POINTER), spec(NOUN_CHAR)}), 0},
        {"char[5], char[9]", chain({dcl(DCL_ARRAY, 5), spec(NOUN_CHAR)}),
         chain({dcl(DCL_ARRAY, 9), spec(NOUN_CHAR)}), 1},
        {"int, int *", spec(NOUN_INT), chain({dcl(DCL_POINTER), spec(NOUN_INT)}), 0},
        {"int *, int", chain({dcl(DCL_POINTER), spec(NOUN_INT)}), spec(NOUN_INT), 0},
        {"void, struct", spec(NOUN_VOID), structOf(one), 1},
        {"void *, char *", chain({dcl(DCL_POINTER), spec(NOUN_VOID)}), chain({dcl(DCL_POINTER), spec(NOUN_CHAR)}), 1},
        {"same struct", structOf(one), structOf(one), 1},
        {"other struct", structOf(one), structOf(two), 0},
        {"struct, int", structOf(one), spec(NOUN_INT), 0},
        {"function, pointer", chain({dcl(DCL_FUNCTION), spec(NOUN_INT)}), chain({dcl(DCL_POINTER), spec(NOUN_INT)}), 0},
        {"int **, int *", chain({dcl(DCL_POINTER), dcl(DCL_POINTER), spec(NOUN_INT)}),
         chain({dcl(DCL_POINTER), spec(NOUN_INT)}), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareTypes(c.a, c.b), c.result) << c.what;
}

// The specifier link each keyword makes, as the declaration rules make
// them; only type keywords give a noun.
link* keyword(const std::string& word)
{
    if (word == "char") return CompilerState::spec(NOUN_CHAR);
    // Only the word int sets hasnoun. The other words that yield NOUN_INT merely imply it, so a
    // type keyword next to them wins: unsigned with char becomes char, while char with int becomes
    // int.
    if (word == "int") return CompilerState::spec(NOUN_INT, hasnoun);
    if (word == "void") return CompilerState::spec(NOUN_VOID);
    if (word == "bit") return CompilerState::spec(NOUN_BIT);
    if (word == "sbit") return CompilerState::spec(NOUN_SBIT, 0, SC_SBIT);
    if (word == "sfr") return CompilerState::spec(NOUN_CHAR, isunsigned, SC_SFR);
    if (word == "unsigned") return CompilerState::spec(NOUN_INT, isunsigned);
    if (word == "signed" || word == "short") return CompilerState::spec(NOUN_INT);
    if (word == "long") return CompilerState::spec(NOUN_INT, islong);
    if (word == "static") return CompilerState::spec(NOUN_INT, isstatic);
    if (word == "extern") return CompilerState::spec(NOUN_INT, isextern);
    // The code keyword brings isstatic along with its storage class, which is why the code rows
    // below expect that flag without the word static.
    if (word == "code") return CompilerState::spec(NOUN_INT, isstatic, SC_CODE);
    if (word == "xdata") return CompilerState::spec(NOUN_INT, 0, SC_XDATA);
    if (word == "data") return CompilerState::spec(NOUN_INT, 0, SC_DATA);
    if (word == "const") return CompilerState::spec(NOUN_INT, 0, SC_CONST);
    // An unknown word fails the test, yet a valid link is still returned so that the merge does
    // not run into a null pointer.
    ADD_FAILURE() << "no keyword " << word;
    return CompilerState::spec(NOUN_INT);
}

// declaration_specifiers merge from the right (rule "type_specifier
// declaration_specifiers"), type_specifier_list from the left.
link* declarationSpecifiers(const std::vector<std::string>& words, std::size_t from = 0)
{
    // Words a, b, c are grouped as a with (b with c): the recursion reaches the last word first
    // and merges on the way back.
    link* first = keyword(words[from]);
    if (from + 1 == words.size())
        return first;
    return mergeSpec(first, declarationSpecifiers(words, from + 1));
}

link* typeSpecifierList(const std::vector<std::string>& words)
{
    // Here the grouping is (a with b) with c, so each new word is the right operand.
    link* merged = keyword(words[0]);
    for (std::size_t i = 1; i < words.size(); ++i)
        merged = mergeSpec(merged, keyword(words[i]));
    return merged;
}

TEST_F(Types, SpecifierOrderDoesNotChangeTheType)
{
    const struct {
        std::vector<std::string> words;
        int noun;
        // The flags are compared as a whole, so a stray flag fails a row just as a lost one does.
        int flags;
        int sclass;
    } cases[] = {
        {{"unsigned", "char"}, NOUN_CHAR, isunsigned, SC_DEFAULT},
        {{"char", "unsigned"}, NOUN_CHAR, isunsigned, SC_DEFAULT},
        {{"char", "static"}, NOUN_CHAR, isstatic, SC_DEFAULT},
        {{"static", "char"}, NOUN_CHAR, isstatic, SC_DEFAULT},
        {{"char", "xdata"}, NOUN_CHAR, 0, SC_XDATA},
        {{"unsigned", "char", "xdata"}, NOUN_CHAR, isunsigned, SC_XDATA},
        {{"xdata", "unsigned", "char"}, NOUN_CHAR, isunsigned, SC_XDATA},
        {{"unsigned"}, NOUN_INT, isunsigned, SC_DEFAULT},
        {{"static"}, NOUN_INT, isstatic, SC_DEFAULT},
        {{"long"}, NOUN_INT, islong, SC_DEFAULT},
        {{"short"}, NOUN_INT, 0, SC_DEFAULT},
        {{"unsigned", "int"}, NOUN_INT, isunsigned | hasnoun, SC_DEFAULT},
        {{"int", "unsigned"}, NOUN_INT, isunsigned | hasnoun, SC_DEFAULT},
        {{"long", "int"}, NOUN_INT, islong | hasnoun, SC_DEFAULT},
        {{"unsigned", "signed"}, NOUN_INT, isunsigned, SC_DEFAULT},
        {{"short", "long"}, NOUN_INT, islong, SC_DEFAULT},
        {{"code", "char"}, NOUN_CHAR, isstatic, SC_CODE},
        {{"char", "code"}, NOUN_CHAR, isstatic, SC_CODE},
        {{"bit", "static"}, NOUN_BIT, isstatic, SC_DEFAULT},
        {{"static", "bit"}, NOUN_BIT, isstatic, SC_DEFAULT},
        {{"void", "extern"}, NOUN_VOID, isextern, SC_DEFAULT},
        {{"data", "xdata", "char"}, NOUN_CHAR, 0, SC_DATA},   // the first storage class stays
        {{"char", "int"}, NOUN_INT, hasnoun, SC_DEFAULT},     // the right type keyword wins
    };
    for (const auto& c : cases) {
        std::string text;
        for (const auto& w : c.words)
            text += w + " ";
        // Both groupings must agree. For "unsigned char xdata" the right one first joins char and
        // xdata, the left one first joins unsigned and char; either way the implied int of the
        // other words must not displace char.
        for (link* merged : {declarationSpecifiers(c.words), typeSpecifierList(c.words)}) {
            EXPECT_EQ(merged->lclass, SPECIFIER) << text;
            EXPECT_EQ(merged->noun, c.noun) << text;
            EXPECT_EQ(merged->sflags, c.flags) << text;
            EXPECT_EQ(merged->sclass, c.sclass) << text;
        }
    }
}

TEST_F(Types, MergeReleasesTheRightLink)
{
    const int before = linkPool.top();
    link* merged = mergeSpec(keyword("unsigned"), keyword("char"));
    // Two links were taken and one remains in use, so the net cost is one. The right operand must
    // not be touched after mergeSpec.
    EXPECT_EQ(linkPool.top(), before - 1);
    freeLink(merged);
}

TEST_F(Types, StructureKeepsItsDefinitionBeforeAStorageClass)
{
    structdef* sd = newStructdef("s");
    sd->size = 5;
    link* st = spec(NOUN_STRUCT);
    st->v.v_struct = sd;
    // The link for xdata implies int; that implied noun must not displace the structure or its
    // definition, or the size of 5 would be lost.
    link* merged = mergeSpec(st, keyword("xdata"));
    EXPECT_EQ(merged->noun, NOUN_STRUCT);
    EXPECT_EQ(merged->v.v_struct, sd);
    EXPECT_EQ(merged->sclass, SC_XDATA);
    EXPECT_EQ(typeSize(merged), 5);
}

TEST_F(Types, AbsoluteAddressSurvivesTheMerge)
{
    link* placed = keyword("xdata");
    placed->sflags |= isabs;
    // The address counts only together with isabs. Since the right link is released by the merge,
    // the value has to be carried over into the left one.
    placed->address = 0x100;
    link* merged = mergeSpec(keyword("int"), placed);
    EXPECT_NE(merged->sflags & isabs, 0);
    EXPECT_EQ(merged->address, 0x100);
    // an address on the left stays when the right link has none
    merged = mergeSpec(merged, keyword("unsigned"));
    EXPECT_EQ(merged->address, 0x100);
}

TEST_F(Types, FunctionAttributesCombineInEitherOrder)
{
    // Each number belongs to its own flag. A fresh link holds zero in the other field, so a merge
    // that copied both numbers without looking at the flags would wipe out the 1 or the 2 in one
    // of the two orders.
    auto interrupt1 = [] { link* l = spec(NOUN_INT, isintr); l->intno = 1; return l; };
    auto using2 = [] { link* l = spec(NOUN_INT, isusing); l->bank = 2; return l; };
    for (link* merged : {mergeSpec(interrupt1(), using2()), mergeSpec(using2(), interrupt1())}) {
        EXPECT_EQ(merged->sflags, isintr | isusing);
        EXPECT_EQ(merged->intno, 1);
        EXPECT_EQ(merged->bank, 2);
    }
}

// Chains as the declarator rules build them.
TEST_F(Types, DeclaratorsAreAddedFromTheNameOutwards)
{
    // char *x[3]: the suffix first, then the pointer, then the specifiers.
    symbol* x = newSymbol("x", 0);
    addToChain(x, 0, dcl(DCL_ARRAY, 3));
    addToChain(x, 0, dcl(DCL_POINTER));
    addToChain(x, 0, copyChain(keyword("char")));
    ASSERT_NE(x->type, nullptr);
    EXPECT_EQ(x->type->dcltype, DCL_ARRAY);
    EXPECT_EQ(x->type->next->dcltype, DCL_POINTER);
    // The symbol's etype has to follow the specifier, which was the last link to arrive.
    EXPECT_EQ(x->type->next->next, x->etype);
    EXPECT_EQ(x->etype->noun, NOUN_CHAR);
    // Three elements of a one-byte pointer; what the pointer refers to does not count.
    EXPECT_EQ(typeSize(x->type), 3);

    // f() interrupt 1, declared void: the attributes follow the function
    // declarator and the declaration's specifiers merge into them.
    symbol* f = newSymbol("f", 0);
    // With a declarator kind and no link, addToChain makes the declarator itself; the calls with
    // kind 0 pass a finished link or chain.
    addToChain(f, DCL_FUNCTION, nullptr);
    link* attr = spec(NOUN_INT, isintr);
    attr->intno = 1;
    addToChain(f, 0, attr);
    // The chain already ends in the attribute specifier, so void is merged into it instead of
    // being appended. It replaces the int there, which was only implied, and the interrupt number
    // stays.
    addToChain(f, 0, keyword("void"));
    EXPECT_EQ(f->type->dcltype, DCL_FUNCTION);
    EXPECT_EQ(f->type->next, f->etype);
    EXPECT_EQ(f->etype->noun, NOUN_VOID);
    EXPECT_EQ(f->etype->intno, 1);
    EXPECT_EQ(f->etype->sflags, isintr);
}

// f() reentrant, then "* const" or a typedef name of a pointer: the
// declarators of the chain go in front of the attributes' specifier and a
// specifier the chain ends with merges into it.
TEST_F(Types, ChainAfterASpecifierKeepsTheSpecifierLast)
{
    // The first chain ends in a specifier and the second consists of declarators only, so the two
    // ways of joining are both covered.
    for (link* added : {chain({dcl(DCL_POINTER), keyword("const")}), chain({dcl(DCL_FPOINTER), dcl(DCL_POINTER)})}) {
        symbol* f = newSymbol("f", 0);
        addToChain(f, DCL_FUNCTION, nullptr);
        link* attr = spec(NOUN_INT, isreent);
        addToChain(f, 0, attr);
        // This must be read before the chain is added: a specifier at its end is merged and
        // released by that call, and the links are joined differently afterwards.
        const bool endsInSpecifier = added->next->lclass == SPECIFIER;
        addToChain(f, 0, added);
        addToChain(f, 0, keyword("char"));
        // The attribute link remains the same object throughout, so a pointer to it held in etype
        // stays valid while declarators are put in front of it.
        EXPECT_EQ(f->etype, attr);
        EXPECT_EQ(getSpec(f->type), attr);
        EXPECT_EQ(f->etype->noun, NOUN_CHAR);
        EXPECT_NE(f->etype->sflags & isreent, 0);
        EXPECT_EQ(f->type->dcltype, DCL_FUNCTION);
        if (endsInSpecifier) {
            EXPECT_EQ(f->etype->sclass, SC_CONST);
            // The const link has been absorbed, which leaves function, pointer, specifier.
            EXPECT_EQ(f->type->next->next, attr);
        } else {
            EXPECT_EQ(f->type->next->dcltype, DCL_FPOINTER);
            EXPECT_EQ(f->type->next->next->dcltype, DCL_POINTER);
            // Both pointers keep their order between the function and the specifier.
            EXPECT_EQ(f->type->next->next->next, attr);
        }
    }
}

TEST_F(Types, DeclaratorGoesBeforeTheSpecifier)
{
    symbol* s = newSymbol("s", 1);
    // The specifier comes first here, so the next declarator has no link to follow and the head of
    // the chain itself must change.
    addToChain(s, 0, spec(NOUN_CHAR));
    addToChain(s, 0, dcl(DCL_POINTER));   // the specifier was the whole chain
    EXPECT_EQ(s->type->dcltype, DCL_POINTER);
    EXPECT_EQ(s->type->next, s->etype);
    addToChain(s, 0, dcl(DCL_ARRAY, 2));  // after the declarator before the specifier
    // The order is now pointer, array, specifier: a later declarator goes behind the earlier ones
    // but still ahead of the specifier.
    EXPECT_EQ(s->type->next->dcltype, DCL_ARRAY);
    EXPECT_EQ(s->type->next->next, s->etype);
}

// Abstract declarators of several links, combined with appendChain the
// way type names are: the direct part, then the pointers, then the
// specifiers.
TEST_F(Types, AbstractDeclaratorsOfSeveralLinks)
{
    // (char **)
    link* pointers = chain({dcl(DCL_POINTER), dcl(DCL_POINTER)});
    // The first chain already has two links, so the specifier must go behind the last one; hung on
    // the first link, it would cut off the second pointer.
    link* charPP = appendChain(pointers, spec(NOUN_CHAR));
    EXPECT_EQ(charPP->next->lclass, DECLARATOR);
    EXPECT_EQ(charPP->next->next->noun, NOUN_CHAR);
    EXPECT_EQ(compareTypes(charPP, chain({dcl(DCL_POINTER), dcl(DCL_POINTER), spec(NOUN_CHAR)})), 1);
    // (int *[3]) and sizeof(char *[4]); generic pointers under the option.
    link* intPA = appendChain(appendChain(dcl(DCL_ARRAY, 3), dcl(DCL_POINTER)), spec(NOUN_INT));
    EXPECT_EQ(typeSize(intPA), 3);
    link* charPA = appendChain(appendChain(dcl(DCL_ARRAY, 4), dcl(DCL_GPOINTER)), spec(NOUN_CHAR));
    // Four elements of a three-byte generic pointer make 12; with the one-byte pointer of the case
    // above, three elements make 3.
    EXPECT_EQ(typeSize(charPA), 12);
    EXPECT_EQ(getSpec(charPA)->noun, NOUN_CHAR);
    // The same as a named declarator built by addToChain.
    symbol* named = newSymbol("p", 0);
    addToChain(named, 0, dcl(DCL_ARRAY, 3));
    addToChain(named, 0, dcl(DCL_POINTER));
    addToChain(named, 0, spec(NOUN_INT));
    // Type names and named declarators take different routes, yet must give matching types, or a
    // cast and a declaration of the same type would disagree.
    EXPECT_EQ(compareTypes(named->type, intPA), 1);
    // With nothing to append to, the second chain is returned as it is, which lets callers start
    // from null.
    EXPECT_EQ(appendChain(nullptr, charPP), charPP);
}

TEST_F(Types, CopiesAreFreshLinksWithTheSameContents)
{
    link* original = chain({dcl(DCL_ARRAY, 4), dcl(DCL_FPOINTER), spec(NOUN_CHAR, isunsigned, SC_XDATA)});
    link* copy = copyChain(original);
    // The loop goes on while either chain has links, and the assertion stops it when just one has
    // ended, so a copy that is too short or too long fails before a null link is read.
    for (link *a = original, *b = copy; a != nullptr || b != nullptr; a = a->next, b = b->next) {
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->lclass, b->lclass);
        EXPECT_EQ(a->noun, b->noun);
        EXPECT_EQ(a->sclass, b->sclass);
        EXPECT_EQ(a->sflags, b->sflags);
    }
    EXPECT_EQ(copyChain(nullptr), nullptr);
    // copySpec takes the whole chain but copies the specifier at its end alone. The local name
    // hides the fixture's spec() from here on.
    link* spec = copySpec(original);
    EXPECT_EQ(spec->noun, NOUN_CHAR);
    EXPECT_EQ(spec->sclass, SC_XDATA);
    EXPECT_NE(spec, getSpec(original));
}

TEST_F(Types, PointerToFunctionBecomesCodePointer)
{
    symbol* fp = newSymbol("fp", 0);
    addToChain(fp, 0, dcl(DCL_POINTER));   // (*fp)(): the inner declarator first
    addToChain(fp, DCL_FUNCTION, nullptr);
    addToChain(fp, 0, spec(NOUN_INT, hasnoun));
    // Functions lie in code memory, so the check turns a plain pointer to one into a code pointer.
    checkDeclaration(fp);
    EXPECT_EQ(fp->type->dcltype, DCL_CPOINTER);
    EXPECT_EQ(fp->type->next->dcltype, DCL_FUNCTION);
    EXPECT_EQ(fp->type->next->next->noun, NOUN_INT);
    symbol* gp = declared("gp", 0, chain({dcl(DCL_GPOINTER), dcl(DCL_POINTER), dcl(DCL_FUNCTION), spec(NOUN_INT)}));
    // Only the pointer directly in front of the function changes; the generic pointer before it
    // refers to another pointer and keeps its kind.
    fixPointers(gp);
    EXPECT_EQ(gp->type->dcltype, DCL_GPOINTER);   // points to a pointer, not a function
    EXPECT_EQ(gp->type->next->dcltype, DCL_CPOINTER);
}

// Members in declaration order; an int bit-field has width `width`.
structdef* makeStruct(std::initializer_list<std::pair<const char*, int>> members, int noun = NOUN_CHAR,
                      std::initializer_list<int> nouns = {})
{
    structdef* sd = newStructdef("t");
    symbol** tail = &sd->fields;
    // The listed nouns are used up one per member, in order; members beyond the end of the list
    // get the common noun.
    auto nounAt = nouns.begin();
    for (const auto& [name, width] : members) {
        int n = noun;
        if (nounAt != nouns.end())
            n = *nounAt++;
        // A nonzero width makes the member an int whatever noun was chosen for it, though a listed
        // noun is still consumed.
        symbol* m = CompilerState::declared(name, 1, CompilerState::spec(width != 0 ? NOUN_INT : n));
        m->width = width;
        *tail = m;
        tail = &m->next;
    }
    return sd;
}

symbol* member(structdef* sd, const char* name)
{
    for (symbol* m = sd->fields; m != nullptr; m = m->next) {
        if (std::strcmp(m->name, name) == 0)
            return m;
    }
    ADD_FAILURE() << "no member " << name;
    // After the failure is recorded the first member is returned, so a caller that reads through
    // the result can go on when the structure has members.
    return sd->fields;
}

TEST_F(Types, StructureWithBitFields)
{
    // struct { char a; int b:3; int c:4; int d:2; char e; }
    structdef* sd = makeStruct({{"a", 0}, {"b", 3}, {"c", 4}, {"d", 2}, {"e", 0}});
    // Member a fills byte 0. Fields b and c share byte 1 with bits 0 to 2 and 3 to 6; one bit is
    // left there, too few for d, which opens byte 2. Member e follows at byte 3, for a total of 4.
    EXPECT_EQ(layoutStruct(StructKind::Struct, sd), 4);
    const struct {
        const char* name;
        int offset;
        int bitoff;
    } expected[] = {{"a", 0, 0}, {"b", 1, 0}, {"c", 1, 3}, {"d", 2, 0}, {"e", 3, 0}};
    for (const auto& e : expected) {
        symbol* m = member(sd, e.name);
        EXPECT_EQ(m->offset, e.offset) << e.name;
        EXPECT_EQ(m->etype->bitoff, e.bitoff) << e.name;
        EXPECT_EQ(std::string(m->rname), std::string("_") + e.name);
    }
    symbol* b = member(sd, "b");
    // The field was declared as int; the layout itself rewrites it into an unsigned bit type with
    // the declared width.
    EXPECT_EQ(b->etype->noun, NOUN_BIT);
    EXPECT_EQ(b->etype->bitwidth, 3);
    EXPECT_NE(b->etype->sflags & isunsigned, 0);
}

TEST_F(Types, WideFirstBitFieldStartsInTheNextByte)
{
    structdef* sd = makeStruct({{"w", 10}});
    // Ten bits do not fit into byte 0, so the field moves on although nothing was stored there: it
    // starts at offset 1, takes two bytes, and the total is 3.
    EXPECT_EQ(layoutStruct(StructKind::Struct, sd), 3);
    EXPECT_EQ(sd->fields->offset, 1);
    EXPECT_EQ(sd->fields->etype->bitoff, 0);
    EXPECT_EQ(typeSize(sd->fields->type), 2);
}

TEST_F(Types, TrailingBitFieldsRoundUpToAByte)
{
    structdef* sd = makeStruct({{"a", 0}, {"f", 3}});
    // One byte for a and three bits for f; the begun byte counts whole, which gives 2.
    EXPECT_EQ(layoutStruct(StructKind::Struct, sd), 2);
}

// Sizes past the int range are held at its limit rather than overflowing
// (no 8051 space holds them anyway).
TEST_F(Types, HugeSizesStopAtTheIntLimit)
{
    // The product is 10,000,000,000, well past the largest int of 2,147,483,647.
    auto huge = [] { return chain({dcl(DCL_ARRAY, 100000), dcl(DCL_ARRAY, 100000), spec(NOUN_CHAR)}); };
    EXPECT_EQ(typeSize(huge()), INT_MAX);
    // The inner array of 2,000,000,000 bytes still fits; just the last multiplication by 3 passes
    // the limit, so each step has to be held and not only the first.
    EXPECT_EQ(typeSize(chain({dcl(DCL_ARRAY, 3), dcl(DCL_ARRAY, 1000000000), spec(NOUN_INT)})), INT_MAX);
    structdef* sd = makeStruct({{"a", 0}, {"b", 0}, {"c", 0}});
    for (symbol* m = sd->fields; m != nullptr; m = m->next) {
        // The old chain is released before it is replaced, and etype must be set again because it
        // pointed into that chain.
        freeLinkChain(m->type);
        m->type = huge();
        m->etype = getSpec(m->type);
    }
    EXPECT_EQ(layoutStruct(StructKind::Struct, sd), INT_MAX);
    // The first member alone reaches the limit, so the additions for the offsets of later members
    // must stop there as well and not wrap to a negative number.
    EXPECT_EQ(member(sd, "c")->offset, INT_MAX);
    link* widest = spec(NOUN_BIT);
    widest->bitwidth = INT_MAX;
    // INT_MAX is 7 above a multiple of 8, so the exact result rounds up to 268,435,456. Adding 7
    // before the division would overflow here.
    EXPECT_EQ(typeSize(widest), INT_MAX / 8 + 1);
}

TEST_F(Types, UnionMembersShareOffsetZero)
{
    // union { char a; int b; char c; }
    structdef* sd = makeStruct({{"a", 0}, {"b", 0}, {"c", 0}}, NOUN_CHAR, {NOUN_CHAR, NOUN_INT, NOUN_CHAR});
    // A union is as large as its largest member, here the int of two bytes, and not the sum of 4.
    EXPECT_EQ(layoutStruct(StructKind::Union, sd), 2);
    for (symbol* m = sd->fields; m != nullptr; m = m->next)
        EXPECT_EQ(m->offset, 0) << m->name;
}

TEST_F(Types, MembersAreChecked)
{
    structdef* sd = makeStruct({{"l", 0}}, NOUN_INT);
    sd->fields->etype->sflags |= islong;
    // Laying out a structure also checks its members: the long one is reported with 88 and then
    // counts as an int of two bytes.
    EXPECT_EQ(layoutStruct(StructKind::Struct, sd), 2);
    EXPECT_EQ(messages(), testing_support::Messages{88});
}

TEST_F(Types, AnonymousTagsCountUp)
{
    // Both results are copied into strings at once, so the comparison does not depend on the first
    // text outlasting the second call.
    const std::string first = anonTagName(1);
    const std::string second = anonTagName(1);
    // Ten characters are two underscores, four digits of the level and four of the count; the
    // substring at 6 below is the count.
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first.substr(0, 6), "__0001");
    EXPECT_EQ(std::stoi(second.substr(6)), std::stoi(first.substr(6)) + 1);
    EXPECT_EQ(std::string(anonTagName(0)).substr(0, 6), "__0000");
    // Wide levels and counts are written whole.
    EXPECT_EQ(std::string(anonTagName(123456)).substr(0, 8), "__123456");
}

// The count starts again with every fresh compiler state, so a case sees
// the same names whichever cases ran before it.
TEST_F(Types, AnonymousTagsAreNumberedAnewForEveryCompilation)
{
    EXPECT_STREQ(anonTagName(1), "__00010000");
    EXPECT_STREQ(anonTagName(1), "__00010001");
    // The restart sets the count back to zero, so the first name appears again for the same level.
    restart();
    EXPECT_STREQ(anonTagName(1), "__00010000");
}

} // namespace
} // namespace vantor
