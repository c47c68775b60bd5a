// Block statements: the register dry run that finds how many of R2 to R7
// a block's code leaves to its register variables, the placement of the
// block's locals (overlay origins, stack reservation), the initializers of
// locals, and the end of the block's scope.
#include <cstdio>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

int dryRunDepth = 0;

namespace {

// The register dry run for as long as it lives: counted in dryRunDepth
// and silent through suppressDepth.
class DryRun {
public:
    DryRun()
    {
        ++dryRunDepth;
        ++suppressDepth;
    }
    ~DryRun()
    {
        --suppressDepth;
        --dryRunDepth;
    }
    DryRun(const DryRun&) = delete;
    DryRun& operator=(const DryRun&) = delete;
};

bool declaresRegister(const symbol* decls)
{
    for (const symbol* s = decls; s != nullptr; s = s->next) {
        const link* spec = s->etype;
        if (spec != nullptr && spec->lclass == SPECIFIER && spec->sclass == SC_REGISTER)
            return true;
    }
    return false;
}

bool usesOverlay(const symbol* f)
{
    const link* spec = specOf(f);
    return optStackAutos == 0 && (spec == nullptr || (spec->sflags & isreent) == 0);
}

bool isTypedef(const symbol* s)
{
    return s->etype != nullptr && s->etype->lclass == SPECIFIER && s->etype->sclass == SC_TYPEDEF;
}

// Gives an initializer list back to its pool with the trees of its
// elements, except `kept` (the expression an assignment now owns).
void releaseInitializer(initList* l, const expr* kept)
{
    while (l != nullptr) {
        initList* next = l->next;
        if (l->ikind == INIT_DEEP)
            releaseInitializer(l->init.deep, kept);
        else if (l->init.node != kept)
            dropTree(l->init.node);
        initListPool.release(l);
        l = next;
    }
}

// target = the first expression of s's initializer, as a statement of
// the declaration's line (the line its messages name); the initializer is
// dropped.
expr* initializerAssignment(value* target, symbol* s)
{
    expr* source = initFirstExpr(s->ival);
    releaseInitializer(s->ival, source);
    s->ival = nullptr;
    expr* node = newNode('=', markUsed(newExpr(EX_VALUE, target)), markUsed(source));
    node->line = s->lineno;
    return node;
}

expr* appendStatement(expr* list, expr* statement)
{
    return list == nullptr ? statement : newNode(STMT_SEQ, list, statement);
}

// A static local's initializer runs once, in the start-up code, through a
// file-scope copy of the symbol named by its assembly name.
void moveToStartup(symbol* s)
{
    // The copy only names the variable; the initializer stays with s.
    initList* init = s->ival;
    s->ival = nullptr;
    symbol* copy = copySymbol(s);
    s->ival = init;
    copyName(copy->name, kNameSize, s->rname);
    copyName(copy->rname, kRnameSize, s->rname);
    copy->level = 0;
    copy->next = nullptr;
    hashInsert(symbolTable, copy, copy->name, 0);
    staticInitList = appendStatement(staticInitList, initializerAssignment(symbolValue(copy), s));
}

} // namespace

void compileBlock(expr* b)
{
    int regsAvail = 0;
    if (declaresRegister(b->s1.sym)) {
        // Inside the dry run of an enclosing block this block is compiled
        // once, silently, with no registers: exactly what its own dry run
        // would count.  Compiling the block itself (not a copy of it) also
        // uses up its declarations and leaves, which a copy left behind.
        if (dryRunDepth > 0) {
            listingPad = b->level;
            compileBlockBody(b, 0);
            return;
        }
        {
            const DryRun dryRun;
            if (b->level == 1)
                clearRegUse();
            listingPad = b->level;
            expr* copy = copyExpr(b);
            compileBlockBody(copy, 0);
            freeExpr(copy);
        }
        regsAvail = kTempCount - countRegUse();
    }
    compileBlockBody(b, regsAvail);
}

void compileBlockBody(expr* b, int regsAvail)
{
    symbol* f = currentFunction;
    symbol* decls = b->s1.sym;
    const int level = b->level;
    const bool overlayLines = decls != nullptr && usesOverlay(f) && dryRunDepth == 0;
    // The block's stacked locals are placed from the offsets at its entry
    // and the offsets are restored at its exit: a sibling block, and the
    // real pass after the dry run, reuse exactly the area that their own
    // stack reservation covers.
    const int savedIstack = istackOffset;
    const int savedXstack = xstackOffset;
    if (overlayLines)
        std::fprintf(overlayMap->oFile, "_%s_BLOCK_%d\tEQU\t$\n", f->name, level);
    int stacked = 0;
    expr* init = nullptr;
    if (decls != nullptr) {
        stacked = allocDeclList(decls, regsAvail);
        init = blockInitializers(decls);
    }
    if (stacked != 0)
        adjustSP(stacked);
    if (init != nullptr) {
        freeValueList(genExpr(init));
        freeExpr(init);
    }
    freeValueList(genExpr(b->right));
    if (stacked != 0)
        adjustSP(-stacked);
    for (symbol* s = decls; s != nullptr;) {
        symbol* next = s->next;
        if ((s->flags & isref) == 0 && !isTypedef(s))
            report(Msg::Unreferenced, "local variable", s->name);
        releaseLocal(s);
        s = next;
    }
    if (overlayLines)
        std::fprintf(overlayMap->oFile, "\tORG\t_%s_BLOCK_%d\n", f->name, level);
    if (dryRunDepth == 0)
        hashDeleteLevel(symbolTable, level);
    hashDeleteLevel(structTable, level);
    hashDeleteLevel(typedefTable, level);
    hashDeleteLevel(enumTable, level);
    istackOffset = savedIstack;
    xstackOffset = savedXstack;
}

expr* blockInitializers(symbol* decls)
{
    expr* result = nullptr;
    for (symbol* s = decls; s != nullptr; s = s->next) {
        if (s->ival == nullptr || isTypedef(s))
            continue;
        const link* spec = s->etype;
        if (spec != nullptr && (spec->sflags & isstatic) != 0) {
            // The dry run of a block must not add a second copy of the
            // start-up assignment.
            // A module compiled alone (-c) has no start-up code to run it.
            if (dryRunDepth == 0 && optCompileOnly) {
                report(Msg::NotInitializable, s->name);
                releaseInitializer(s->ival, nullptr);
                s->ival = nullptr;
            } else if (dryRunDepth == 0) {
                moveToStartup(s);
            } else {
                releaseInitializer(s->ival, nullptr);
                s->ival = nullptr;
            }
            continue;
        }
        result = appendStatement(result, initializerAssignment(symbolValue(s), s));
    }
    return result;
}

void releaseLocal(symbol* s)
{
    if ((s->flags & inregs) != 0) {
        for (value* reg = s->regs; reg != nullptr; reg = reg->next)
            reg->flags &= ~iskept;
        freeValueList(s->regs);
        s->regs = nullptr;
    }
    hashDelete(symbolTable, s, s->name);
    if (dryRunDepth == 0) {
        freeSymbol(s);
        return;
    }
    // In a dry run the symbol is the copy of a declaration; its parameter
    // list (of a function declared in the block) is the original's.
    s->args = nullptr;
    freeSymbol(s);
}

} // namespace vantor
