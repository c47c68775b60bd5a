// The symbol table: interning of names, the predefined 8051/8052 special
// function registers and bits, the register addresses AR0 to AR7, and the
// words that can never be symbols.
#include "as.h"

#include <algorithm>

namespace vantor::as {

namespace {

// Gives each distinct name an index into p.symbols and fills that table with the built-in names.
// findSymbol appends to p.symbols and p.symbolIndex together, which keeps the two in step, and
// addPredefined goes through it before overwriting kind, value and pass. Names are compared
// exactly as spelled, and the built-in ones are in upper case, so a lower-case spelling would
// become a separate symbol. isReservedWord does not consult the table at all, only the mnemonics
// and a fixed list.
struct Predef {
    std::string_view name;
    SymKind kind;
    // A byte address for Data, a bit address for Bit. The two overlap, so the number means nothing
    // without the kind: 0x88 is TCON as Data but IT0 as Bit.
    int value;
};

// The 8051 and 8052 special function registers and their named bits.
constexpr Predef kPredefined[] = {
    {"P0", SymKind::Data, 0x80},
    {"SP", SymKind::Data, 0x81},
    {"DPL", SymKind::Data, 0x82},
    {"DPH", SymKind::Data, 0x83},
    {"PCON", SymKind::Data, 0x87},
    {"TCON", SymKind::Data, 0x88},
    {"TMOD", SymKind::Data, 0x89},
    {"TL0", SymKind::Data, 0x8A},
    {"TL1", SymKind::Data, 0x8B},
    {"TH0", SymKind::Data, 0x8C},
    {"TH1", SymKind::Data, 0x8D},
    {"P1", SymKind::Data, 0x90},
    {"SCON", SymKind::Data, 0x98},
    {"SBUF", SymKind::Data, 0x99},
    {"P2", SymKind::Data, 0xA0},
    {"IE", SymKind::Data, 0xA8},
    {"P3", SymKind::Data, 0xB0},
    {"IP", SymKind::Data, 0xB8},
    {"T2CON", SymKind::Data, 0xC8},
    {"RCAP2L", SymKind::Data, 0xCA},
    {"RCAP2H", SymKind::Data, 0xCB},
    {"TL2", SymKind::Data, 0xCC},
    {"TH2", SymKind::Data, 0xCD},
    {"PSW", SymKind::Data, 0xD0},
    {"ACC", SymKind::Data, 0xE0},
    {"B", SymKind::Data, 0xF0},
    // TCON
    {"IT0", SymKind::Bit, 0x88},
    {"IE0", SymKind::Bit, 0x89},
    {"IT1", SymKind::Bit, 0x8A},
    {"IE1", SymKind::Bit, 0x8B},
    {"TR0", SymKind::Bit, 0x8C},
    {"TF0", SymKind::Bit, 0x8D},
    {"TR1", SymKind::Bit, 0x8E},
    {"TF1", SymKind::Bit, 0x8F},
    // P1 on the 8052: timer 2 pins
    {"T2", SymKind::Bit, 0x90},
    {"T2EX", SymKind::Bit, 0x91},
    // SCON
    {"RI", SymKind::Bit, 0x98},
    {"TI", SymKind::Bit, 0x99},
    {"RB8", SymKind::Bit, 0x9A},
    {"TB8", SymKind::Bit, 0x9B},
    {"REN", SymKind::Bit, 0x9C},
    {"SM2", SymKind::Bit, 0x9D},
    {"SM1", SymKind::Bit, 0x9E},
    {"SM0", SymKind::Bit, 0x9F},
    // IE
    {"EX0", SymKind::Bit, 0xA8},
    {"ET0", SymKind::Bit, 0xA9},
    {"EX1", SymKind::Bit, 0xAA},
    {"ET1", SymKind::Bit, 0xAB},
    {"ES", SymKind::Bit, 0xAC},
    {"ET2", SymKind::Bit, 0xAD},
    {"EA", SymKind::Bit, 0xAF},
    // P3
    {"RXD", SymKind::Bit, 0xB0},
    {"TXD", SymKind::Bit, 0xB1},
    {"INT0", SymKind::Bit, 0xB2},
    {"INT1", SymKind::Bit, 0xB3},
    {"T0", SymKind::Bit, 0xB4},
    {"T1", SymKind::Bit, 0xB5},
    {"WR", SymKind::Bit, 0xB6},
    {"RD", SymKind::Bit, 0xB7},
    // IP
    {"PX0", SymKind::Bit, 0xB8},
    {"PT0", SymKind::Bit, 0xB9},
    {"PX1", SymKind::Bit, 0xBA},
    {"PT1", SymKind::Bit, 0xBB},
    {"PS", SymKind::Bit, 0xBC},
    {"PT2", SymKind::Bit, 0xBD},
    // T2CON
    {"CP_RL2", SymKind::Bit, 0xC8},
    {"C_T2", SymKind::Bit, 0xC9},
    {"TR2", SymKind::Bit, 0xCA},
    {"EXEN2", SymKind::Bit, 0xCB},
    {"TCLK", SymKind::Bit, 0xCC},
    {"RCLK", SymKind::Bit, 0xCD},
    {"EXF2", SymKind::Bit, 0xCE},
    {"TF2", SymKind::Bit, 0xCF},
    // PSW
    {"P", SymKind::Bit, 0xD0},
    {"OV", SymKind::Bit, 0xD2},
    {"RS0", SymKind::Bit, 0xD3},
    {"RS1", SymKind::Bit, 0xD4},
    {"F0", SymKind::Bit, 0xD5},
    {"AC", SymKind::Bit, 0xD6},
    {"CY", SymKind::Bit, 0xD7},
};

// Words with a fixed meaning, in upper case; mnemonics are checked apart.
constexpr std::string_view kReserved[] = {
    "A",   "AB",   "C",     "DPTR", "PC",   "R0",   "R1",    "R2",    "R3",   "R4",  "R5",   "R6",
    "R7",  "AT",   "BIT",   "BSEG", "CODE", "CSEG", "DATA",  "DB",    "DBIT", "DS",  "DSEG", "DW",
    "END", "EQU",  "IDATA", "ISEG", "ORG",  "SET",  "USING", "XDATA", "XSEG", "AND", "EQ",   "GE",
    "GT",  "HIGH", "LE",    "LOW",  "LT",   "MOD",  "NE",    "NOT",   "OR",   "SHL", "SHR",  "XOR",
};

} // namespace

// A miss adds the name, so even a mere query leaves a symbol behind, with Symbol's defaults until
// something defines it. The result is therefore never a "not found" value. Entries are appended,
// so indexes handed out earlier keep their meaning.
int32_t findSymbol(Program& p, std::string_view name)
{
    std::string key(name);
    auto it = p.symbolIndex.find(key);
    if (it != p.symbolIndex.end())
        return it->second;
    // Taken before the push_back, when the size equals the new entry's position: with 3 symbols
    // present the new one gets 3.
    auto index = static_cast<int32_t>(p.symbols.size());
    Symbol s;
    s.name = key;
    p.symbols.push_back(std::move(s));
    // The key is moved only here, after s.name has taken its copy.
    p.symbolIndex.emplace(std::move(key), index);
    return index;
}

// An entry that already has one of these names is reused and overwritten, so a second call adds no
// duplicates, but a definition made earlier under such a name would be lost.
void addPredefined(Program& p)
{
    for (const Predef& d : kPredefined) {
        Symbol& s = p.symbols[findSymbol(p, d.name)];
        s.kind = d.kind;
        s.value = d.value;
        s.definedPass = kPredefinedPass;
    }
    // AR0..AR7 follow USING; their values are set at the start of each pass.
    for (int i = 0; i < 8; ++i) {
        // The temporary string outlives the call, and findSymbol copies the name, so no view is
        // left dangling.
        Symbol& s = p.symbols[findSymbol(p, "AR" + std::to_string(i))];
        s.kind = SymKind::Reg;
        // This is the address in bank 0; in bank 2, AR3 would be 2 * 8 + 3 = 19.
        s.value = i;
        s.definedPass = kPredefinedPass;
    }
}

// The views point at string literals and stay valid for the whole run.
std::string_view kindName(SymKind k)
{
    switch (k) {
    case SymKind::None: return "UNDEF";
    case SymKind::Number: return "NUMB";
    case SymKind::Set: return "SET";
    case SymKind::Code: return "CODE";
    case SymKind::Data: return "DATA";
    case SymKind::Idata: return "IDATA";
    case SymKind::Xdata: return "XDATA";
    case SymKind::Bit: return "BIT";
    case SymKind::Reg: return "REG";
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new SymKind is not handled.
    return "?";
}

// The word must already be in upper case, since "org" would not match the list. Predefined names
// such as P0, ACC or AR0 are not in that list.
bool isReservedWord(std::string_view upperName)
{
    return findMnemonic(upperName) >= 0
           || std::find(std::begin(kReserved), std::end(kReserved), upperName) != std::end(kReserved);
}

} // namespace vantor::as
