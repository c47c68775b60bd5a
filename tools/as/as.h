// vantor-as: the project's two-pass 8051 assembler.
//
// The assembler reads one ASM51-style source (plus the files it includes),
// turns every line into a statement record, then walks the statements in
// layout passes until every label and every generic jump has settled, and
// finally walks them once more to emit code bytes and diagnostics.
//
// Conventions a reader must know:
// - Symbols are case-sensitive; mnemonics, directives, register names and
//   operator words are not.  Predefined SFR and bit names are upper case.
// - Values are computed in 64-bit signed arithmetic; each use checks its own
//   range (8-bit immediates 0 to 0FFH, and so on).
// - Only code space holds bytes.  DSEG, ISEG, BSEG and XSEG only move their
//   location counters and give labels their addresses.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantor::as {

// ------------------------------------------------------------------ tokens
// A line is split into names, numbers, quoted texts and punctuation; a ';'
// outside a text ends it.  Numbers take the ASM51 suffixes: H hexadecimal,
// B binary, O or Q octal, D or none decimal.  Inside quotes a backslash
// starts a C escape (the compiler keeps C escapes in its string data) and a
// doubled quote stands for one quote.

enum class Tok : uint8_t {
    End,    // end of the line
    Name,   // symbol, mnemonic, register, directive or operator word
    Number, // value in num
    Text,   // quoted text, bytes in str
    Punct,  // one of # @ / , : ( ) + - * . $ = < > and <= >= <>
};

struct Token {
    Tok kind = Tok::End;
    std::string_view text; // the token as written
    int64_t num = 0;
    std::string str;
};

// ---------------------------------------------------------------- symbols

enum class SymKind : uint8_t {
    None,   // referenced, never defined
    Number, // EQU
    Set,    // SET, redefinable
    Code,   // code label or CODE
    Data,   // DSEG label or DATA
    Idata,  // ISEG label or IDATA
    Xdata,  // XSEG label or XDATA
    Bit,    // BSEG label or BIT
    Reg,    // AR0 to AR7, set by USING
};

constexpr int kPredefinedPass = 1 << 30; // "defined in every pass"

struct Symbol {
    std::string name;
    SymKind kind = SymKind::None;
    int64_t value = 0;
    int definedPass = 0; // last pass that defined it; 0 = never
    int stmt = -1;       // statement that first defined it in that pass
    bool used = false;   // referenced by some expression
};

// ------------------------------------------------------------ expressions

enum class ExprOp : uint8_t {
    Number, // value
    Symbol, // value = symbol index
    Here,   // $
    Neg,
    Not,
    Low,
    High,
    Mul,
    Div,
    Mod,
    Shl,
    Shr,
    Add,
    Sub,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    And,
    Or,
    Xor,
    Bitsel, // byte.bit
};

struct ExprNode {
    ExprOp op = ExprOp::Number;
    int32_t lhs = -1;
    int32_t rhs = -1;
    int64_t value = 0;
    int32_t depth = 1; // levels of the tree below and including this node
};

// Deepest expression tree, and deepest nesting of parentheses and unary
// operators, that a line may hold: both the parser and the evaluator
// recurse, so the bound keeps them far from the end of the stack.
constexpr int kMaxExprDepth = 200;

// Every value an expression computes lies within plus or minus this bound
// (numbers are at most 32 bits); a result beyond it is an error, so no
// later use of a value can overflow.
constexpr int64_t kMaxExprValue = 0xFFFFFFFFLL;

// The result of evaluating an expression in one pass.
struct Value {
    int64_t v = 0;
    bool known = true; // false: a symbol is not (yet) defined
    std::string error; // set when the expression itself is wrong
};

// ---------------------------------------------------------------- operands

enum class OpKind : uint8_t {
    A,
    Ab,
    C,
    Dptr,
    AtDptr,  // @DPTR
    AtADptr, // @A+DPTR
    AtAPc,   // @A+PC
    AtR,     // @R0, @R1 (reg)
    Reg,     // R0..R7 (reg)
    Imm,     // #expr
    Notbit,  // /expr
    Expr,    // expr: direct, bit or code address
};

struct Operand {
    OpKind kind = OpKind::Expr;
    uint8_t reg = 0;
    int32_t expr = -1;
};

// -------------------------------------------------------------- statements

enum class Seg : uint8_t { Code, Data, Idata, Bit, Xdata };
constexpr int kSegCount = 5;

enum class StmtKind : uint8_t {
    Empty,   // blank, comment or label only
    Instr,   // an instruction
    Org,     // ORG expr
    Seg,     // CSEG/DSEG/... [AT expr]
    Define,  // name EQU/SET/DATA/IDATA/XDATA/BIT/CODE expr
    Ds,      // DS expr
    Dbit,    // DBIT expr
    Db,      // DB items
    Dw,      // DW items
    Using,   // USING expr
    End,     // END
    Include, // $INCLUDE(file), already expanded after this statement
};

struct DataItem {
    int32_t expr = -1; // -1: text item
    std::string text;  // bytes of a quoted text
};

struct Stmt {
    uint16_t file = 0;
    int line = 0;
    std::string_view text; // the source line, without its end of line
    uint8_t depth = 0;     // include depth, 0 for the main file
    StmtKind kind = StmtKind::Empty;
    int32_t label = -1; // symbol of a "name:" label
    int32_t name = -1;  // symbol defined by ST_DEFINE
    SymKind defKind = SymKind::None;
    Seg seg = Seg::Code;    // ST_SEG
    uint8_t mnemonic = 0;   // ST_INSTR: index into the mnemonic table
    uint16_t formIndex = 0; // ST_INSTR: the matched row of the opcode table
    uint8_t form = 0;       // generic jmp/call: 0 sjmp, 1 ajmp/acall, 2 ljmp/lcall
    uint8_t nops = 0;
    std::array<Operand, 3> ops{};
    int32_t expr = -1;  // ORG, SEG AT, DEFINE, DS, DBIT, USING
    uint32_t items = 0; // DB/DW: first item in Program::items
    uint32_t nitems = 0;
    bool bad = false; // the line did not parse; it takes no room
};

// ------------------------------------------------------------- diagnostics

enum class Severity : uint8_t { Warning, Error };

struct Diagnostic {
    Severity severity = Severity::Error;
    int stmt = -1; // -1: not tied to a line
    std::string file;
    int line = 0;
    std::string text;
};

// Per statement, what the final pass placed: address, bytes, shown value.
struct Placed {
    int64_t address = -1; // location counter at the start of the line
    bool hasAddress = false;
    uint32_t bytes = 0; // first byte in Program::code
    uint32_t nbytes = 0;
    bool hasValue = false; // EQU/SET/DATA/...: the value defined
    int64_t value = 0;
};

// ------------------------------------------------------------------ program

using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

struct Options {
    std::vector<std::string> includeDirs; // searched after the including file's folder
    std::string libDir;                   // searched last
    FileReader reader;                    // empty: read from disk
};

// Room a DS or DBIT statement reserved in a data segment (bits for BSEG).
struct Reservation {
    Seg seg = Seg::Data;
    int64_t address = 0;
    int64_t size = 0;
};

struct Program {
    Options options;
    std::vector<std::string> fileNames;
    std::vector<std::unique_ptr<std::string>> fileTexts;
    std::vector<Stmt> stmts;
    std::vector<ExprNode> nodes;
    std::vector<DataItem> items;
    std::vector<Symbol> symbols;
    std::unordered_map<std::string, int32_t> symbolIndex;
    std::vector<Diagnostic> diags;
    std::vector<Placed> placed;
    std::vector<uint8_t> code;          // bytes of all statements, in order
    std::array<int16_t, 65536> image{}; // -1 = empty, else the byte
    std::vector<Reservation> reserved;  // final pass: every DS and DBIT with room
    uint8_t banks = 1;                  // final pass: register banks named by USING (bit n: bank n)
    bool sawEnd = false;
    int errors = 0;
    int warnings = 0;
    int passes = 0;
};

// ---------------------------------------------------------------- operations

// assemble.cpp: the whole job on one main file.
std::unique_ptr<Program> assembleFile(const std::string& path, Options options);

// symbols.cpp
int32_t findSymbol(Program& p, std::string_view name); // interns the name
void addPredefined(Program& p);
std::string_view kindName(SymKind k);
bool isReservedWord(std::string_view upperName);

// source.cpp: reads the main file and its includes into statements.
// False, with the reason in why, when the main file cannot be read.
bool loadSource(Program& p, const std::string& path, std::string& why);
void report(Program& p, Severity s, int stmt, std::string text);

// parse.cpp: one source line into a statement (operands, expressions).
void parseLine(Program& p, Stmt& st, std::string& includeName);

// expr.cpp
struct PassState;
Value evalExpr(Program& p, const PassState& ps, int32_t expr);

// opcodes.cpp
int findMnemonic(std::string_view upperName); // -1 if not a mnemonic
// Picks the opcode-table row for the operands (sets formIndex and, for the
// generic jmp and call, the first form to try); false with an error text.
bool matchInstr(Stmt& st, std::string& error);
bool isGenericJump(const Stmt& st);
int instrSize(const Stmt& st);
// Generic jmp/call in a layout pass: grows st.form until the jump reaches
// its target at pc (nothing happens while the target is unknown).  Returns
// true when the form changed.
bool relaxJump(Program& p, const PassState& ps, Stmt& st, int64_t pc);
// Final pass: appends the instruction's bytes; false with an error text.
bool encodeInstr(Program& p, const PassState& ps, const Stmt& st, int64_t pc, std::vector<uint8_t>& out,
                 std::string& error);

// passes.cpp
struct PassState {
    int pass = 0;                         // 1, 2, ...: symbols remember the pass that defined them
    bool final = false;                   // the emitting pass, which also reports errors
    Seg seg = Seg::Code;                  // the current segment
    std::array<int64_t, kSegCount> loc{}; // location counter of each segment
    int64_t here = 0;                     // $ for the statement being handled
    bool changed = false;                 // something moved: another layout pass is needed
};
void layoutAndEmit(Program& p);

// usage.cpp: what the assembled program takes of each memory, and how
// deep its stack can grow, as far as its calls can be followed.
struct MemoryUsage {
    int64_t codeBytes = 0;
    int64_t dataBytes = 0, idataBytes = 0, bits = 0, xdataBytes = 0;
    int idataTop = -1;                // highest idata byte, -1: none
    std::array<bool, 256> iramUsed{}; // register banks, bit bytes, data and idata
    int stackStart = 8;               // first byte the stack takes (initial SP + 1)
    int mainNeed = 0;                 // bytes the reset path's deepest call chain pushes
    int interruptNeed = 0;            // bytes the deepest interrupt routine adds on top
    bool unbounded = false;           // a call chain loops (recursion)
    bool indirect = false;            // jumps through @A+DPTR were not followed
};
MemoryUsage measureMemory(const Program& p);
// Free bytes for the stack from stackStart up to the first byte in use,
// in an internal RAM of `iramSize` bytes.
int stackRoom(const MemoryUsage& u, int iramSize);
// The summary lines (each ending in a newline), warnings last.
std::string formatMemorySummary(const MemoryUsage& u);

// output.cpp
std::string formatHex(const Program& p);
std::string formatListing(const Program& p, std::string_view title);

// lexer.cpp: splits a line; false with a message in error.
bool lexLine(std::string_view line, std::vector<Token>& out, std::string& error);
bool isPunct(const Token& t, std::string_view punct);

// text.cpp: helpers on texts.
std::string upper(std::string_view s);
bool iequals(std::string_view s, std::string_view upperWord);
std::string_view trim(std::string_view s);
std::string hexWord(int64_t v); // four hexadecimal digits, "0123"

} // namespace vantor::as
