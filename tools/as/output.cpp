// The two output files: Intel HEX and the listing.
//
// HEX: one data record per run of at most 16 consecutive code bytes (a gap
// in the code starts a new record), then the end record ":00000001FF".
//
// Listing, one line per source line:
//   LOC   address where the line's bytes or label go (4 hex digits), or
//         "=" and the value for EQU, SET, DATA, IDATA, XDATA, BIT and CODE
//   OBJ   up to 8 code bytes; more bytes follow on lines of their own
//   LINE  the line number in its file, "+N" marks a line of an included file
//         at depth N
// followed by the source text, each diagnostic of the line under it
// ("*** error: TEXT"), the totals and a symbol table sorted by name.
#include "as.h"

#include <algorithm>
#include <cstdio>

namespace vantor::as {

namespace {

constexpr size_t kHexRecordBytes = 16;
constexpr size_t kListBytes = 8;

// Appends the formatted text whatever its length (a symbol name may be
// longer than any fixed buffer).
void appendf(std::string& out, const char* fmt, auto... args)
{
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    if (n <= 0)
        return;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<size_t>(n) + 1, fmt, args...);
    out.resize(at + static_cast<size_t>(n));
}

void hexRecord(std::string& out, unsigned address, const uint8_t* bytes, size_t n)
{
    unsigned sum = static_cast<unsigned>(n) + (address >> 8) + (address & 0xFF);
    appendf(out, ":%02X%04X00", static_cast<unsigned>(n), address);
    for (size_t k = 0; k < n; ++k) {
        appendf(out, "%02X", bytes[k]);
        sum += bytes[k];
    }
    appendf(out, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

std::string objText(const Program& p, const Placed& pl, size_t from)
{
    std::string s;
    for (size_t k = from; k < pl.nbytes && k < from + kListBytes; ++k)
        appendf(s, "%02X", p.code[pl.bytes + k]);
    return s;
}

void listDiag(std::string& out, const Diagnostic& d)
{
    out += d.severity == Severity::Error ? "*** error: " : "*** warning: ";
    out += d.text;
    out += '\n';
}

void listSymbols(std::string& out, const Program& p)
{
    std::vector<const Symbol*> shown;
    for (const Symbol& s : p.symbols) {
        if (s.kind == SymKind::Reg)
            continue; // AR0..AR7 change with USING
        bool predefined = s.definedPass == kPredefinedPass;
        if ((predefined && s.used) || (!predefined && (s.definedPass != 0 || s.used)))
            shown.push_back(&s);
    }
    std::sort(shown.begin(), shown.end(), [](const Symbol* a, const Symbol* b) { return a->name < b->name; });
    out += "\nSYMBOL TABLE\n\nNAME                             TYPE   VALUE\n";
    for (const Symbol* s : shown) {
        std::string name = s->name;
        if (name.size() < 32)
            name.resize(32, ' ');
        else
            name += ' ';
        bool defined = s->definedPass != 0;
        appendf(out, "%s %-6s %s%s\n", name.c_str(), std::string(kindName(defined ? s->kind : SymKind::None)).c_str(),
                defined ? (hexWord(s->value) + "H").c_str() : "",
                s->used || s->definedPass == kPredefinedPass ? "" : "  NOT USED");
    }
}

} // namespace

std::string formatHex(const Program& p)
{
    std::string out;
    uint8_t buf[kHexRecordBytes];
    unsigned a = 0;
    while (a < 0x10000) {
        if (p.image[a] < 0) {
            ++a;
            continue;
        }
        unsigned start = a;
        size_t n = 0;
        while (a < 0x10000 && p.image[a] >= 0 && n < kHexRecordBytes)
            buf[n++] = static_cast<uint8_t>(p.image[a++]);
        hexRecord(out, start, buf, n);
    }
    out += ":00000001FF\n";
    return out;
}

std::string formatListing(const Program& p, std::string_view title)
{
    std::vector<std::vector<const Diagnostic*>> byStmt(p.stmts.size());
    std::vector<const Diagnostic*> loose;
    for (const Diagnostic& d : p.diags) {
        if (d.stmt >= 0)
            byStmt[d.stmt].push_back(&d);
        else
            loose.push_back(&d);
    }
    std::string out = "vantor-as 8051 assembler    " + std::string(title) + "\n\n";
    out += "LOC   OBJ               LINE    SOURCE\n\n";
    for (size_t i = 0; i < p.stmts.size(); ++i) {
        const Stmt& st = p.stmts[i];
        const Placed pl = i < p.placed.size() ? p.placed[i] : Placed{};
        std::string loc = "     ";
        if (pl.hasValue)
            loc = "=" + hexWord(pl.value);
        else if (pl.hasAddress)
            loc = hexWord(pl.address) + " ";
        std::string depth = st.depth ? "+" + std::to_string(st.depth) : "";
        appendf(out, "%-5s %-16s %5d%-2s  ", loc.c_str(), objText(p, pl, 0).c_str(), st.line, depth.c_str());
        out.append(st.text);
        out += '\n';
        for (size_t k = kListBytes; k < pl.nbytes; k += kListBytes)
            appendf(out, "%s  %s\n", hexWord(pl.address + static_cast<int64_t>(k)).c_str(), objText(p, pl, k).c_str());
        for (const Diagnostic* d : byStmt[i])
            listDiag(out, *d);
    }
    for (const Diagnostic* d : loose)
        listDiag(out, *d);
    appendf(out, "\n%d error%s, %d warning%s\n", p.errors, p.errors == 1 ? "" : "s", p.warnings,
            p.warnings == 1 ? "" : "s");
    listSymbols(out, p);
    return out;
}

} // namespace vantor::as
