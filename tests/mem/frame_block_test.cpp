// Parameters and the locals of blocks: overlay cells with their origin
// lines, stack offsets of parameters and locals, the register dry run,
// initializers of locals and of static locals, and the end of scopes.
#include <array>
#include <string>

#include "code/code.h"
#include "driver/compile.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "frame_fixture.h"
#include "front/actions.h"
#include "front/scan.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {
namespace {

class Frames : public FrameTest {
protected:
    static symbol* fileScope(const char* name)
    {
        return static_cast<symbol*>(hashFind(symbolTable, nullptr, name));
    }
    // The parameter values of a compiled function, first to last.
    static value* parameter(const char* function, int n)
    {
        symbol* f = fileScope(function);
        value* p = f != nullptr ? f->args : nullptr;
        for (int k = 1; k < n && p != nullptr; ++k)
            p = p->next;
        return p;
    }
    // The code map's lines from the first one that is `from` on.
    Lines codeFrom(const std::string& from) const
    {
        const Lines all = codeLines();
        Lines rest;
        bool seen = false;
        for (const std::string& line : all) {
            seen = seen || line == from;
            if (seen)
                rest.push_back(line);
        }
        return rest;
    }
};

TEST_F(Frames, OverlaidParameters)
{
    compile("void f(int a, char b) { a; b; }\n");
    EXPECT_EQ(mapText(overlayMap),
              "_f_PARMS_\tEQU\t$\n_f_PARM_1:\tDS\t0002\n_f_PARM_2:\tDS\t0001\n\tORG\t_f_PARMS_\n");
    value* a = parameter("f", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "_f_PARM_1");
    EXPECT_EQ(a->etype->map, overlayMap);
    EXPECT_NE(a->flags & islval, 0);
    EXPECT_EQ(messageCount(86), 0);
}

TEST_F(Frames, StackedParameterOffsets)
{
    const struct {
        const char* what;
        const char* source;
        int stackAutos;
        int externalStack;
        memmap** map;
        int first;
        int second;
    } cases[] = {
        {"reentrant, bank 0", "void f(int a, char b) reentrant { a; b; }\n", 0, 0, &istackMap, -2, -4},
        {"reentrant, bank 1", "void f(int a, char b) reentrant using 1 { a; b; }\n", 0, 0, &istackMap, -3, -5},
        {"stacked automatics", "void f(int a, char b) { a; b; }\n", 1, 0, &istackMap, -2, -4},
        {"external stack", "void f(int a, char b) reentrant { a; b; }\n", 0, 1, &xstackMap, 0, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetSettings();
        optStackAutos = c.stackAutos;
        optExternalStack = c.externalStack;
        restart();
        compile(c.source);
        value* a = parameter("f", 1);
        value* b = parameter("f", 2);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->etype->map, *c.map);
        EXPECT_EQ(a->etype->stkoff, c.first);
        EXPECT_EQ(a->sym->etype->stkoff, c.first);
        EXPECT_EQ(b->etype->stkoff, c.second);
        EXPECT_EQ(mapText(overlayMap), "");
    }
}

TEST_F(Frames, ParameterMessages)
{
    compile("void f(int a, char b) { a; }\n");
    EXPECT_EQ(messageCount(86), 1);
    EXPECT_NE(listingText().find("unreferenced function argument : 'b'"), std::string::npos);
    // Parameters leave the name table with their function.
    EXPECT_EQ(fileScope("a"), nullptr);
}

TEST_F(Frames, SiblingBlocksShareOverlayCells)
{
    compile("void g() { { int x; x; } { int y; y; } }\n");
    EXPECT_EQ(mapText(overlayMap), "_g_BLOCK_2\tEQU\t$\n_g_2_x:\tDS\t0002\n\tORG\t_g_BLOCK_2\n"
                                   "_g_BLOCK_2\tEQU\t$\n_g_2_y:\tDS\t0002\n\tORG\t_g_BLOCK_2\n");
    EXPECT_EQ(messageCount(86), 0);
}

TEST_F(Frames, UnreferencedLocal)
{
    compile("void g() { int x; }\n");
    EXPECT_EQ(messageCount(86), 1);
    EXPECT_NE(listingText().find("unreferenced local variable : 'x'"), std::string::npos);
    EXPECT_EQ(mapText(overlayMap), "_g_BLOCK_1\tEQU\t$\n_g_1_x:\tDS\t0002\n\tORG\t_g_BLOCK_1\n");
}

TEST_F(Frames, StackedLocalsOfSiblingBlocksLieInTheirOwnReservation)
{
    optNoOptimise = 1;
    compile("void f() reentrant { int a; 1 + a; { int x; 1 + x; } { char y; 1 + y; } }\n");
    // a at R1+1..2, x at R1+3..4, y at R1+3: each block reserves exactly
    // its own bytes above the enclosing block's.  Only the stack moves and
    // the address computations are compared (the additions come between).
    const Lines expected = {
        "\tmov\tA,#002H", "\tadd\tA,_SP ",   // a reserved
        "\tmov\tA,#001H", "\tadd\tA,AR1",    // a read
        "\tmov\tA,#002H", "\tadd\tA,_SP ",   // x reserved
        "\tmov\tA,#003H", "\tadd\tA,AR1",    // x read
        "\tmov\tA,#0FEH", "\tadd\tA,_SP ",   // x released
        "\tmov\tA,#001H", "\tadd\tA,_SP ",   // y reserved
        "\tmov\tA,#003H", "\tadd\tA,AR1",    // y read
        "\tmov\tA,#0FFH", "\tadd\tA,_SP ",   // y released
        "\tmov\tA,#0FEH", "\tadd\tA,_SP ",   // a released
    };
    const Lines all = codeFrom("\tmov\tA,#002H");
    Lines got;
    for (std::size_t k = 0; k + 1 < all.size(); ++k) {
        if (all[k].rfind("\tmov\tA,#", 0) == 0 && (all[k + 1] == "\tadd\tA,_SP " || all[k + 1] == "\tadd\tA,AR1")) {
            got.push_back(all[k]);
            got.push_back(all[k + 1]);
        }
    }
    EXPECT_EQ(got, expected);
}

TEST_F(Frames, DryRunLeavesTheRealPassItsOwnOffsets)
{
    optNoOptimise = 1;
    compile("void f() reentrant { register int r; int x; 1 + x; r; }\n");
    // The dry run placed r on the stack and x above it; the real pass has
    // r in registers and x right above the frame register.
    EXPECT_NE(mapText(codeMap).find("; r : Assigned to Register[s] \n"), std::string::npos);
    const Lines expected = {"\tmov\tA,#002H", "\tadd\tA,_SP ", "\tmov\t_SP ,_ACC", "\tmov\tA,#001H",
                            "\tadd\tA,AR1", "\tmov\tAR0,_ACC", "\tmov\tA,@R0", "\tmov\tAR4,_ACC"};
    Lines got = codeFrom("\tmov\tA,#002H");
    got.resize(expected.size());
    EXPECT_EQ(got, expected);
}

TEST_F(Frames, RegisterDryRunOffersWhatTheCodeLeaves)
{
    optNoOptimise = 1;
    compile("xdata int g;\nvoid f() { register int r; r; 1 + g; }\n");
    // The dry run's load of g took R2 and R3, so four registers are
    // offered; r takes the first two free ones and g then comes to R4, R5.
    const std::string code = mapText(codeMap);
    EXPECT_NE(code.find("; r : Assigned to Register[s] \n"), std::string::npos) << code;
    const Lines expected = {"\tmov\tDPTR,#_g", "\tmovx\tA,@DPTR", "\tmov\tAR4,_ACC", "\tinc\tDPTR",
                            "\tmovx\tA,@DPTR", "\tmov\tAR5,_ACC"};
    Lines got = codeFrom("\tmov\tDPTR,#_g");
    got.resize(expected.size());
    EXPECT_EQ(got, expected);
    // Nothing of the dry run was written: one load only.
    EXPECT_EQ(code.find("#_g"), code.rfind("#_g"));
    EXPECT_EQ(mapText(overlayMap), "_f_BLOCK_1\tEQU\t$\n\tORG\t_f_BLOCK_1\n");
}

expr* startupList = nullptr;
std::string startupText;

void inspectStartup()
{
    startupList = staticInitList;
    if (startupList != nullptr && startupList->payload.kind == '=' && startupList->left != nullptr)
        startupText = startupList->left->payload.leafval->name;
    writeLayout();
}

TEST_F(Frames, StaticLocalInitializerRunsInTheStartUpCode)
{
    startupList = nullptr;
    startupText.clear();
    layoutWriter = inspectStartup;
    ::testing::internal::CaptureStderr();   // the assignment code is not built yet
    compile("void f() { register int r; static int s = 5; r; s; }\nvoid main() {}\n");
    ::testing::internal::GetCapturedStderr();
    layoutWriter = writeLayout;
    // One assignment, not two: the dry run adds none.
    ASSERT_NE(startupList, nullptr);
    EXPECT_EQ(startupList->payload.kind, '=');
    EXPECT_EQ(startupList->line, 1);   // the declaration's
    EXPECT_EQ(startupText, "_f_1_s");
    EXPECT_NE(fileScope("_f_1_s"), nullptr);
    EXPECT_EQ(mapText(dataMap), "_f_1_s:\tDS\t0002\n");
    EXPECT_NE(assembly.find("; initialisation of 'static' automatic variables"), std::string::npos);
}

// A single static initializer is the whole list (no sequence node above
// it): it is generated all the same, its operand loaded in the start-up
// code.
TEST_F(Frames, OnlyStaticInitializerIsGeneratedInTheStartUpCode)
{
    compile("xdata int x;\nvoid f() { static int s = x; s; }\nvoid main() {}\n");
    const std::size_t from = assembly.find("; initialisation of 'static' automatic variables");
    const std::size_t to = assembly.find("\tLCALL\t_main");
    ASSERT_NE(from, std::string::npos) << assembly;
    ASSERT_NE(to, std::string::npos) << assembly;
    EXPECT_NE(assembly.substr(from, to - from).find("\tmov\tDPTR,#_x\n"), std::string::npos) << assembly;
    EXPECT_NE(assembly.substr(from, to - from).find("\tmov\t_f_1_s+1,"), std::string::npos) << assembly;
}

TEST_F(Frames, LocalInitializerIsAnAssignmentAtBlockEntry)
{
    currentFunction = newSymbol("f", 0);
    symbol* x = newSymbol("x", 1);
    x->type = x->etype = newIntSpec();
    x->ival = expressionInitializer(newExpr(EX_VALUE, intConstant("5")));
    x->lineno = 7;
    symbol* y = newSymbol("y", 1);
    y->type = y->etype = newIntSpec();
    x->next = y;
    expr* tree = blockInitializers(x);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->payload.kind, '=');
    EXPECT_EQ(tree->line, 7);   // the declaration's line, for its messages
    EXPECT_EQ(tree->left->payload.leafval->sym, x);
    EXPECT_EQ(constValue(tree->right->payload.leafval), 5);
    EXPECT_EQ(x->ival, nullptr);
    EXPECT_EQ(staticInitList, nullptr);
}

// The initializers of locals (and those of the dry run's copies) go back
// to their pool once they are turned into assignments: a file of many
// such functions compiles in the same pool.
TEST_F(Frames, InitializersOfLocalsGoBackToTheirPool)
{
    auto freeAfter = [this](int functions) {
        std::string source;
        for (int k = 0; k < functions; ++k)
            source += "void f" + std::to_string(k) +
                      "() { register int r; int a = 1; static int s = 2; { int b = 3; a; b; } r; a; s; }\n";
        restart();
        ::testing::internal::CaptureStderr();   // the assignment code is not built yet
        compile(source + "void main() {}\n");
        ::testing::internal::GetCapturedStderr();
        return initListPool.top();
    };
    const int one = freeAfter(1);
    EXPECT_EQ(freeAfter(8), one);
}

// A block with register variables inside another one is compiled once
// silently within the outer block's dry run: the copies that pass makes
// (declarations, identifiers) go back to their pools.
TEST_F(Frames, NestedRegisterBlocksGiveBackTheirCopies)
{
    auto freeAfter = [this](int functions) {
        std::string source;
        for (int k = 0; k < functions; ++k)
            source += "void f" + std::to_string(k) + "() { register int r; { register char c; int b; c; b; } r; }\n";
        restart();
        compile(source + "void main() {}\n");
        return std::array{symbolPool.top(), valuePool.top(), linkPool.top()};
    };
    const auto one = freeAfter(1);
    const auto two = freeAfter(2);
    // What stays per function is its own symbol and type (two links).
    EXPECT_EQ(one[0] - two[0], 1);
    EXPECT_EQ(one[1] - two[1], 0);
    EXPECT_EQ(one[2] - two[2], 2);
}

#ifndef NDEBUG
TEST_F(Frames, LeftoverTemporaryFailsLoudly)
{
    onDefinition = [](expr*) { newTemp(); };
    EXPECT_DEATH(compile("void f() {}\n"), "internal check failed after function 'f'");
}

// A record a function takes and neither gives back nor files is named
// with its pool after the function; records that something of file scope
// holds (the function itself, a static local's start-up copy, a structure
// defined inside, enumerators of its blocks) are no leak.
TEST_F(Frames, RecordLeftInUseFailsLoudly)
{
    onDefinition = [](expr*) { newLink(); };
    EXPECT_DEATH(compile("int g;\nvoid f(int a) { g = a; }\n"),
                 "internal check failed after function 'f': 1 'link' records not given back");
}

TEST_F(Frames, RecordsHeldAtFileScopeAreNoLeak)
{
    compile("int g;\n"
            "void f(int a) { static int s = 3; struct t { int m; } v; enum { K = 2 } e;\n"
            "  v.m = a; e = K; s = s + v.m + e; g = s; goto out; out: ; }\n"
            "int h(void) { int i; for (i = 0; i < 3; i++) g = (char)g + i; return g; }\n"
            "void main(void) { }\n");
    EXPECT_EQ(errorCount, 0);
}
#endif

} // namespace
} // namespace vantor
