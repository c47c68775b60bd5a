// The symbol table: interning of names, the predefined 8051/8052 special
// function registers and bits, the register addresses AR0 to AR7, and the
// words that can never be symbols.
#include "as.hpp"

#include <algorithm>

namespace vantor::as {

namespace {

struct Predef {
  std::string_view name;
  SymKind kind;
  int value;
};

// The 8051 and 8052 special function registers and their named bits.
constexpr Predef kPredefined[] = {
    {"P0", SymKind::SK_DATA, 0x80}, {"SP", SymKind::SK_DATA, 0x81},
    {"DPL", SymKind::SK_DATA, 0x82}, {"DPH", SymKind::SK_DATA, 0x83},
    {"PCON", SymKind::SK_DATA, 0x87}, {"TCON", SymKind::SK_DATA, 0x88},
    {"TMOD", SymKind::SK_DATA, 0x89}, {"TL0", SymKind::SK_DATA, 0x8A},
    {"TL1", SymKind::SK_DATA, 0x8B}, {"TH0", SymKind::SK_DATA, 0x8C},
    {"TH1", SymKind::SK_DATA, 0x8D}, {"P1", SymKind::SK_DATA, 0x90},
    {"SCON", SymKind::SK_DATA, 0x98}, {"SBUF", SymKind::SK_DATA, 0x99},
    {"P2", SymKind::SK_DATA, 0xA0}, {"IE", SymKind::SK_DATA, 0xA8},
    {"P3", SymKind::SK_DATA, 0xB0}, {"IP", SymKind::SK_DATA, 0xB8},
    {"T2CON", SymKind::SK_DATA, 0xC8}, {"RCAP2L", SymKind::SK_DATA, 0xCA},
    {"RCAP2H", SymKind::SK_DATA, 0xCB}, {"TL2", SymKind::SK_DATA, 0xCC},
    {"TH2", SymKind::SK_DATA, 0xCD}, {"PSW", SymKind::SK_DATA, 0xD0},
    {"ACC", SymKind::SK_DATA, 0xE0}, {"B", SymKind::SK_DATA, 0xF0},
    // TCON
    {"IT0", SymKind::SK_BIT, 0x88}, {"IE0", SymKind::SK_BIT, 0x89},
    {"IT1", SymKind::SK_BIT, 0x8A}, {"IE1", SymKind::SK_BIT, 0x8B},
    {"TR0", SymKind::SK_BIT, 0x8C}, {"TF0", SymKind::SK_BIT, 0x8D},
    {"TR1", SymKind::SK_BIT, 0x8E}, {"TF1", SymKind::SK_BIT, 0x8F},
    // P1 on the 8052: timer 2 pins
    {"T2", SymKind::SK_BIT, 0x90}, {"T2EX", SymKind::SK_BIT, 0x91},
    // SCON
    {"RI", SymKind::SK_BIT, 0x98}, {"TI", SymKind::SK_BIT, 0x99},
    {"RB8", SymKind::SK_BIT, 0x9A}, {"TB8", SymKind::SK_BIT, 0x9B},
    {"REN", SymKind::SK_BIT, 0x9C}, {"SM2", SymKind::SK_BIT, 0x9D},
    {"SM1", SymKind::SK_BIT, 0x9E}, {"SM0", SymKind::SK_BIT, 0x9F},
    // IE
    {"EX0", SymKind::SK_BIT, 0xA8}, {"ET0", SymKind::SK_BIT, 0xA9},
    {"EX1", SymKind::SK_BIT, 0xAA}, {"ET1", SymKind::SK_BIT, 0xAB},
    {"ES", SymKind::SK_BIT, 0xAC}, {"ET2", SymKind::SK_BIT, 0xAD},
    {"EA", SymKind::SK_BIT, 0xAF},
    // P3
    {"RXD", SymKind::SK_BIT, 0xB0}, {"TXD", SymKind::SK_BIT, 0xB1},
    {"INT0", SymKind::SK_BIT, 0xB2}, {"INT1", SymKind::SK_BIT, 0xB3},
    {"T0", SymKind::SK_BIT, 0xB4}, {"T1", SymKind::SK_BIT, 0xB5},
    {"WR", SymKind::SK_BIT, 0xB6}, {"RD", SymKind::SK_BIT, 0xB7},
    // IP
    {"PX0", SymKind::SK_BIT, 0xB8}, {"PT0", SymKind::SK_BIT, 0xB9},
    {"PX1", SymKind::SK_BIT, 0xBA}, {"PT1", SymKind::SK_BIT, 0xBB},
    {"PS", SymKind::SK_BIT, 0xBC}, {"PT2", SymKind::SK_BIT, 0xBD},
    // T2CON
    {"CP_RL2", SymKind::SK_BIT, 0xC8}, {"C_T2", SymKind::SK_BIT, 0xC9},
    {"TR2", SymKind::SK_BIT, 0xCA}, {"EXEN2", SymKind::SK_BIT, 0xCB},
    {"TCLK", SymKind::SK_BIT, 0xCC}, {"RCLK", SymKind::SK_BIT, 0xCD},
    {"EXF2", SymKind::SK_BIT, 0xCE}, {"TF2", SymKind::SK_BIT, 0xCF},
    // PSW
    {"P", SymKind::SK_BIT, 0xD0}, {"OV", SymKind::SK_BIT, 0xD2},
    {"RS0", SymKind::SK_BIT, 0xD3}, {"RS1", SymKind::SK_BIT, 0xD4},
    {"F0", SymKind::SK_BIT, 0xD5}, {"AC", SymKind::SK_BIT, 0xD6},
    {"CY", SymKind::SK_BIT, 0xD7},
};

// Words with a fixed meaning, in upper case; mnemonics are checked apart.
constexpr std::string_view kReserved[] = {
    "A", "AB", "C", "DPTR", "PC", "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7",
    "AT", "BIT", "BSEG", "CODE", "CSEG", "DATA", "DB", "DBIT", "DS", "DSEG", "DW",
    "END", "EQU", "IDATA", "ISEG", "ORG", "SET", "USING", "XDATA", "XSEG",
    "AND", "EQ", "GE", "GT", "HIGH", "LE", "LOW", "LT", "MOD", "NE", "NOT", "OR",
    "SHL", "SHR", "XOR",
};

} // namespace

int32_t findSymbol(Program& p, std::string_view name) {
  std::string key(name);
  auto it = p.symbolIndex.find(key);
  if (it != p.symbolIndex.end()) return it->second;
  auto index = static_cast<int32_t>(p.symbols.size());
  Symbol s;
  s.name = key;
  p.symbols.push_back(std::move(s));
  p.symbolIndex.emplace(std::move(key), index);
  return index;
}

void addPredefined(Program& p) {
  for (const Predef& d : kPredefined) {
    Symbol& s = p.symbols[findSymbol(p, d.name)];
    s.kind = d.kind;
    s.value = d.value;
    s.definedPass = kPredefinedPass;
  }
  // AR0..AR7 follow USING; their values are set at the start of each pass.
  for (int i = 0; i < 8; ++i) {
    Symbol& s = p.symbols[findSymbol(p, "AR" + std::to_string(i))];
    s.kind = SymKind::SK_REG;
    s.value = i;
    s.definedPass = kPredefinedPass;
  }
}

std::string_view kindName(SymKind k) {
  switch (k) {
    case SymKind::SK_NONE: return "UNDEF";
    case SymKind::SK_NUMBER: return "NUMB";
    case SymKind::SK_SET: return "SET";
    case SymKind::SK_CODE: return "CODE";
    case SymKind::SK_DATA: return "DATA";
    case SymKind::SK_IDATA: return "IDATA";
    case SymKind::SK_XDATA: return "XDATA";
    case SymKind::SK_BIT: return "BIT";
    case SymKind::SK_REG: return "REG";
  }
  return "?";
}

bool isReservedWord(std::string_view upperName) {
  return findMnemonic(upperName) >= 0 ||
         std::find(std::begin(kReserved), std::end(kReserved), upperName) != std::end(kReserved);
}

} // namespace vantor::as
