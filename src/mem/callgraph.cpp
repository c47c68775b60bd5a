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
//
// Each function's overlay text (origin equate, reservations, the origins
// of its blocks, and the ORG back to its start) is written as it is
// compiled; here it is copied out after an origin at the function's
// place, relative to the start of the overlay area.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/diag.h"
#include "driver/driver.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

constexpr int kGraphFunctions = 512;
constexpr int kGraphCalls = 4096;
constexpr const char* kOverlayBase = "?OVL?";
constexpr int kGraphParams = 32;

struct GraphFunction {
    char name[kNameSize];
    bool defined;        // its body was compiled
    bool overlaid;       // parameters and locals in cells
    bool interrupt;      // an interrupt routine: a root
    int bank;            // register bank of "using", 0 for none
    bool addressTaken;   // its address is used other than to call it
    bool callsIndirect;  // calls through a pointer
    long begin, end;     // its text in the overlay map's file
    int extent;          // bytes of its area
    int offset;          // its place from the overlay's start
    int root;            // first root that reaches it, -1 for none
    int mark;            // depth-first search: 0 new, 1 on the path, 2 done
    int reached;         // last root whose search reached it
    int paramCount;      // parameters (with their sizes) of a definition
    unsigned char paramSize[kGraphParams];
};

struct GraphCall {
    int from;
    int to;
};

GraphFunction functions[kGraphFunctions];
int functionCount = 0;
GraphCall calls[kGraphCalls];
int callCount = 0;
// Bytes of the argument area of calls through pointers (0: none made).
int indirectArgBytes = 0;
// Too many functions or calls to keep: no two areas overlap then.
bool overflowed = false;

int find(std::string_view name)
{
    for (int k = 0; k < functionCount; ++k) {
        if (name == functions[k].name)
            return k;
    }
    return -1;
}

int enter(const symbol* f)
{
    if (f == nullptr)
        return -1;
    const int known = find(f->name);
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

// The bytes an area's text reserves at most: its origins are equates of
// the location, its ORG lines go back to one of them.
int areaExtent(const std::string& text)
{
    std::vector<std::pair<std::string, int>> origins;
    int location = 0;
    int extent = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t stop = text.find('\n', at);
        if (stop == std::string::npos)
            stop = text.size();
        const std::string line = text.substr(at, stop - at);
        at = stop + 1;
        const std::size_t equ = line.find("\tEQU\t$");
        const std::size_t ds = line.find(":\tDS\t");
        if (equ != std::string::npos) {
            origins.emplace_back(line.substr(0, equ), location);
        } else if (ds != std::string::npos) {
            location += std::atoi(line.c_str() + ds + 5);
            if (location > extent)
                extent = location;
        } else if (line.rfind("\tORG\t", 0) == 0) {
            const std::string name = line.substr(5);
            for (auto it = origins.rbegin(); it != origins.rend(); ++it) {
                if (it->first == name) {
                    location = it->second;
                    break;
                }
            }
        }
    }
    return extent;
}

std::string readText(std::FILE* file, long begin, long end)
{
    std::string text;
    if (begin < 0 || end <= begin)
        return text;
    text.resize(static_cast<std::size_t>(end - begin));
    std::fseek(file, begin, SEEK_SET);
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    text.resize(got);
    return text;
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
            report(92, functions[to].name, functions[from].name);
    }

    void claim(int f, int root)
    {
        GraphFunction& g = functions[f];
        if (g.root < 0) {
            g.root = root;
            return;
        }
        if (g.root != root && g.overlaid && g.extent > 0 && f != root)
            report(93, g.name, functions[g.root].name, functions[root].name);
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
            report(94, g.name, r.name, r.bank);
    }
}

// main first, then the interrupt routines by their numbers.
std::vector<int> roots()
{
    std::vector<int> out;
    const int main = find("main");
    if (main >= 0)
        out.push_back(main);
    for (const symbol* isr : vectorTable) {
        if (isr == nullptr)
            continue;
        const int f = find(isr->name);
        if (f >= 0 && f != main)
            out.push_back(f);
    }
    return out;
}

void measureAreas(std::FILE* file)
{
    for (int f = 0; f < functionCount; ++f) {
        GraphFunction& g = functions[f];
        g.extent = areaExtent(readText(file, g.begin, g.end));
        g.offset = 0;
        g.root = -1;
        g.reached = -1;
        g.mark = 0;
    }
}

// One comment line per root naming its deepest chain of calls, for the
// reader of the assembly file and for tools that size the stack.
std::string chainComments;

void placeAreas()
{
    Placement placement;
    int top = 0;
    chainComments.clear();
    for (int root : roots()) {
        placement.search(root);
        chainComments += "; deepest call chain: " + placement.deepestChain(root) + "\n";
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

// The location goes to `offset` bytes past the overlay's start: back to
// the start, then a reservation with a label of its own (an origin with
// an offset in it, or a reservation without a label, is not read alike by
// every assembler).
void placeAt(std::FILE* out, int offset, int& count)
{
    std::fprintf(out, "\tORG\t%s\n", kOverlayBase);
    if (offset > 0)
        std::fprintf(out, "%s%d:\tDS\t%04d\n", kOverlayBase, ++count, offset);
}

} // namespace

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

// The call through a pointer of a function with overlaid parameters: the
// caller has left the arguments in the argument area and the target in
// DPTR.  Each function whose address is taken is tried in turn; the one
// that matches gets the arguments copied into its cells and is jumped to
// (its return goes back to the caller).  Any other address is jumped to
// as it is.
void writeCallDispatch(std::FILE* out)
{
    if (indirectArgBytes == 0)
        return;
    const bool external = (overlayMap->flags & fmap) != 0;
    std::fprintf(out, ";\n; calls through pointers: arguments into the target's cells\n;\n%s:\n", kIndirectCall);
    int n = 0;
    for (int f = 0; f < functionCount; ++f) {
        const GraphFunction& g = functions[f];
        if (!g.addressTaken || !g.defined || !g.overlaid || g.paramCount == 0)
            continue;
        ++n;
        std::fprintf(out, "\tmov\tA,_DPL\n\tcjne\tA,#LOW(_%s),?FCS?%d\n", g.name, n);
        std::fprintf(out, "\tmov\tA,_DPH\n\tcjne\tA,#HIGH(_%s),?FCS?%d\n\tsjmp\t?FCH?%d\n", g.name, n, n);
        std::fprintf(out, "?FCS?%d:\n\tljmp\t?FCT?%d\n?FCH?%d:\n", n, n, n);
        int from = 0;
        for (int k = 0; k < g.paramCount; ++k) {
            for (int b = 0; b < g.paramSize[k] && from < indirectArgBytes; ++b, ++from) {
                if (external) {
                    std::fprintf(out, "\tmov\tDPTR,#%s+%d\n\tmovx\tA,@DPTR\n", kIndirectArgs, from);
                    std::fprintf(out, "\tmov\tDPTR,#_%s_PARM_%d+%d\n\tmovx\t@DPTR,A\n", g.name, k + 1, b);
                } else {
                    std::fprintf(out, "\tmov\t_%s_PARM_%d+%d,%s+%d\n", g.name, k + 1, b, kIndirectArgs, from);
                }
            }
        }
        std::fprintf(out, "\tljmp\t_%s\n?FCT?%d:\n", g.name, n);
    }
    std::fputs("\tclr\tA\n\tjmp\t@A+DPTR\n", out);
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
    const link* spec = f->etype != nullptr ? f->etype : getSpec(f->type);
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
    const int f = find(name);
    return f >= 0 ? functions[f].offset : -1;
}

void writeOverlay(std::FILE* out)
{
    std::FILE* file = overlayMap->oFile;
    measureAreas(file);
    placeAreas();
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::vector<int> areas;
    for (int f = 0; f < functionCount; ++f) {
        if (functions[f].begin >= 0)
            areas.push_back(f);
    }
    std::sort(areas.begin(), areas.end(), [](int a, int b) { return functions[a].begin < functions[b].begin; });
    std::fwrite(chainComments.data(), 1, chainComments.size(), out);
    if (areas.empty()) {
        copyMap(out, file);
        if (indirectArgBytes > 0)
            std::fprintf(out, "%s:\tDS\t%04d\n", kIndirectArgs, indirectArgBytes);
        return;
    }
    std::fprintf(out, "%s\tEQU\t$\n", kOverlayBase);
    long at = 0;
    int top = 0;
    int places = 0;
    for (int f : areas) {
        const GraphFunction& g = functions[f];
        const std::string before = readText(file, at, g.begin);
        std::fwrite(before.data(), 1, before.size(), out);
        placeAt(out, g.offset, places);
        const std::string text = readText(file, g.begin, g.end);
        std::fwrite(text.data(), 1, text.size(), out);
        at = g.end;
        if (g.offset + g.extent > top)
            top = g.offset + g.extent;
    }
    const std::string rest = readText(file, at, size);
    std::fwrite(rest.data(), 1, rest.size(), out);
    placeAt(out, top, places);
    if (indirectArgBytes > 0)
        std::fprintf(out, "%s:\tDS\t%04d\n", kIndirectArgs, indirectArgBytes);
    std::fseek(file, 0, SEEK_END);
}

} // namespace vantor
