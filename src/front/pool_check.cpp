// The debug build's check that a function definition gives back every
// record it took.  Between two external declarations the pools hold only
// what lives to the end of the run; a function definition may add to
// that, but only records that something of file scope still holds:
//
// - the function's own symbol, its type chain, its parameter values and
//   the parameters' symbols and chains, and its entry in the name table;
// - the file-scope copies of its static locals (the start-up code assigns
//   their initial values) and the start-up assignments themselves;
// - structure and union definitions (never given back) with their member
//   symbols and chains.
//
// So the check counts, per pool, the records reachable from the file-scope
// holders (the five name tables, every structure definition, the start-up
// assignments) before and after the definition: what the pools have in
// use beyond that growth was taken and never given back.  Declarations
// between functions are not checked: what they take counts as held.
// String texts are heap blocks, not pool records, and are not counted.
#ifndef NDEBUG

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "code/code.h"
#include "driver/diag.h"
#include "expr/expr.h"
#include "front/front.h"
#include "front/tokens.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

enum PoolIndex : int { kSymbol, kLink, kStructdef, kBucket, kValue, kInitList, kExpr, kOpchain, kPoolCount };

constexpr const char* kPoolNames[kPoolCount] = {"symbol", "link", "structdef", "bucket",
                                                "value", "initList", "expr", "opchain"};

struct PoolCounts {
    int n[kPoolCount];
};

PoolCounts inUse()
{
    return {{symbolPool.inUse(), linkPool.inUse(), structdefPool.inUse(), bucketPool.inUse(),
             valuePool.inUse(), initListPool.inUse(), exprPool.inUse(), opchainPool.inUse()}};
}

// Counts every record reachable from the file-scope holders once.
class Reach {
public:
    PoolCounts count()
    {
        for (hashTable* table : {&symbolTable, &typedefTable, &enumTable, &labelTable})
            tableOf(*table, false);
        tableOf(structTable, true);
        structdefPool.forEachInUse([this](const structdef* sd) { structure(sd); });
        tree(staticInitList);
        return counts_;
    }

private:
    // True the first time a record is met (counted then); records of no
    // pool (none, or a register made elsewhere) are never counted.
    template <typename T, int N>
    bool first(const T* record, const Pool<T, N>& pool, int kind)
    {
        const int at = pool.indexOf(record);
        if (at < 0)
            return false;
        std::vector<bool>& seen = seen_[kind];
        if (seen.empty())
            seen.resize(N, false);
        if (seen[static_cast<std::size_t>(at)])
            return false;
        seen[static_cast<std::size_t>(at)] = true;
        ++counts_.n[kind];
        return true;
    }
    bool first(const bucket* b) { return first(b, bucketPool, kBucket); }
    bool first(const structdef* sd) { return first(sd, structdefPool, kStructdef); }
    bool first(const symbol* s) { return first(s, symbolPool, kSymbol); }
    bool first(const link* l) { return first(l, linkPool, kLink); }
    bool first(const value* v) { return first(v, valuePool, kValue); }
    bool first(const initList* i) { return first(i, initListPool, kInitList); }
    bool first(const expr* n) { return first(n, exprPool, kExpr); }

    void tableOf(hashTable& table, bool structures)
    {
        for (bucket* b : table) {
            for (; b != nullptr; b = b->next) {
                first(b);
                if (structures)
                    structure(static_cast<const structdef*>(b->sym));
                else
                    sym(static_cast<const symbol*>(b->sym));
            }
        }
    }

    void structure(const structdef* sd)
    {
        if (!first(sd))
            return;
        for (const symbol* m = sd->fields; m != nullptr; m = m->next)
            sym(m);
    }

    void sym(const symbol* s)
    {
        if (!first(s))
            return;
        chain(s->type);
        values(s->args);
        values(s->regs);
        inits(s->ival);
    }

    void chain(const link* l)
    {
        for (; l != nullptr && first(l); l = l->next) {
            if (l->lclass == SPECIFIER && l->noun == NOUN_STRUCT)
                structure(l->v.v_struct);
            else if (l->lclass == DECLARATOR && l->dcltype == DCL_FUNCTION)
                values(l->params);
        }
    }

    void values(const value* v)
    {
        for (; v != nullptr && first(v); v = v->next) {
            chain(v->type);
            sym(v->sym);
        }
    }

    void inits(const initList* i)
    {
        for (; i != nullptr && first(i); i = i->next) {
            if (i->ikind == INIT_DEEP)
                inits(i->init.deep);
            else
                tree(i->init.node);
        }
    }

    void tree(const expr* n)
    {
        if (!first(n))
            return;
        if (n->type == EX_VALUE) {
            values(n->payload.leafval);
            return;
        }
        if (n->type == EX_TYPE) {
            chain(n->payload.lnk);
            return;
        }
        tree(n->left);
        tree(n->right);
    }

    PoolCounts counts_{};
    std::vector<bool> seen_[kPoolCount];
};

bool noted = false;
bool skipped = false;
PoolCounts usedBefore{};
PoolCounts reachBefore{};
int errorsBefore = 0;

// Starts over from a full count.
void recount()
{
    noted = true;
    skipped = false;
    usedBefore = inUse();
    reachBefore = Reach().count();
    errorsBefore = errorCount;
}

} // namespace

void beginPoolCheck()
{
    recount();
}

// A file-scope declaration is not checked: whatever it took counts as
// held, so the count of the last function goes on without a new walk of
// everything held (which would make a long file quadratic).
void notePoolUse()
{
    if (!noted) {
        recount();
        return;
    }
    const PoolCounts used = inUse();
    for (int k = 0; k < kPoolCount; ++k)
        reachBefore.n[k] += used.n[k] - usedBefore.n[k];
    usedBefore = used;
    errorsBefore = errorCount;
}

void checkPoolUse(const char* function)
{
    // A definition with errors may stop half way (a statement the parser
    // skipped, a declaration refused): only correct ones are held to it.
    if (!noted || skipped || errorCount != errorsBefore) {
        recount();
        return;
    }
    const PoolCounts used = inUse();
    const PoolCounts reach = Reach().count();
    char text[512];
    int length = 0;
    for (int k = 0; k < kPoolCount; ++k) {
        const int kept = reach.n[k] - reachBefore.n[k];
        const int left = used.n[k] - usedBefore.n[k] - kept;
        if (left == 0 || length >= static_cast<int>(sizeof text))
            continue;
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                                "%s%d '%s' records %s (in use %d before, %d after, %d kept)",
                                length == 0 ? "" : ", ", left < 0 ? -left : left, kPoolNames[k],
                                left > 0 ? "not given back" : "given back while still held",
                                usedBefore.n[k], used.n[k], kept);
    }
    if (length != 0) {
        std::fprintf(stderr, "vantor: internal check failed after function '%s': %s\n", function, text);
        std::abort();
    }
    usedBefore = used;
    reachBefore = reach;
}

void skipPoolCheck()
{
    skipped = true;
}

} // namespace vantor

#else

namespace vantor {

void skipPoolCheck() {}

} // namespace vantor

#endif
