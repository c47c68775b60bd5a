// Placement of the declarations of a block: the symbols come from a
// parsed function body, taken out of it before the function is compiled,
// and are placed as block entry places them.
#include <initializer_list>
#include <string>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "grammar_fixture.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {
namespace {

// Runs small C texts through the parser and checks where the objects declared in a block end up:
// which memory map, how many stack bytes, which registers. In most tests an `onDefinition` hook,
// called while `parse()` is still running, takes the block's symbol chain off the function tree
// and hands it to `allocDeclList`, with `currentFunction` set first. What the hook finds is kept
// in variables of the test body, and the map text is compared once `parse()` has returned. Options
// are set before `restart()`. The last tests place nothing themselves and look at the level of
// constants and the identity of structure definitions.
enum class Scheme { overlay, internalStack, externalStack, reentrant };

struct Local {
    const char* declarations;
    Scheme scheme;
    bool large;
    // The address of the map variable is kept, so the map pointer is read when the test compares
    // and not when the table is built.
    memmap** map;      // where the last declared object is placed
    const char* text;  // what that map receives
    int stacked;       // bytes placed on a stack
    int message;       // expected once, or 0
};

// googletest finds this overload by argument type and shows the declarations in failure messages
// instead of the raw bytes of the row.
void PrintTo(const Local& l, std::ostream* os)
{
    *os << l.declarations << (l.large ? " (large)" : "");
}

class BlockPlacement : public GrammarTest, public ::testing::WithParamInterface<Local> {};

TEST_P(BlockPlacement, FollowsTheStorageClass)
{
    const Local& l = GetParam();
    optLargeModel = l.large ? 1 : 0;
    optStackAutos = l.scheme == Scheme::overlay ? 0 : 1;
    // The large model turns this on whatever the scheme, which is why `int a[4];` under
    // internalStack with large set expects `xstackMap`. Under overlay `optStackAutos` stays 0, so
    // a large automatic still goes to `overlayMap`.
    optExternalStack = l.scheme == Scheme::externalStack || l.large ? 1 : 0;
    restart();
    reentDepth = l.scheme == Scheme::reentrant ? 1 : 0;
    // `restart()` ran with the option at 1 for this row. Cleared here, it leaves `reentDepth` as
    // the setting that puts the 3 bytes on the stack.
    if (l.scheme == Scheme::reentrant)
        optStackAutos = 0;
    // Neither -1 nor the null `last` can pass the checks below, so a hook that never runs fails
    // the test.
    int stacked = -1;
    symbol* last = nullptr;
    onDefinition = [&](expr* function) {
        currentFunction = function->left->payload.leafval->sym;
        symbol* declarations = takeDeclarations(function);
        // Stops on the final symbol, b for `auto char a, b;`. An empty chain leaves `last` null,
        // which the assertion after the parse catches before it is dereferenced.
        for (last = declarations; last != nullptr && last->next != nullptr;)
            last = last->next;
        stacked = allocDeclList(declarations, 0);
    };
    // Status 0 is expected even in the rows that name a message: a rejected storage class is
    // reported, but the parse goes on.
    EXPECT_EQ(parse(std::string("void fn() { ") + l.declarations + " }"), 0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->level, 1);
    EXPECT_EQ(last->etype->map, *l.map);
    EXPECT_EQ(mapText(*l.map), l.text);
    EXPECT_EQ(otherMapsText(*l.map), "");
    EXPECT_EQ(stacked, l.stacked);
    if (l.message != 0) {
        EXPECT_EQ(messageCount(l.message), 1) << listingText();
    }
}

// Stacked rows expect empty map text, since their room is counted and not reserved with DS: an int
// and a char give 2 + 1 = 3, `int a[4]` gives 4 * 2 = 8. Statics keep a fixed place even when
// automatics are stacked.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockPlacement,
    ::testing::Values(
        Local{"int a;", Scheme::overlay, false, &overlayMap, "_fn_1_a:\tDS\t0002\n", 0, 0},
        Local{"int a;", Scheme::overlay, true, &overlayMap, "_fn_1_a:\tDS\t0002\n", 0, 0},
        Local{"auto char a, b;", Scheme::overlay, false, &overlayMap, "_fn_1_a:\tDS\t0001\n_fn_1_b:\tDS\t0001\n", 0, 0},
        Local{"register int r;", Scheme::overlay, false, &overlayMap, "_fn_1_r:\tDS\t0002\n", 0, 0},
        Local{"bit b;", Scheme::overlay, false, &overlayMap, "_fn_1_b:\tDS\t0001\n", 0, 0},
        Local{"xdata int x;", Scheme::overlay, false, &overlayMap, "_fn_1_x:\tDS\t0002\n", 0, 17},
        Local{"data at 0x30 int z;", Scheme::overlay, false, &overlayMap, "_fn_1_z:\tDS\t0002\n", 0, 18},
        Local{"static int s;", Scheme::overlay, false, &dataMap, "_fn_1_s:\tDS\t0002\n", 0, 0},
        Local{"static int s;", Scheme::overlay, true, &xdataMap, "_fn_1_s:\tDS\t0002\n", 0, 0},
        Local{"code char c;", Scheme::overlay, false, &dataMap, "_fn_1_c:\tDS\t0001\n", 0, 17},
        Local{"static int s;", Scheme::internalStack, false, &dataMap, "_fn_1_s:\tDS\t0002\n", 0, 0},
        Local{"extern int e;", Scheme::overlay, false, &overlayMap, "", 0, 0},
        Local{"int a; char b;", Scheme::internalStack, false, &istackMap, "", 3, 0},
        Local{"int a; char b;", Scheme::externalStack, false, &xstackMap, "", 3, 0},
        Local{"int a; char b;", Scheme::reentrant, false, &istackMap, "", 3, 0},
        Local{"int a[4];", Scheme::internalStack, true, &xstackMap, "", 8, 0}));

TEST_F(GrammarTest, RegisterLocalsTakeTemporariesWhileTheyLast)
{
    // An ASSERT inside the lambda leaves only the lambda. The flag, set on its last line, shows
    // that the hook ran to its end.
    bool checked = false;
    onDefinition = [&](expr* function) {
        currentFunction = function->left->payload.leafval->sym;
        symbol* declarations = takeDeclarations(function);
        // With 4 registers on offer, a takes two and b one, so the two bytes of c no longer fit.
        // The result is 0 because nothing goes on a stack.
        EXPECT_EQ(allocDeclList(declarations, 4), 0);
        emit(OP_FLUSH);
        symbol* a = declarations;
        symbol* b = a->next;
        symbol* c = b->next;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(a->regs, regR2);
        EXPECT_EQ(regR2->next, regR3);
        EXPECT_EQ(b->regs, regR4);
        for (const symbol* s : {a, b}) {
            EXPECT_NE(s->flags & inregs, 0) << s->name;
            EXPECT_EQ(s->etype->map, regMap) << s->name;
            // The mask includes `isfresh` so that the comparison also requires it to be clear.
            EXPECT_EQ(s->regs->flags & (iskept | isfresh | istmp), iskept | istmp) << s->name;
            EXPECT_EQ(chainText(s->regs->type), chainText(s->type)) << s->name;
        }
        // one register left: c is placed like any other automatic
        EXPECT_EQ(c->regs, nullptr);
        EXPECT_EQ(c->etype->map, overlayMap);
        // the block's end gives the registers back
        for (symbol* s : {a, b, c})
            releaseLocal(s);
        checked = true;
    };
    EXPECT_EQ(parse("void f() { register int a; register char b; register int c; }"), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(mapText(overlayMap), "_f_1_c:\tDS\t0002\n");
    const std::string code = mapText(codeMap);
    EXPECT_NE(code.find("; a : Assigned to Register[s] \n"), std::string::npos) << code;
    EXPECT_NE(code.find("; b : Assigned to Register[s] \n"), std::string::npos) << code;
    EXPECT_EQ(code.find("; c : "), std::string::npos) << code;
}

TEST_F(GrammarTest, StackedLocalsTakeOffsetsPastTheirLastByte)
{
    optStackAutos = 1;
    restart();
    symbol* declarations = nullptr;
    onDefinition = [&](expr* function) {
        currentFunction = function->left->payload.leafval->sym;
        declarations = takeDeclarations(function);
        // Starting from 1, the two bytes of a end at offset 3 and the single byte of b at 4.
        istackOffset = 1;
        allocDeclList(declarations, 0);
    };
    EXPECT_EQ(parse("void f() { int a; char b; }"), 0);
    ASSERT_NE(declarations, nullptr);
    EXPECT_EQ(declarations->etype->stkoff, 3);
    EXPECT_EQ(declarations->next->etype->stkoff, 4);
    // A stacked local has just the underscore before its name, without the function and level that
    // `_fn_1_a` carries.
    EXPECT_STREQ(declarations->rname, "_a");
}

TEST_F(GrammarTest, LocalNamesOfLongNamesComeOutWhole)
{
    const std::string function(32, 'f');
    const std::string local(32, 'l');
    symbol* declarations = nullptr;
    onDefinition = [&](expr* node) {
        currentFunction = node->left->payload.leafval->sym;
        declarations = takeDeclarations(node);
        allocDeclList(declarations, 0);
    };
    EXPECT_EQ(parse("void " + function + "() { static int " + local + "; }"), 0);
    ASSERT_NE(declarations, nullptr);
    // 1 + 32 + 3 + 32 = 68 characters, checked both in the symbol and in the emitted line. The
    // local is static so that it gets a DS line in `dataMap`.
    const std::string name = "_" + function + "_1_" + local;
    EXPECT_EQ(std::string(declarations->rname), name);
    EXPECT_EQ(mapText(dataMap), name + ":\tDS\t0002\n");
}

TEST_F(GrammarTest, EnumerationsInABlockBelongToTheBlock)
{
    symbol* constant = nullptr;
    onDefinition = [&](expr*) { constant = findSymbol("K"); };
    EXPECT_EQ(parse("void f() { enum { K = 3 } e; }"), 0);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->level, 1);
    EXPECT_EQ(constant->etype->v.v_int, 3);
}

// A structure defined in a block with the tag of an outer one is a type
// of its own: the outer definition keeps its members and size.
TEST_F(GrammarTest, StructureTagsDefinedInABlockShadowOuterOnes)
{
    const structdef* inner = nullptr;
    onDefinition = [&](expr* function) {
        symbol* declarations = takeDeclarations(function);
        ASSERT_NE(declarations, nullptr);
        inner = declarations->etype->v.v_struct;
    };
    // `after` names the tag without a body once the block has closed, so it must find the outer
    // definition of 4 bytes and not the inner one of 1. The hook takes `local` out and does not
    // place it, so `dataMap` lists only the two outer objects.
    EXPECT_EQ(parse("struct s { int a; int b; } outer; void f() { struct s { char c; } local; } struct s after;"),
              0);
    const symbol* outer = findSymbol("outer");
    ASSERT_NE(outer, nullptr);
    const structdef* sd = outer->etype->v.v_struct;
    EXPECT_EQ(sd->size, 4);
    ASSERT_NE(sd->fields, nullptr);
    EXPECT_STREQ(sd->fields->name, "a");
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, sd);
    EXPECT_EQ(inner->size, 1);
    EXPECT_EQ(findSymbol("after")->etype->v.v_struct, sd);
    EXPECT_EQ(mapText(dataMap), "_outer:\tDS\t0004\n_after:\tDS\t0004\n");
}

// A tag first met inside the members of another structure is completed
// by its later definition, whatever the level it was met at.
TEST_F(GrammarTest, TagsMetInsideMembersAreCompletedLater)
{
    EXPECT_EQ(parse("struct a { struct b *pb; int n; }; struct b { int x; int y; }; struct a va; struct b vb;"), 0);
    const symbol* va = findSymbol("va");
    const symbol* vb = findSymbol("vb");
    ASSERT_NE(va, nullptr);
    ASSERT_NE(vb, nullptr);
    const symbol* pb = va->etype->v.v_struct->fields;
    ASSERT_NE(pb, nullptr);
    // Compares addresses: the definition reached through the pointer member must be the very one
    // completed later, not an equal copy.
    EXPECT_EQ(pb->etype->v.v_struct, vb->etype->v.v_struct);
    EXPECT_EQ(vb->etype->v.v_struct->size, 4);
}

} // namespace
} // namespace vantor
