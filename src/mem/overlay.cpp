// Writing the overlay area and the dispatch routine of calls through
// pointers.  Each function's overlay text (origin equate, reservations, the
// origins of its blocks, and the ORG back to its start) was written as it
// was compiled; here its extent is measured, the areas are placed by the
// call graph, and each is copied out after an origin at its place,
// relative to the start of the overlay area.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mem/graph.h"
#include "mem/mem.h"

namespace vantor {

namespace {

constexpr const char* kOverlayBase = "?OVL?";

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
    std::fwrite(chainComments().data(), 1, chainComments().size(), out);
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
