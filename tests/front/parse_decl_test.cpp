// File-scope declarations parsed from text: where every kind of object is
// placed, the lines written for it, and the diagnostics of declarations.
#include <string>
#include <vector>

#include "driver/diag.h"
#include "driver/driver.h"
#include "front/front.h"
#include "grammar_fixture.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {
namespace {

// Compiles small declaration texts and checks what they leave behind: the lines in the memory
// maps, the symbols and their type chains, the messages, and the records taken from the pools. The
// table-driven parts pair a source text with its expected result, and the fixtures derived from
// GrammarTest parse the text and compare. Options must be set before parse(), and restart() begins
// a fresh compilation where a test changes the memory model or measures several texts in turn.
// Sizes in the expected lines are decimal and addresses are hexadecimal.
struct Placement {
    const char* source;
    memmap** small;    // map in the small model
    memmap** large;    // map in the large model
    const char* text;  // what that map receives
};

// googletest finds this overload through the argument's namespace and prints the source text for a
// failing row instead of the raw bytes of the struct.
void PrintTo(const Placement& p, std::ostream* os)
{
    *os << p.source;
}

// Both models use the same rows. A row names two maps, and the test for a model picks its own, so
// a new declaration is written once and checked twice.
class FileScopePlacement : public GrammarTest, public ::testing::WithParamInterface<Placement> {
protected:
    // The row stores the address of the map variable, not the map, so the variable is read when
    // the check runs and not when the table is built. The text must be in that map and the other
    // maps must stay empty, which catches an object placed twice or in the wrong space.
    void check(memmap** map)
    {
        const Placement& p = GetParam();
        EXPECT_EQ(parse(p.source), 0);
        EXPECT_EQ(mapText(*map), p.text);
        EXPECT_EQ(otherMapsText(*map), "");
        EXPECT_EQ(errors(), 0) << listingText();
    }
};

TEST_P(FileScopePlacement, SmallModel)
{
    check(GetParam().small);
}

TEST_P(FileScopePlacement, LargeModel)
{
    // The options are set before restart(), so that the new compilation begins with the large
    // model in force.
    optLargeModel = 1;
    optExternalStack = 1;
    restart();
    check(GetParam().large);
}

// An int takes 2 bytes and a char 1, with no padding: the struct with a, b, c and d takes 2 + 1 +
// 1 + 2 = 6, and int a[2*3+1] takes 7 * 2 = 14. An extern object or a prototype reserves nothing.
// An absolute object saves the current position in a ?SORG? label, moves the origin, and moves it
// back afterwards, so that the objects after it follow on from the old position.
INSTANTIATE_TEST_SUITE_P(
    Declarations, FileScopePlacement,
    ::testing::Values(
        Placement{"int a, b, c;", &dataMap, &xdataMap, "_a:\tDS\t0002\n_b:\tDS\t0002\n_c:\tDS\t0002\n"},
        Placement{"char buf[40];", &dataMap, &xdataMap, "_buf:\tDS\t0040\n"},
        Placement{"auto int a;", &dataMap, &xdataMap, "_a:\tDS\t0002\n"},
        Placement{"register int r;", &dataMap, &xdataMap, "_r:\tDS\t0002\n"},
        Placement{"static int s;", &dataMap, &xdataMap, "_s:\tDS\t0002\n"},
        Placement{"volatile char v;", &dataMap, &xdataMap, "_v:\tDS\t0001\n"},
        Placement{"data int d;", &dataMap, &dataMap, "_d:\tDS\t0002\n"},
        Placement{"idata int i;", &idataMap, &idataMap, "_i:\tDS\t0002\n"},
        Placement{"xdata int x;", &xdataMap, &xdataMap, "_x:\tDS\t0002\n"},
        Placement{"code char c[3];", &constMap, &constMap, "_c:\tDS\t0003\n"},
        Placement{"const int k;", &constMap, &constMap, "_k:\tDS\t0002\n"},
        Placement{"code char msg[3] = {1, 2, 3};", &constMap, &constMap,
                  "_msg:\n\tDB\t001H\n\tDB\t002H\n\tDB\t003H\n"},
        // RAM keeps its reservation; the initial bytes go to the start-up copy.
        Placement{"int x = 5;", &dataMap, &xdataMap, "_x:\tDS\t0002\n"},
        Placement{"bit flag;", &bitMap, &bitMap, "_flag:\tDBIT\t0001\n"},
        Placement{"sfr P1 = 0x90;", &sfrMap, &sfrMap, "_P1\tDATA\t00090H\n"},
        Placement{"sbit CY = 0xD7;", &sbitMap, &sbitMap, "_CY\tBIT\t000D7H\n"},
        Placement{"sbit at 0x93 P1_3;", &sbitMap, &sbitMap, "_P1_3\tBIT\t00093H\n"},
        Placement{"extern int e;", &dataMap, &xdataMap, ""},
        Placement{"typedef int T; T t;", &dataMap, &xdataMap, "_t:\tDS\t0002\n"},
        Placement{"xdata at 0x100 int arr[10];", &xdataMap, &xdataMap,
                  "?SORG?0\tEQU\t$\n\tORG\t00100H\n_arr:\tDS\t0020\n\tORG\t?SORG?0\n"},
        Placement{"unsigned char xdata buf[8];", &xdataMap, &xdataMap, "_buf:\tDS\t0008\n"},
        // the address given with "at" survives a specifier in front of it
        Placement{"int xdata at 0x100 arr[10];", &xdataMap, &xdataMap,
                  "?SORG?0\tEQU\t$\n\tORG\t00100H\n_arr:\tDS\t0020\n\tORG\t?SORG?0\n"},
        Placement{"unsigned char sfr at 0x90 P1;", &sfrMap, &sfrMap, "_P1\tDATA\t00090H\n"},
        Placement{"char unsigned u; char static s;", &dataMap, &xdataMap, "_u:\tDS\t0001\n_s:\tDS\t0001\n"},
        Placement{"unsigned u; short h;", &dataMap, &xdataMap, "_u:\tDS\t0002\n_h:\tDS\t0002\n"},
        Placement{"int a[2*3+1];", &dataMap, &xdataMap, "_a:\tDS\t0014\n"},
        Placement{"int m[2][3];", &dataMap, &xdataMap, "_m:\tDS\t0012\n"},
        Placement{"struct s { int a; char b, c; int d; } v;", &dataMap, &xdataMap, "_v:\tDS\t0006\n"},
        Placement{"enum { A, B = 5, C } e;", &dataMap, &xdataMap, "_e:\tDS\t0002\n"},
        Placement{"int f(int a, char b); void g(void);", &dataMap, &xdataMap, ""}));

// A faulty declaration, the number of the message it must cause, and the text that must still
// reach the given map. An empty text means that nothing was placed.
struct Diagnosis {
    const char* source;
    int message;
    memmap** map;
    const char* text;
};

void PrintTo(const Diagnosis& d, std::ostream* os)
{
    *os << d.source;
}

class Diagnostics : public GrammarTest, public ::testing::WithParamInterface<Diagnosis> {};

// parse() returns 0 even though an error is reported: a bad declaration does not stop the parse.
// One message number and one map are checked, so a row does not fail for a further message of
// another number.
TEST_P(Diagnostics, ReportOnceAndPlaceWhatStands)
{
    const Diagnosis& d = GetParam();
    EXPECT_EQ(parse(d.source), 0);
    EXPECT_EQ(messageCount(d.message), 1) << listingText();
    EXPECT_EQ(mapText(*d.map), d.text);
}

// Some rows show how a bad declaration is carried on: long is placed as a 2-byte object, a
// repeated int x is reserved a second time, and int a[n] with a variable as its bound gets the 2
// bytes of a single int. The absolute void object leaves its origin lines with no reservation
// between them.
INSTANTIATE_TEST_SUITE_P(
    Declarations, Diagnostics,
    ::testing::Values(
        Diagnosis{"long x;", 88, &dataMap, "_x:\tDS\t0002\n"},
        Diagnosis{"sfr P0 = 0x20;", 90, &sfrMap, ""},
        Diagnosis{"sfr at 0x90 P3 = 0x80;", 15, &sfrMap, "_P3\tDATA\t00090H\n"},
        // neither an address nor an initializer: nothing to define
        Diagnosis{"sfr P2;", 7, &sfrMap, ""},
        Diagnosis{"sbit B0;", 7, &sbitMap, ""},
        Diagnosis{"int x; int x;", 1, &dataMap, "_x:\tDS\t0002\n_x:\tDS\t0002\n"},
        Diagnosis{"typedef int T, T;", 52, &dataMap, ""},
        Diagnosis{"enum e { A }; enum e { B };", 52, &dataMap, ""},
        Diagnosis{"void v;", 67, &dataMap, ""},
        Diagnosis{"char a[];", 67, &dataMap, ""},
        Diagnosis{"int n; int a[n];", 3, &dataMap, "_n:\tDS\t0002\n_a:\tDS\t0002\n"},
        Diagnosis{"xdata at 0x100 void z;", 67, &xdataMap, "?SORG?0\tEQU\t$\n\tORG\t00100H\n\tORG\t?SORG?0\n"},
        Diagnosis{"int v; int v() { }", 20, &dataMap, "_v:\tDS\t0002\n"},
        Diagnosis{"int f(a, b) { }", 8, &dataMap, ""},
        // without declaration specifiers the dropped definition is no function
        Diagnosis{"f(a, b) { }", 8, &dataMap, ""},
        Diagnosis{"int g() int a; { }", 8, &dataMap, ""}));

// A definition that reuses its prototype's record, or that is dropped,
// has no use for its own declaration specifiers and gives them back: a
// definition after a prototype keeps no more links than one without.
TEST_F(GrammarTest, DefinitionsKeepNoSpareSpecifierLinks)
{
    // Returns how many links a text of count functions takes for good. `before` is what follows
    // "int fN" in a first declaration, or empty for none, and `definition` is what follows it in
    // the second.
    auto linksFor = [this](int count, const std::string& before, const std::string& definition) {
        // Every measurement starts from a fresh compilation, so that one text's names and records
        // do not affect the next.
        restart();
        std::string text;
        for (int i = 0; i < count; ++i) {
            const std::string name = "f" + std::to_string(i);
            text += before.empty() ? "" : "int " + name + before;
            text += " int " + name + definition;
        }
        // top() falls as links are taken, so the value before the parse minus the value after it
        // is the number not given back.
        const int free = linkPool.top();
        parse(text);
        return free - linkPool.top();
    };
    // Subtracting the result for 10 from the result for 20 cancels whatever a compilation takes
    // once, and leaves the links kept by ten further functions.
    const int alone = linksFor(20, "", "() { }") - linksFor(10, "", "() { }");
    EXPECT_EQ(linksFor(20, "();", "() { }") - linksFor(10, "();", "() { }"), alone);
    // dropped: old-style parameters, or a variable defined as a function
    EXPECT_EQ(linksFor(20, "", "(a) { }") - linksFor(10, "", "(a) { }"), 0);
    // Here the functions are defined over variables of the same names. The definitions are
    // dropped, so the cost must equal that of the ten variables alone.
    const int variables = linksFor(20, "", ";") - linksFor(10, "", ";");
    EXPECT_EQ(linksFor(20, ";", "() { }") - linksFor(10, ";", "() { }"), variables);
}

TEST_F(GrammarTest, CompileOnlyWritesNoRegisterDefinitions)
{
    // With this option the registers are not written and their addresses are not checked: P0 at
    // 0x20 causes message 90 in the table above, but none here. The symbol still gets its address,
    // which code using P1 depends on.
    optCompileOnly = 1;
    EXPECT_EQ(parse("sfr P1 = 0x90; sfr P0 = 0x20; sbit CY = 0xD7;"), 0);
    EXPECT_EQ(mapText(sfrMap), "");
    EXPECT_EQ(mapText(sbitMap), "");
    EXPECT_EQ(messageCount(90), 0);
    EXPECT_EQ(findSymbol("P1")->etype->address, 0x90);
}

TEST_F(GrammarTest, AbsoluteObjectsCountTheirOrigins)
{
    // The number in the ?SORG? label goes up with each absolute object. If it were reused, the
    // second EQU would define the same label again.
    EXPECT_EQ(parse("xdata at 0x100 int a; xdata at 0x200 char b;"), 0);
    EXPECT_EQ(mapText(xdataMap), "?SORG?0\tEQU\t$\n\tORG\t00100H\n_a:\tDS\t0002\n\tORG\t?SORG?0\n"
                                 "?SORG?1\tEQU\t$\n\tORG\t00200H\n_b:\tDS\t0001\n\tORG\t?SORG?1\n");
}

TEST_F(GrammarTest, EnumeratorsCountOnFromTheLastValue)
{
    // An enumerator without a value is one more than the one before it, so C is 5 + 1 = 6. A new
    // list starts again from 0, which gives R, and G = A + 2 uses the first list's A to get 2, so
    // BL is 3.
    EXPECT_EQ(parse("enum { A, B = 5, C }; enum color { R, G = A + 2, BL } x;"), 0);
    const std::vector<std::pair<std::string, int>> expected = {
        {"A", 0}, {"B", 5}, {"C", 6}, {"R", 0}, {"G", 2}, {"BL", 3}};
    for (const auto& [name, number] : expected) {
        symbol* s = findSymbol(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->level, 0) << name;
        // An enumerator is a file-scope symbol whose specifier is a literal holding its value. It
        // has a map like other symbols, yet no storage is reserved for it: the data map below
        // holds x alone.
        EXPECT_EQ(s->etype->sclass, SC_LITERAL) << name;
        EXPECT_EQ(s->etype->v.v_int, number) << name;
        EXPECT_EQ(s->etype->map, dataMap) << name;
    }
    // The tag goes into enumTable under its own name, apart from the enumerators in symbolTable.
    ASSERT_NE(hashFind(enumTable, nullptr, "color"), nullptr);
    // a variable of the enumeration is an ordinary int
    symbol* x = findSymbol("x");
    EXPECT_EQ(chainText(x->type), "int");
    EXPECT_EQ(x->etype->sclass, SC_DEFAULT);
    EXPECT_EQ(mapText(dataMap), "_x:\tDS\t0002\n");
}

// An enumerator can be used by the ones after it in the same list.
TEST_F(GrammarTest, EnumeratorsAreKnownToTheEnumeratorsAfterThem)
{
    // B is A + 2 = 3, which must be known by the time x[B] is sized: three ints take 6 bytes. In
    // the second list D is 4 * 2 = 8, and E takes D's value although D stands in the same list.
    EXPECT_EQ(parse("enum { A = 1, B = A + 2, C }; int x[B]; enum e { D = C * 2, E = D } v;"), 0);
    const std::vector<std::pair<std::string, int>> expected = {{"A", 1}, {"B", 3}, {"C", 4}, {"D", 8}, {"E", 8}};
    for (const auto& [name, number] : expected) {
        symbol* s = findSymbol(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->level, 0) << name;
        EXPECT_EQ(s->etype->sclass, SC_LITERAL) << name;
        EXPECT_EQ(s->etype->v.v_int, number) << name;
    }
    EXPECT_EQ(mapText(dataMap), "_x:\tDS\t0006\n_v:\tDS\t0002\n");
    // Message 1 is the one for a name defined twice. Its absence shows that enumerators entered
    // early, for use within their list, are not entered again when the list ends.
    EXPECT_EQ(messageCount(1), 0);
    EXPECT_EQ(errors(), 0) << listingText();
}

// Tags have their own name space: an enumeration tag named like a
// variable leaves the variable as it was.
TEST_F(GrammarTest, EnumerationTagsLeaveVariablesOfTheSameNameAlone)
{
    EXPECT_EQ(parse("int color; enum color { R, G }; enum color c;"), 0);
    symbol* color = findSymbol("color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(chainText(color->type), "int");
    EXPECT_EQ(color->etype->sclass, SC_DEFAULT);
    // The tag is found in its own table as a record different from the variable's. Were they one
    // record, declaring the tag would change the type of the int.
    auto* tag = static_cast<symbol*>(hashFind(enumTable, nullptr, "color"));
    ASSERT_NE(tag, nullptr);
    EXPECT_NE(tag, color);
    EXPECT_EQ(mapText(dataMap), "_color:\tDS\t0002\n_c:\tDS\t0002\n");
}

// The tag's name after "enum" in a use of the type is not kept.
TEST_F(GrammarTest, UsesOfAnEnumerationTagTakeOneSymbolEach)
{
    // Counts the symbols taken by a text with the given number of uses. The enumeration itself
    // costs the same in both calls, so it drops out of the difference.
    auto symbolsFor = [this](int uses) {
        restart();
        std::string text = "enum e { A };";
        for (int i = 0; i < uses; ++i)
            text += " enum e v" + std::to_string(i) + ";";
        const int before = symbolPool.top();
        EXPECT_EQ(parse(text), 0);
        return before - symbolPool.top();
    };
    const int ten = symbolsFor(10);
    // Ten more uses may cost ten symbols, one for each new variable. A kept tag name would add
    // another for each use and make the difference 20.
    EXPECT_EQ(symbolsFor(20) - ten, 10);
}

// Likewise the tag's name in a use of a structure type.
TEST_F(GrammarTest, UsesOfAStructureTagTakeOneSymbolEach)
{
    // The same measurement as for enumerations, needed separately because a structure tag leads to
    // a structdef in its own table.
    auto symbolsFor = [this](int uses) {
        restart();
        std::string text = "struct s { int a; };";
        for (int i = 0; i < uses; ++i)
            text += " struct s v" + std::to_string(i) + ";";
        const int before = symbolPool.top();
        EXPECT_EQ(parse(text), 0);
        return before - symbolPool.top();
    };
    const int ten = symbolsFor(10);
    EXPECT_EQ(symbolsFor(20) - ten, 10);
}

// A constant expression's value is wanted whatever operator is on top: an
// unused multiply, remainder, negation or complement would be dropped as
// having no side effect and leave its first operand as the value.
TEST_F(GrammarTest, ConstantExpressionsKeepTheirTopOperator)
{
    // The bounds turn the computed values into sizes that can be read from the map: 2*3 gives 6
    // ints or 12 bytes, 10 % 4 gives 2, -(-4) and ~(-5) both give 4, and !0 gives 1. If the
    // multiply were dropped, a would have 2 elements and take 4 bytes.
    EXPECT_EQ(parse("int a[2*3]; char b[10 % 4]; char c[-(-4)]; char d[~(-5)]; char e[!0];"
                    "enum { X = -1, Y, Z = 3 * 3 };"),
              0);
    EXPECT_EQ(mapText(dataMap), "_a:\tDS\t0012\n_b:\tDS\t0002\n_c:\tDS\t0004\n_d:\tDS\t0004\n"
                                "_e:\tDS\t0001\n");
    const std::vector<std::pair<std::string, int>> expected = {{"X", -1}, {"Y", 0}, {"Z", 9}};
    for (const auto& [name, number] : expected) {
        symbol* s = findSymbol(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->etype->v.v_int, number) << name;
    }
    EXPECT_EQ(messageCount(81), 0);
}

TEST_F(GrammarTest, MembersOfATypedefTypeKeepItsDeclarators)
{
    // The members' chains must keep the pointer and the array that come from the typedef, not just
    // the char or int at the end. The size shows the same: 1 for the pointer, 4 for the pair and 2
    // for the int make 7.
    EXPECT_EQ(parse("typedef char *str; typedef int pair[2]; struct s { str p; pair q; int r; }; struct s v;"), 0);
    // structTable holds structdef records, which findSymbol() cannot return, so the table is
    // searched directly.
    auto* sd = static_cast<structdef*>(hashFind(structTable, nullptr, "s"));
    ASSERT_NE(sd, nullptr);
    ASSERT_NE(sd->fields, nullptr);
    EXPECT_EQ(chainText(sd->fields->type), "ptr char");
    EXPECT_EQ(chainText(sd->fields->next->type), "array[2] int");
    EXPECT_EQ(sd->size, 7);
    EXPECT_EQ(mapText(dataMap), "_v:\tDS\t0007\n");
}

// A typedef name brings its whole chain into the declaration specifiers;
// the other keywords merge into its specifier, on either side of it.
TEST_F(GrammarTest, KeywordsBesideATypedefNameKeepItsDeclarators)
{
    // Keywords come before the typedef name, after it, and together with a memory space. A
    // declaration that took over the name's last specifier alone would turn p into a plain char.
    EXPECT_EQ(parse("typedef char *str; typedef int pair[2];"
                    "static str p; str static q; xdata str r; pair xdata w; unsigned str u;"),
              0);
    const std::vector<std::pair<std::string, std::string>> chains = {
        {"p", "ptr char"}, {"q", "ptr char"}, {"r", "ptr char"}, {"w", "array[2] int"}, {"u", "ptr char"}};
    for (const auto& [name, chain] : chains) {
        const symbol* s = findSymbol(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(chainText(s->type), chain) << name;
        // etype must be the very specifier that ends the symbol's own chain. Code that sets a flag
        // through etype and code that walks the type then see the same record.
        EXPECT_EQ(getSpec(s->type), s->etype) << name;
    }
    EXPECT_NE(findSymbol("p")->etype->sflags & isstatic, 0);
    EXPECT_NE(findSymbol("q")->etype->sflags & isstatic, 0);
    EXPECT_NE(findSymbol("u")->etype->sflags & isunsigned, 0);
    EXPECT_EQ(mapText(dataMap), "_p:\tDS\t0001\n_q:\tDS\t0001\n_u:\tDS\t0001\n");
    // A space written beside the typedef name places the object itself: r lies in xdata but is
    // still a 1-byte plain pointer, not a pointer to xdata.
    EXPECT_EQ(mapText(xdataMap), "_r:\tDS\t0001\n_w:\tDS\t0004\n");
    EXPECT_EQ(errors(), 0) << listingText();
}

TEST_F(GrammarTest, StructureMembersKeepTheirOrder)
{
    // The offsets follow from the sizes with no gaps: a takes bytes 0 and 1, b and c take 2 and 3,
    // and d begins at 4. The names b and c share one declaration, so a list built back to front
    // would show up as "acbd".
    EXPECT_EQ(parse("struct s { int a; char b, c; int d; }; struct s v;"), 0);
    auto* sd = static_cast<structdef*>(hashFind(structTable, nullptr, "s"));
    ASSERT_NE(sd, nullptr);
    std::string names;
    std::vector<int> offsets;
    for (const symbol* m = sd->fields; m != nullptr; m = m->next) {
        names += m->name;
        offsets.push_back(m->offset);
    }
    EXPECT_EQ(names, "abcd");
    EXPECT_EQ(offsets, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(sd->size, 6);
    // the second use of the tag finds the same definition
    EXPECT_EQ(findSymbol("v")->etype->v.v_struct, sd);
    EXPECT_EQ(mapText(dataMap), "_v:\tDS\t0006\n");
}

// Thousands of members, with a declaration of several names among them:
// every member once, in order, at its offset.
TEST_F(GrammarTest, ManyMembersKeepTheirOrderAndOffsets)
{
    // Each char member is one byte, so a member's offset equals its position and can be checked
    // without a table. The variable goes to xdata because 4004 bytes exceed the internal RAM of an
    // 8051.
    std::string text = "struct s {";
    for (int i = 0; i < 4000; ++i)
        text += " char m" + std::to_string(i) + ";";
    text += " int p, q; }; xdata struct s v;";
    EXPECT_EQ(parse(text), 0);
    auto* sd = static_cast<structdef*>(hashFind(structTable, nullptr, "s"));
    ASSERT_NE(sd, nullptr);
    int count = 0;
    // One flag gathers the result, so a mistake gives one failure and not thousands.
    bool inOrder = true;
    for (const symbol* m = sd->fields; m != nullptr; m = m->next, ++count) {
        // The two ints at the end are left out of the offset rule and are covered by the totals:
        // 4000 + 2 members, and 4000 + 2 * 2 = 4004 bytes.
        if (count < 4000)
            inOrder = inOrder && m->name == "m" + std::to_string(count) && m->offset == count;
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(count, 4002);
    EXPECT_EQ(sd->size, 4004);
}

TEST_F(GrammarTest, BitFieldsGetTheirWidths)
{
    // The widths add up to 3 + 2 + 3 = 8 bits, which fill one byte exactly. The unnamed field
    // stays in the member list, since its 2 bits still take up room between a and b.
    EXPECT_EQ(parse("struct { int a : 3; int : 2; int b : 3; } x;"), 0);
    const symbol* x = findSymbol("x");
    ASSERT_NE(x, nullptr);
    std::vector<int> widths;
    for (const symbol* m = x->etype->v.v_struct->fields; m != nullptr; m = m->next)
        widths.push_back(m->width);
    EXPECT_EQ(widths, (std::vector<int>{3, 2, 3}));
    EXPECT_EQ(mapText(dataMap), "_x:\tDS\t0001\n");
}

// A declaration of an object named x, with the chain and the size in bytes that it must have under
// the given pointer setting.
struct Declared {
    const char* source;
    bool generic;       // unqualified pointers are generic
    const char* chain;  // of the object named x
    int size;
};

void PrintTo(const Declared& d, std::ostream* os)
{
    *os << d.source << (d.generic ? " (generic)" : "");
}

class DeclaratorChains : public GrammarTest, public ::testing::WithParamInterface<Declared> {};

TEST_P(DeclaratorChains, BuildTheTypeOutwardsFromTheName)
{
    const Declared& d = GetParam();
    // Set before the parse, because the kind of an unqualified pointer is decided while the
    // declaration is read.
    optGenericPointers = d.generic ? 1 : 0;
    EXPECT_EQ(parse(d.source), 0);
    const symbol* x = findSymbol("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(chainText(x->type), d.chain);
    EXPECT_EQ(typeSize(x->type), d.size);
}

// A plain pointer takes 1 byte, a far or code pointer 2 and a generic one 3. Type names declare no
// object to look at, so sizeof is used as an array bound: sizeof(char *[4]) is 4 * 1 = 4, or 4 * 3
// = 12 with generic pointers. A pointer to a function stays at 2 bytes under either setting, and a
// function itself has size 0.
INSTANTIATE_TEST_SUITE_P(
    Declarations, DeclaratorChains,
    ::testing::Values(
        Declared{"char *x;", false, "ptr char", 1},
        Declared{"char *x;", true, "gptr char", 3},
        Declared{"char _xdata *x;", false, "fptr char", 2},
        Declared{"char _code *x;", false, "cptr char", 2},
        Declared{"char _generic *x;", false, "gptr char", 3},
        Declared{"char _data *x;", true, "ptr char", 1},
        Declared{"char _near *x;", true, "ptr char", 1},
        Declared{"char **x;", false, "ptr ptr char", 1},
        Declared{"int *x[3];", false, "array[3] ptr int", 3},
        Declared{"char (*x)[4];", false, "ptr array[4] char", 1},
        Declared{"int (*x)();", false, "cptr func int", 2},
        Declared{"char x[sizeof(char *[4])];", false, "array[4] char", 4},
        Declared{"char x[sizeof(char *[4])];", true, "array[12] char", 12},
        Declared{"char x[sizeof(int (*)[3])];", true, "array[3] char", 3},
        Declared{"char x[sizeof(char [2][3])];", false, "array[6] char", 6},
        // a pointer to a function in a type name is a code pointer, as a
        // declared one is
        Declared{"char x[sizeof(void (*)(void))];", false, "array[2] char", 2},
        Declared{"char x[sizeof(void (*)())];", true, "array[2] char", 2},
        Declared{"char x[sizeof(int (*[3])(int))];", false, "array[6] char", 6},
        Declared{"typedef int (*fn)(int); char x[sizeof(fn)];", false, "array[2] char", 2},
        Declared{"typedef char *str; str x[2];", false, "array[2] ptr char", 2},
        // qualifiers between two asterisks leave a plain chain
        Declared{"char * const * x;", false, "ptr ptr char", 1},
        Declared{"char * const * const * x;", false, "ptr ptr ptr char", 1},
        // a pointer with qualifiers, or a typedef name of a pointer, after
        // the attributes of a function: the specifier stays last
        Declared{"char * const x() reentrant;", false, "func ptr char", 0},
        Declared{"typedef char *str; str x() reentrant;", false, "func ptr char", 0}));

TEST_F(GrammarTest, AbstractDeclaratorsBuildTheWholeChain)
{
    // The parameters have no names, so the parser must find by itself the place in a declarator
    // where a name would stand. In int *[3] that place is before the bracket, giving an array of
    // pointers; in int (*)[3] it is inside the parentheses, giving a pointer to an array.
    EXPECT_EQ(parse("typedef char *str;"
                    "void f(char **, int *[3], int (*)[3], char _xdata * _code *, int, char * const, str * const,"
                    " int (* const)[3], int (*)(int));"),
              0);
    const symbol* f = findSymbol("f");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> chains;
    for (const value* p = f->args; p != nullptr; p = p->next)
        chains.push_back(chainText(p->type));
    // A parameter of array type is a pointer to the element, as C adjusts it.
    EXPECT_EQ(chains, (std::vector<std::string>{"ptr ptr char", "ptr ptr int", "ptr array[3] int",
                                                 "fptr cptr char", "int", "ptr char", "ptr ptr char",
                                                 "ptr array[3] int", "cptr func int"}));
    // the qualifiers after the last asterisk join the specifier at the end
    for (const value* p = f->args; p != nullptr; p = p->next)
        EXPECT_EQ(getSpec(p->type), p->etype) << chainText(p->type);
}

// A function's attributes as they must appear in its specifier. An attribute that is not given
// leaves its number at 0, so the flags are needed to tell "using 0" from no "using" at all.
struct Attributes {
    const char* source;
    int flags;
    int intno;
    int bank;
};

void PrintTo(const Attributes& a, std::ostream* os)
{
    *os << a.source;
}

class FunctionAttributes : public GrammarTest, public ::testing::WithParamInterface<Attributes> {};

TEST_P(FunctionAttributes, MergeIntoTheFunctionsSpecifier)
{
    const Attributes& a = GetParam();
    EXPECT_EQ(parse(a.source), 0);
    const symbol* f = findSymbol("f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(chainText(f->type), "func void");
    // The mask keeps the three attribute flags and ignores other bits of sflags, which a row does
    // not describe.
    EXPECT_EQ(f->etype->sflags & (isintr | isusing | isreent), a.flags);
    EXPECT_EQ(f->etype->intno, a.intno);
    EXPECT_EQ(f->etype->bank, a.bank);
    EXPECT_EQ(f->etype->map, codeMap);
}

// The first two rows differ in the order of the attributes and expect the same result, so merging
// the second attribute must not clear what the first one set.
INSTANTIATE_TEST_SUITE_P(
    Declarations, FunctionAttributes,
    ::testing::Values(Attributes{"void f() interrupt 1 using 2;", isintr | isusing, 1, 2},
                      Attributes{"void f() using 2 interrupt 1;", isintr | isusing, 1, 2},
                      Attributes{"void f(void) reentrant;", isreent, 0, 0},
                      Attributes{"void f();", 0, 0, 0}));

TEST_F(GrammarTest, AttributesStayWithAFunctionReturningAPointer)
{
    // The attributes are read before the pointer is joined to the function. They must end up in
    // the specifier after "ptr", the one etype points to, or later code would not find the
    // function reentrant or see its bank.
    EXPECT_EQ(parse("typedef char *str; str f() reentrant; char * const g() using 1;"), 0);
    for (const char* name : {"f", "g"}) {
        const symbol* s = findSymbol(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(chainText(s->type), "func ptr char") << name;
        EXPECT_EQ(getSpec(s->type), s->etype) << name;
    }
    EXPECT_NE(findSymbol("f")->etype->sflags & isreent, 0);
    EXPECT_NE(findSymbol("g")->etype->sflags & isusing, 0);
    EXPECT_EQ(findSymbol("g")->etype->bank, 1);
}

TEST_F(GrammarTest, PrototypeParametersAreNamedByPosition)
{
    // The assembly name comes from the function and the position, as in _g_PARM_1, so callers and
    // the definition agree on it whatever the parameters are called. The unnamed parameters of h
    // must get their names in the same way.
    EXPECT_EQ(parse("int g(int a, char b); int h(int, char);"), 0);
    for (const char* name : {"g", "h"}) {
        const symbol* f = findSymbol(name);
        ASSERT_NE(f, nullptr) << name;
        std::vector<std::string> names;
        for (const value* p = f->args; p != nullptr; p = p->next) {
            names.push_back(p->name);
            ASSERT_NE(p->sym, nullptr) << name;
            EXPECT_STREQ(p->sym->rname, p->name);
            EXPECT_EQ(p->etype->map, overlayMap);
            // Parameters are objects that can be assigned to: the lvalue flag must be set and the
            // literal flag clear.
            EXPECT_EQ(p->flags & (islval | isliteral), islval);
        }
        const std::string prefix = std::string("_") + name + "_PARM_";
        EXPECT_EQ(names, (std::vector<std::string>{prefix + "1", prefix + "2"})) << name;
    }
    // named parameters are one level deeper than their function and
    // placed in the overlay area
    const symbol* a = findSymbol("g")->args->sym;
    EXPECT_STREQ(a->name, "a");
    EXPECT_EQ(a->level, 1);
    EXPECT_EQ(a->etype->map, overlayMap);
}

TEST_F(GrammarTest, StackedAndVoidParametersKeepNoNames)
{
    // The parameter of a reentrant function is named after itself, as "_a", and gets no positional
    // name. A (void) list gives an empty argument list, not one parameter of type void.
    EXPECT_EQ(parse("int r(int a) reentrant; int v(void);"), 0);
    EXPECT_STREQ(findSymbol("r")->args->name, "_a");
    EXPECT_EQ(findSymbol("v")->args, nullptr);
}

TEST_F(GrammarTest, LongNamesMakeWholeAssemblyNames)
{
    // A name of 32 characters and a tenth parameter make the longest case here: 1 + 32 + 6 + 2 =
    // 41 characters for "_", the name, "_PARM_" and "10". Both the value's name and the symbol's
    // rname must hold it uncut, or parameters whose names differ in the last digits would share
    // one.
    const std::string name(32, 'n');
    EXPECT_EQ(parse("int " + name + "(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j);"), 0);
    const symbol* f = findSymbol(name);
    ASSERT_NE(f, nullptr);
    int n = 0;
    for (const value* p = f->args; p != nullptr; p = p->next) {
        ++n;
        EXPECT_EQ(std::string(p->name), "_" + name + "_PARM_" + std::to_string(n));
        EXPECT_EQ(std::string(p->sym->rname), p->name);
    }
    EXPECT_EQ(n, 10);
}

TEST_F(GrammarTest, LibraryRoutinesAreReentrantFunctions)
{
    // Called without any source text, so the symbols found below can come from this call alone.
    // The routines are declared and not defined, which is why the listed maps must stay empty.
    declareLibraryRoutines();
    for (const char* name : {"imul", "idiv", "imod"}) {
        const symbol* s = findSymbol(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->level, 0);
        EXPECT_EQ(std::string(s->rname), std::string("_") + name);
        EXPECT_EQ(chainText(s->type), "func int");
        // These routines must be marked reentrant, since the flag decides how a call passes its
        // two int arguments.
        EXPECT_NE(s->etype->sflags & isreent, 0);
        EXPECT_EQ(s->etype->map, codeMap);
        int count = 0;
        for (const value* p = s->args; p != nullptr; p = p->next) {
            EXPECT_EQ(chainText(p->type), "int");
            ++count;
        }
        EXPECT_EQ(count, 2) << name;
    }
    EXPECT_EQ(otherMapsText(nullptr), "");
    EXPECT_EQ(errors(), 0);
}

} // namespace
} // namespace vantor
