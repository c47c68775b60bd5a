// The checks and repairs of declarations and function definitions, and
// the copies and reversal of symbols.
#include "fixture.h"

#include <functional>

namespace vantor {
namespace {

using testing_support::CompilerState;
using testing_support::Messages;

// The tests build symbols and type chains by hand, run one check or repair on them, and then look
// at the changed symbol and at the message numbers read back from the listing. messages() scans
// the whole listing, so within one test the numbers pile up until restart() opens a new one.
class Checks : public CompilerState {
protected:
    // A placeholder initializer; the checks only ask whether there is one.
    initList* init() { return newInitList(INIT_NODE, num("5")); }
};

TEST_F(Checks, DeclarationsAndTheirMessages)
{
    // Each row gives a declaration as the parser would leave it, followed by the state expected
    // after checkDeclaration.
    const struct {
        const char* what;
        // Level 0 stands for file scope and any higher level for a local declaration; the same
        // type can pass at one and be reported at the other.
        int level;
        // The chain is made by a function, not stored ready in the row, because restart() makes
        // the pools anew and a link taken before that would be handed out a second time.
        std::function<link*()> type;
        bool initialized;
        Messages messages;
        // This is the storage class after the check, which can differ from the one passed in: a
        // local xdata int enters as SC_XDATA and leaves as SC_AUTO, a data bit enters as SC_DATA
        // and leaves as SC_DEFAULT.
        int sclass;
        // False also covers the rows that never had an initializer, since the pointer is null from
        // the start there.
        bool keepsInit;
    } cases[] = {
        // Objects of RAM keep their initializers: the start-up code copies them.
        {"file-scope int = 5", 0, [] { return spec(NOUN_INT); }, true, {}, SC_DEFAULT, true},
        {"file-scope xdata int = 5", 0, [] { return spec(NOUN_INT, 0, SC_XDATA); }, true, {}, SC_XDATA, true},
        {"file-scope bit = 1", 0, [] { return spec(NOUN_BIT); }, true, {}, SC_DEFAULT, true},
        {"code int = 5", 0, [] { return spec(NOUN_INT, isstatic, SC_CODE); }, true, {}, SC_CODE, true},
        {"const int = 5", 0, [] { return spec(NOUN_INT, 0, SC_CONST); }, true, {}, SC_CONST, true},
        {"sfr = 0x90", 0, [] { return spec(NOUN_CHAR, isunsigned, SC_SFR); }, true, {}, SC_SFR, true},
        {"long", 0, [] { return spec(NOUN_INT, islong); }, false, {88}, SC_DEFAULT, false},
        {"extern code int = 1", 0, [] { return spec(NOUN_INT, isextern | isstatic, SC_CODE); }, true, {76},
         SC_CODE, false},
        {"local xdata int", 1, [] { return spec(NOUN_INT, 0, SC_XDATA); }, false, {17}, SC_AUTO, false},
        {"local register int", 1, [] { return spec(NOUN_INT, 0, SC_REGISTER); }, false, {}, SC_REGISTER, false},
        {"local static int = 1", 1, [] { return spec(NOUN_INT, isstatic); }, true, {}, SC_DEFAULT, true},
        {"local int at 0x30", 1, [] { return spec(NOUN_INT, isabs); }, false, {18}, SC_DEFAULT, false},
        {"local int[2] = {..}", 2, [] { return chain({dcl(DCL_ARRAY, 2), spec(NOUN_INT)}); }, true, {68},
         SC_DEFAULT, false},
        {"local struct = {..}", 1, [] { return spec(NOUN_STRUCT); }, true, {68}, SC_DEFAULT, false},
        {"local static int[2] = {..}", 1, [] { return chain({dcl(DCL_ARRAY, 2), spec(NOUN_INT, isstatic)}); }, true,
         {}, SC_DEFAULT, true},
        {"bit", 0, [] { return spec(NOUN_BIT); }, false, {}, SC_DEFAULT, false},
        {"data bit", 0, [] { return spec(NOUN_BIT, 0, SC_DATA); }, false, {91}, SC_DEFAULT, false},
        {"local data bit", 1, [] { return spec(NOUN_BIT, 0, SC_DATA); }, false, {91}, SC_DEFAULT, false},
        {"sbit[2]", 0, [] { return chain({dcl(DCL_ARRAY, 2), spec(NOUN_SBIT, 0, SC_SBIT)}); }, false, {51},
         SC_SBIT, false},
        {"sfr *", 0, [] { return chain({dcl(DCL_POINTER), spec(NOUN_CHAR, isunsigned, SC_SFR)}); }, false, {51},
         SC_SFR, false},
        // Several faults are reported in the order of the checks.
        {"file-scope long xdata = 1", 0, [] { return spec(NOUN_INT, islong, SC_XDATA); }, true, {88},
         SC_XDATA, true},
        {"local long xdata int[2] at 0x30 = {..}", 1,
         [] { return chain({dcl(DCL_ARRAY, 2), spec(NOUN_INT, islong | isabs, SC_XDATA)}); }, true,
         {88, 68, 17, 18}, SC_AUTO, false},
    };
    for (const auto& c : cases) {
        // The restart has to come before the symbol and its chain are built, as both live in the
        // pools it renews; it also empties the listing, so a row sees just its own messages.
        restart();
        symbol* s = declared("v", c.level, c.type());
        if (c.initialized)
            s->ival = init();
        checkDeclaration(s);
        EXPECT_EQ(messages(), c.messages) << c.what;
        EXPECT_EQ(s->etype->sclass, c.sclass) << c.what;
        EXPECT_EQ(s->ival != nullptr, c.keepsInit) << c.what;
        // Both flags must be gone after the check whether or not the row had them, so later stages
        // never meet a long or placed variable that was already reported.
        EXPECT_EQ(s->etype->sflags & (islong | isabs), 0) << c.what;
    }
}

TEST_F(Checks, MessagesNameTheSymbol)
{
    // The other tests compare numbers alone, so this one pins the wording and the quoted name. The
    // size of 2 shows that the symbol goes on as a plain int once long has been reported.
    symbol* s = declared("counter", 0, spec(NOUN_INT, islong));
    checkDeclaration(s);
    EXPECT_NE(listing().find("'counter' 'long' not supported"), std::string::npos);
    EXPECT_EQ(typeSize(s->type), 2);
}

TEST_F(Checks, BitVariablesAreOneBitWide)
{
    link* b = spec(NOUN_BIT);
    // A leftover bit offset is planted here so that the zero expected below proves the check
    // resets it.
    b->bitoff = 5;
    symbol* s = declared("flag", 0, b);
    checkDeclaration(s);
    EXPECT_EQ(s->etype->bitwidth, 1);
    EXPECT_EQ(s->etype->bitoff, 0);
    EXPECT_EQ(typeSize(s->type), 1);
}

// Makes one unlinked parameter record; etype points at the specifier inside the same chain, not at
// a copy.
value* parameter(link* type)
{
    value* v = newValue();
    v->type = type;
    v->etype = getSpec(type);
    return v;
}

// Builds a parameter list in the order of the nouns given; an empty list gives null, the same as a
// function without parameters.
value* parameters(std::initializer_list<int> nouns)
{
    value* head = nullptr;
    // The tail holds the address of the pointer to fill next, first the head and then each
    // record's next, so the first element needs no special case.
    value** tail = &head;
    for (int noun : nouns) {
        *tail = parameter(CompilerState::spec(noun));
        tail = &(*tail)->next;
    }
    return head;
}

// The flags go on the specifier of the result type, which is where an attribute such as isintr is
// kept for a function.
link* function(int noun, int flags = 0)
{
    return CompilerState::chain({CompilerState::dcl(DCL_FUNCTION), CompilerState::spec(noun, flags)});
}

TEST_F(Checks, DefinitionMatchesItsDeclaration)
{
    // The earlier declaration is filed in the table while the definition is not; checkFunctionDef
    // finds the former by name.
    symbol* p = filed("f", 0, function(NOUN_INT));
    p->args = parameters({NOUN_INT, NOUN_INT});
    symbol* f = declared("f", 0, function(NOUN_INT));
    f->args = parameters({NOUN_INT, NOUN_CHAR, NOUN_INT});
    EXPECT_EQ(checkFunctionDef(f), 1);
    // The second parameters differ, int against char, and the third has no counterpart, which
    // gives 53 and then 40. Both are reports only: the result is still 1 and the definition is
    // used.
    EXPECT_EQ(messages(), (Messages{53, 40}));
    EXPECT_NE(listing().find("declaration 2\n"), std::string::npos);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "f"), f);   // the definition replaces the declaration
}

TEST_F(Checks, DefinitionWithAnotherResult)
{
    filed("f", 0, function(NOUN_INT));
    // A different result type is reported, but the definition is accepted all the same.
    EXPECT_EQ(checkFunctionDef(declared("f", 0, function(NOUN_CHAR))), 1);
    EXPECT_EQ(messages(), Messages{54});
}

TEST_F(Checks, ShorterDefinitionExpectsMoreArguments)
{
    symbol* p = filed("f", 0, function(NOUN_INT));
    p->args = parameters({NOUN_INT});
    // A definition with too few parameters gives the same number 40 as one with too many.
    EXPECT_EQ(checkFunctionDef(declared("f", 0, function(NOUN_INT))), 1);
    EXPECT_EQ(messages(), Messages{40});
}

TEST_F(Checks, ReusedDeclarationComparesWithItself)
{
    symbol* f = filed("f", 0, function(NOUN_VOID));
    f->args = parameters({NOUN_CHAR, NOUN_INT});
    // Declaration and definition are a single object here, so replacing the former must not take
    // the latter out of the table.
    f->flags |= redecl;
    EXPECT_EQ(checkFunctionDef(f), 1);
    EXPECT_EQ(messages(), Messages{});
    EXPECT_EQ(hashFind(symbolTable, nullptr, "f"), f);
}

TEST_F(Checks, RejectedDefinitions)
{
    // A definition whose declarator is an array: it cannot return one.
    EXPECT_EQ(checkFunctionDef(declared("a", 0, chain({dcl(DCL_ARRAY, 2), spec(NOUN_INT)}))), 0);
    EXPECT_EQ(messages(), Messages{55});
    // Not declared anywhere: skipped without a message.
    EXPECT_EQ(checkFunctionDef(declared("g", 0, function(NOUN_INT))), 0);
    // The list still holds just the 55 from the first case, which shows that nothing was added for
    // the undeclared name.
    EXPECT_EQ(messages(), Messages{55});
    // A second body.
    symbol* h = filed("h", 0, function(NOUN_INT));
    // The flag is set on the filed symbol, because it is the earlier declaration that remembers
    // having a body.
    h->flags |= hasbody;
    EXPECT_EQ(checkFunctionDef(declared("h", 0, function(NOUN_INT))), 0);
    EXPECT_EQ(messages(), (Messages{55, 66}));
    EXPECT_NE(listing().find("function 'h' already has body"), std::string::npos);
}

TEST_F(Checks, InterruptRoutineLosesItsParameters)
{
    symbol* isr = filed("isr", 0, function(NOUN_VOID, isintr));
    isr->args = parameters({NOUN_INT});
    // Taken after the parameter was built, so the single record expected back below is that
    // parameter.
    const int free = valuePool.top();
    EXPECT_EQ(checkFunctionDef(isr), 1);
    EXPECT_EQ(messages(), Messages{73});
    EXPECT_EQ(isr->args, nullptr);
    EXPECT_EQ(valuePool.top(), free + 1);
}

TEST_F(Checks, SymbolCopiesAndReversal)
{
    // A chain of two links makes the specifier differ from the first link, so a copy whose etype
    // was not looked up anew would show.
    symbol* a = declared("a", 2, chain({dcl(DCL_POINTER), spec(NOUN_CHAR)}));
    std::strcpy(a->rname, "_a");
    a->offset = 4;
    a->ival = newInitList(INIT_NODE, num("1"));
    symbol* b = declared("b", 2, spec(NOUN_INT));
    symbol* c = declared("c", 2, spec(NOUN_INT));
    a->next = b;
    b->next = c;

    symbol* copy = copySymbol(a);
    EXPECT_NE(copy, a);
    EXPECT_STREQ(copy->name, "a");
    EXPECT_STREQ(copy->rname, "_a");
    EXPECT_EQ(copy->offset, 4);
    EXPECT_NE(copy->type, a->type);
    // The copy's etype must lie in its own chain; if it pointed into the original, a later change
    // to one symbol's specifier would alter the other.
    EXPECT_EQ(copy->etype, getSpec(copy->type));
    EXPECT_NE(copy->ival, a->ival);
    // The initializer is copied down to its expression node, not just its list record.
    EXPECT_NE(copy->ival->init.node, a->ival->init.node);
    EXPECT_EQ(copy->next, b);   // shared

    symbol* list = copySymbolList(a);
    EXPECT_STREQ(list->name, "a");
    EXPECT_STREQ(list->next->name, "b");
    EXPECT_STREQ(list->next->next->name, "c");
    EXPECT_EQ(list->next->next->next, nullptr);
    EXPECT_NE(list->next, b);

    // The reversal relinks the records in place and leaves a as the last one, so it has to follow
    // the checks that rely on a being the head.
    symbol* reversed = reverseSymbolList(a);
    EXPECT_EQ(reversed, c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(reverseSymbolList(nullptr), nullptr);
}

TEST_F(Checks, NamesAreFormattedWithinTheirFields)
{
    // "_%s_%d_%s" of two 32-character names fits the assembly name whole.
    const std::string name(32, 'n');
    symbol* s = newSymbol(name, 3);
    // The longest case adds up to 1 + 32 + 1 + 10 + 1 + 32 = 77 characters, so the field needs at
    // least 78 bytes with the terminator.
    formatName(s->rname, kRnameSize, "_%s_%d_%s", name.c_str(), 2147483647, s->name);
    EXPECT_EQ(std::string(s->rname), "_" + name + "_2147483647_" + name);
    // A text longer than its field is cut and terminated, never overrun.
    char small[8];
    std::memset(small, 'x', sizeof small);
    // The stated size of 6 is smaller than the buffer: five characters and the terminator fill
    // bytes 0 to 5, and byte 6 must keep its filler.
    formatName(small, 6, "%s", "abcdefgh");
    EXPECT_STREQ(small, "abcde");
    EXPECT_EQ(small[6], 'x');
}

} // namespace
} // namespace vantor
