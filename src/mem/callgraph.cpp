// The call graph and the placement of the overlaid parameters and locals.
//
// Functions without a stack frame keep their parameters and locals in
// fixed cells.  Two functions may share cells only when they can never be
// active at the same time, so the calls are recorded while code is
// generated (a call through a pointer counts as a call of every function
// whose address is taken), and the areas are placed when the layout is
// written, once the whole graph is known: main and every interrupt routine
// are roots; each function's area starts above the areas of all functions
// that can call it on some path from its root, and the functions of each
// interrupt routine lie above everything the roots before it reach.
// The overlay area itself is written by overlay.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/diag.h"
#include "driver/driver.h"
#include "mem/graph.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

GraphFunction functions[kGraphFunctions];
int functionCount = 0;
GraphCall calls[kGraphCalls];
int callCount = 0;
int indirectArgBytes = 0;
bool overflowed = false;

int findFunction(std::string_view name)
{
    for (int k = 0; k < functionCount; ++k) {
        if (name == functions[k].name)
            return k;
    }
    return -1;
}

namespace {

int enter(const symbol* f)
{
    if (f == nullptr)
        return -1;
    const int known = findFunction(f->name);
    if (known >= 0)
        return known;
    if (functionCount == kGraphFunctions) {
        overflowed = true;
        return -1;
    }
    GraphFunction& g = functions[functionCount];
    g = GraphFunction{};
    copyName(g.name, kNameSize, f->name);
    g.begin = g.end = -1;
    g.root = -1;
    g.reached = -1;
    return functionCount++;
}

void addCall(int from, int to)
{
    if (from < 0 || to < 0)
        return;
    for (int k = 0; k < callCount; ++k) {
        if (calls[k].from == from && calls[k].to == to)
            return;
    }
    if (callCount == kGraphCalls) {
        overflowed = true;
        return;
    }
    calls[callCount++] = GraphCall{from, to};
}

// The callees of a function, calls through pointers included.
std::vector<int> callees(int from)
{
    std::vector<int> out;
    for (int k = 0; k < callCount; ++k) {
        if (calls[k].from == from)
            out.push_back(calls[k].to);
    }
    if (functions[from].callsIndirect) {
        for (int k = 0; k < functionCount; ++k) {
            if (functions[k].addressTaken)
                out.push_back(k);
        }
    }
    return out;
}

class Placement {
public:
    // Depth-first from a root: the order in which areas can be placed
    // (every caller before its callees) and the recursion found.
    void search(int root)
    {
        order_.clear();
        path_.clear();
        visit(root, root);
    }

    // Places the functions the root reaches above `base`.
    void place(int root, int base)
    {
        std::vector<int> start(static_cast<std::size_t>(functionCount), -1);
        start[static_cast<std::size_t>(root)] = base;
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            const int f = *it;
            int at = start[static_cast<std::size_t>(f)];
            if (at < base)
                at = base;
            GraphFunction& g = functions[f];
            if (g.root >= 0 && g.root != root && g.offset > at)
                at = g.offset;
            g.offset = at;
            for (int callee : callees(f)) {
                if (isBackCall(f, callee))
                    continue;
                const int above = at + g.extent;
                if (start[static_cast<std::size_t>(callee)] < above)
                    start[static_cast<std::size_t>(callee)] = above;
            }
        }
        for (int f : order_)
            claim(f, root);
    }

    // The longest chain of calls from the root, as "a -> b -> c".
    std::string deepestChain(int root) const
    {
        std::vector<int> depth(static_cast<std::size_t>(functionCount), 0);
        std::vector<int> next(static_cast<std::size_t>(functionCount), -1);
        for (int f : order_) {
            for (int callee : callees(f)) {
                if (isBackCall(f, callee))
                    continue;
                const int d = depth[static_cast<std::size_t>(callee)] + 1;
                if (d > depth[static_cast<std::size_t>(f)]) {
                    depth[static_cast<std::size_t>(f)] = d;
                    next[static_cast<std::size_t>(f)] = callee;
                }
            }
        }
        std::string chain = functions[root].name;
        for (int f = next[static_cast<std::size_t>(root)]; f >= 0; f = next[static_cast<std::size_t>(f)])
            chain += std::string(" -> ") + functions[f].name;
        return chain;
    }

private:
    void visit(int f, int root)
    {
        GraphFunction& g = functions[f];
        if (g.reached == root && g.mark != 1)
            return;
        g.reached = root;
        g.mark = 1;
        path_.push_back(f);
        for (int callee : callees(f)) {
            GraphFunction& c = functions[callee];
            if (c.reached == root && c.mark == 1) {
                backCalls_.emplace_back(f, callee);
                warnRecursion(f, callee);
                continue;
            }
            if (c.reached != root)
                c.mark = 0;
            visit(callee, root);
        }
        path_.pop_back();
        g.mark = 2;
        order_.push_back(f);
    }

    bool isBackCall(int from, int to) const
    {
        for (const auto& call : backCalls_) {
            if (call.first == from && call.second == to)
                return true;
        }
        return false;
    }

    // A cycle through a function with overlaid cells overwrites them.
    void warnRecursion(int from, int to)
    {
        bool overlaid = false;
        bool inCycle = false;
        for (int f : path_) {
            if (f == to)
                inCycle = true;
            if (inCycle && functions[f].overlaid)
                overlaid = true;
        }
        if (overlaid)
            report(Msg::RecursiveCall, functions[to].name, functions[from].name);
    }

    void claim(int f, int root)
    {
        GraphFunction& g = functions[f];
        if (g.root < 0) {
            g.root = root;
            return;
        }
        if (g.root != root && g.overlaid && g.extent > 0 && f != root)
            report(Msg::SharedNonReentrant, g.name, functions[g.root].name, functions[root].name);
    }

    std::vector<int> order_;
    std::vector<int> path_;
    std::vector<std::pair<int, int>> backCalls_;
};

// An interrupt routine with a bank of its own reaches a function without
// one: the function's absolute register addresses (AR0 to AR7) name bank
// 0's registers, not the routine's.
void warnBanks(int root)
{
    const GraphFunction& r = functions[root];
    if (!r.interrupt || r.bank == 0)
        return;
    for (int f = 0; f < functionCount; ++f) {
        const GraphFunction& g = functions[f];
        if (f != root && g.reached == root && g.defined && !g.interrupt && g.bank == 0)
            report(Msg::NoOwnRegisterBank, g.name, r.name, r.bank);
    }
}

// main first, then the interrupt routines by their numbers.
std::vector<int> roots()
{
    std::vector<int> out;
    const int main = findFunction("main");
    if (main >= 0)
        out.push_back(main);
    for (const symbol* isr : vectorTable) {
        if (isr == nullptr)
            continue;
        const int f = findFunction(isr->name);
        if (f >= 0 && f != main)
            out.push_back(f);
    }
    return out;
}

std::string comments;

} // namespace

const std::string& chainComments()
{
    return comments;
}

void placeAreas()
{
    Placement placement;
    int top = 0;
    comments.clear();
    for (int root : roots()) {
        placement.search(root);
        comments += "; deepest call chain: " + placement.deepestChain(root) + "\n";
        placement.place(root, top);
        for (int f = 0; f < functionCount; ++f) {
            if (functions[f].root >= 0 && functions[f].offset + functions[f].extent > top)
                top = functions[f].offset + functions[f].extent;
        }
        warnBanks(root);
    }
    if (!overflowed)
        return;
    // Without the whole graph every area gets its own cells.
    int next = 0;
    for (int f = 0; f < functionCount; ++f) {
        functions[f].offset = next;
        next += functions[f].extent;
    }
}

void resetCallGraph()
{
    functionCount = 0;
    callCount = 0;
    overflowed = false;
    indirectArgBytes = 0;
}

void noteIndirectArguments(int bytes)
{
    if (bytes > indirectArgBytes)
        indirectArgBytes = bytes;
}

void noteCall(const symbol* caller, const symbol* callee)
{
    addCall(enter(caller), enter(callee));
}

void noteIndirectCall(const symbol* caller)
{
    const int f = enter(caller);
    if (f >= 0)
        functions[f].callsIndirect = true;
}

void noteAddressTaken(const symbol* f)
{
    const int k = enter(f);
    if (k >= 0)
        functions[k].addressTaken = true;
}

void noteFunction(const symbol* f, bool overlaid, long begin, long end)
{
    const int k = enter(f);
    if (k < 0)
        return;
    GraphFunction& g = functions[k];
    const link* spec = specOf(f);
    g.defined = true;
    g.overlaid = overlaid;
    g.interrupt = spec != nullptr && (spec->sflags & isintr) != 0;
    g.bank = spec != nullptr ? spec->bank : 0;
    g.paramCount = 0;
    for (const value* p = f->args; p != nullptr && g.paramCount < kGraphParams; p = p->next) {
        const int size = typeSize(p->type);
        g.paramSize[g.paramCount++] = static_cast<unsigned char>(size > 0 && size < 256 ? size : 1);
    }
    if (begin >= 0 && end > begin) {
        g.begin = begin;
        g.end = end;
    }
}

int overlayOffset(std::string_view name)
{
    const int f = findFunction(name);
    return f >= 0 ? functions[f].offset : -1;
}

} // namespace vantor
