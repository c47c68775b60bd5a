// The instruction back end: the opcode table, the chain of pending
// instructions, the optimiser and the printer of instruction lines.
//
// Code generation hands every instruction to `emit`, which appends it to
// the pending list.  The list is a straight run of code: at every jump,
// call, return, label or "using" (class 4) it is optimised, printed into
// the code output and its records go back to the pool.  Operands are held
// by reference until then; operands made from text (`istext`) are given
// back with their instruction.
#pragma once

#include <cstdio>

#include "symt/pool.h"

namespace vantor {

struct value;

// Row classes.
constexpr int CLASS_DATA = 0;       // plain data instruction, destination tracked
constexpr int CLASS_UNTRACKED = 2;  // div, mul, xch, xchd, xrl
constexpr int CLASS_TEXT = 3;       // raw text line
constexpr int CLASS_END = 4;        // ends the pending list

// How an operand prints.  A third operand always prints as its name.
constexpr int PRINT_NAME = 0;       // its name
constexpr int PRINT_ALT = 1;        // altname, else dirname, else name
constexpr int PRINT_DIRECT = 2;     // dirname, else name
constexpr int PRINT_NOTHING = 3;    // nothing

// One row of the opcode table.
struct opRow {
    int code = 0;                     // the opcode number, equal to its index
    const char* mnemonic = nullptr;   // none for rows that print no mnemonic
    int operands = 0;                 // operand count (0 to 3)
    int opClass = CLASS_DATA;         // CLASS_...
    bool earlier = false;             // may be the earlier instruction of a rewrite
    bool later = false;               // may be the later instruction; its second operand
                                      // may be replaced by the source of its last write
    int mode1 = PRINT_NAME;           // print mode of the first operand
    int mode2 = PRINT_NAME;           // print mode of the second operand
    bool comma = false;               // "," after the first operand
};

// Opcode numbers: the index of each row of opcodeTable.
constexpr int OP_ACALL = 0;
constexpr int OP_ADD = 1;
constexpr int OP_ADDC = 2;
constexpr int OP_AJMP = 3;
constexpr int OP_ANL = 4;
constexpr int OP_CJNE = 5;
constexpr int OP_CLR = 6;
constexpr int OP_CPL = 7;
constexpr int OP_DA = 8;
constexpr int OP_DEC = 9;
constexpr int OP_DIV = 10;
constexpr int OP_DJNZ = 11;
constexpr int OP_INC = 12;
constexpr int OP_JB = 13;
constexpr int OP_JBC = 14;
constexpr int OP_JC = 15;
constexpr int OP_JMP = 16;
constexpr int OP_JNB = 17;
constexpr int OP_JNC = 18;
constexpr int OP_JNZ = 19;
constexpr int OP_JZ = 20;
constexpr int OP_LCALL = 21;
constexpr int OP_LJMP = 22;
constexpr int OP_MOV = 23;       // byte move, the one the optimiser folds
constexpr int OP_MOVBIT = 24;    // move between C and a bit, never folded
constexpr int OP_MOVC = 25;
constexpr int OP_MOVX = 26;
constexpr int OP_MUL = 27;
constexpr int OP_FLUSH = 28;     // request: print and release, no optimising
constexpr int OP_ORL = 29;
constexpr int OP_POP = 30;
constexpr int OP_PUSH = 31;
constexpr int OP_RET = 32;
constexpr int OP_RETI = 33;
constexpr int OP_RL = 34;
constexpr int OP_RLC = 35;
constexpr int OP_RR = 36;
constexpr int OP_RRC = 37;
constexpr int OP_SETB = 38;
constexpr int OP_SJMP = 39;
constexpr int OP_SUBB = 40;
constexpr int OP_SWAP = 41;
constexpr int OP_XCH = 42;
constexpr int OP_XCHD = 43;
constexpr int OP_XRL = 44;
constexpr int OP_TEXT = 45;      // a raw text line
constexpr int OP_LABEL = 46;     // a label line, "text:"
constexpr int OP_USING = 47;
constexpr int OP_OPTIMISE = 48;  // request: optimise the pending list only

inline constexpr int kOpcodeCount = 49;

// anl, orl and xrl print both operands as PRINT_ALT: the accumulator as A
// (the 8051 has "anl A,src" and "anl dir,A", but no "anl dir,dir") and
// a bank register by its direct address.
// clang-format off
inline constexpr opRow opcodeTable[kOpcodeCount] = {
    {.code = OP_ACALL, .mnemonic = "acall", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_ADD, .mnemonic = "add", .operands = 2, .later = true, .mode2 = PRINT_DIRECT, .comma = true},
    {.code = OP_ADDC, .mnemonic = "addc", .operands = 2, .later = true, .mode2 = PRINT_DIRECT, .comma = true},
    {.code = OP_AJMP, .mnemonic = "ajmp", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_ANL, .mnemonic = "anl", .operands = 2, .earlier = true, .later = true, .mode1 = PRINT_ALT, .mode2 = PRINT_ALT, .comma = true},
    {.code = OP_CJNE, .mnemonic = "cjne", .operands = 3, .opClass = CLASS_END, .mode2 = PRINT_DIRECT, .comma = true},
    {.code = OP_CLR, .mnemonic = "clr", .operands = 1, .mode2 = PRINT_NOTHING},
    {.code = OP_CPL, .mnemonic = "cpl", .operands = 1, .earlier = true, .mode2 = PRINT_NOTHING},
    {.code = OP_DA, .mnemonic = "da", .operands = 1, .mode2 = PRINT_NOTHING},
    {.code = OP_DEC, .mnemonic = "dec", .operands = 1, .mode2 = PRINT_NOTHING},
    {.code = OP_DIV, .mnemonic = "div", .operands = 2, .opClass = CLASS_UNTRACKED},
    {.code = OP_DJNZ, .mnemonic = "djnz", .operands = 2, .opClass = CLASS_END, .mode1 = PRINT_DIRECT, .comma = true},
    {.code = OP_INC, .mnemonic = "inc", .operands = 1, .mode1 = PRINT_DIRECT, .mode2 = PRINT_NOTHING},
    {.code = OP_JB, .mnemonic = "jb", .operands = 2, .opClass = CLASS_END, .comma = true},
    {.code = OP_JBC, .mnemonic = "jbc", .operands = 2, .opClass = CLASS_END, .comma = true},
    {.code = OP_JC, .mnemonic = "jc", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_JMP, .mnemonic = "jmp", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_JNB, .mnemonic = "jnb", .operands = 2, .opClass = CLASS_END, .comma = true},
    {.code = OP_JNC, .mnemonic = "jnc", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_JNZ, .mnemonic = "jnz", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_JZ, .mnemonic = "jz", .operands = 1, .opClass = CLASS_END},
    {.code = OP_LCALL, .mnemonic = "lcall", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_LJMP, .mnemonic = "ljmp", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_MOV, .mnemonic = "mov", .operands = 2, .earlier = true, .later = true, .mode1 = PRINT_ALT, .mode2 = PRINT_DIRECT, .comma = true},
    {.code = OP_MOVBIT, .mnemonic = "mov", .operands = 2, .mode1 = PRINT_ALT, .mode2 = PRINT_DIRECT, .comma = true},
    {.code = OP_MOVC, .mnemonic = "movc", .operands = 2, .comma = true},
    {.code = OP_MOVX, .mnemonic = "movx", .operands = 2, .comma = true},
    {.code = OP_MUL, .mnemonic = "mul", .operands = 2, .opClass = CLASS_UNTRACKED},
    {.code = OP_FLUSH, .mnemonic = "nop", .operands = 0, .mode1 = PRINT_NOTHING, .mode2 = PRINT_NOTHING},
    {.code = OP_ORL, .mnemonic = "orl", .operands = 2, .earlier = true, .later = true, .mode1 = PRINT_ALT, .mode2 = PRINT_ALT, .comma = true},
    {.code = OP_POP, .mnemonic = "pop", .operands = 1, .earlier = true, .mode1 = PRINT_DIRECT, .mode2 = PRINT_NOTHING},
    {.code = OP_PUSH, .mnemonic = "push", .operands = 1, .earlier = true, .mode1 = PRINT_DIRECT, .mode2 = PRINT_NOTHING},
    {.code = OP_RET, .mnemonic = "ret", .operands = 0, .opClass = CLASS_END, .mode1 = PRINT_NOTHING, .mode2 = PRINT_NOTHING},
    {.code = OP_RETI, .mnemonic = "reti", .operands = 0, .opClass = CLASS_END, .mode1 = PRINT_NOTHING, .mode2 = PRINT_NOTHING},
    {.code = OP_RL, .mnemonic = "rl", .operands = 1, .mode2 = PRINT_NOTHING},
    {.code = OP_RLC, .mnemonic = "rlc", .operands = 1, .mode2 = PRINT_NOTHING},
    {.code = OP_RR, .mnemonic = "rr", .operands = 1, .mode2 = PRINT_NOTHING},
    {.code = OP_RRC, .mnemonic = "rrc", .operands = 1, .mode2 = PRINT_NOTHING},
    {.code = OP_SETB, .mnemonic = "setb", .operands = 1, .mode2 = PRINT_NOTHING},
    {.code = OP_SJMP, .mnemonic = "sjmp", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_SUBB, .mnemonic = "subb", .operands = 2, .later = true, .mode2 = PRINT_DIRECT, .comma = true},
    {.code = OP_SWAP, .mnemonic = "swap", .operands = 1, .mode2 = PRINT_NOTHING, .comma = true},
    {.code = OP_XCH, .mnemonic = "xch", .operands = 2, .opClass = CLASS_UNTRACKED, .later = true, .mode2 = PRINT_DIRECT, .comma = true},
    {.code = OP_XCHD, .mnemonic = "xchd", .operands = 2, .opClass = CLASS_UNTRACKED, .mode2 = PRINT_DIRECT, .comma = true},
    {.code = OP_XRL, .mnemonic = "xrl", .operands = 2, .opClass = CLASS_UNTRACKED, .earlier = true, .later = true, .mode1 = PRINT_ALT, .mode2 = PRINT_ALT, .comma = true},
    {.code = OP_TEXT, .operands = 1, .opClass = CLASS_TEXT, .mode2 = PRINT_NOTHING},
    {.code = OP_LABEL, .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_USING, .mnemonic = "using", .operands = 1, .opClass = CLASS_END, .mode2 = PRINT_NOTHING},
    {.code = OP_OPTIMISE, .operands = 0, .mode1 = PRINT_NOTHING, .mode2 = PRINT_NOTHING},
};
// clang-format on

constexpr int operandCount(const opRow& row) { return row.operands; }
constexpr int rowClass(const opRow& row) { return row.opClass; }
constexpr bool mayBeEarlier(const opRow& row) { return row.earlier; }
constexpr bool mayBeLater(const opRow& row) { return row.later; }
constexpr int firstMode(const opRow& row) { return row.mode1; }
constexpr int secondMode(const opRow& row) { return row.mode2; }
constexpr bool commaAfterFirst(const opRow& row) { return row.comma; }

// One pending instruction.
struct opchain {
    const opRow* row;   // the instruction
    value* op1;         // first operand
    value* op2;         // second operand
    value* op3;         // third operand (cjne only)
    int line;           // source line when emitted
    int deleted;        // not printed: kFolded or kThrownAway, else 0
    opchain* prev;      // previous pending instruction
    opchain* next;      // next pending instruction
};

// Values of `deleted`: folded into another record by the optimiser (its
// operands may be shared with that record), or emitted while suppressDepth
// was raised (code that is thrown away as a whole).
inline constexpr int kFolded = 1;
inline constexpr int kThrownAway = 2;

inline constexpr int kOpchainPoolSize = 256;
extern Pool<opchain, kOpchainPoolSize> opchainPool;

// Creates the instruction pool and empties the pending list.
void initCode();

// Appends one instruction; operands beyond the row's count must be none.
// OP_FLUSH prints and releases the pending list, OP_OPTIMISE optimises
// it; a class 4 row is appended and then the list is optimised, printed
// and released.  A list that would outgrow the pool is flushed early.
void emit(int code, value* op1 = nullptr, value* op2 = nullptr, value* op3 = nullptr);

// The stream instruction lines and source echo go to.  Until one is set,
// the text file of the code map; setting none returns to that default.
void setCodeOutput(std::FILE* out);
std::FILE* codeOutput();

// The pending list: empty between functions and after every flush.
bool pendingEmpty();
int pendingCount();

// Writes a pending list to the code output (nothing while suppressDepth
// is raised): the source echo at each change of line, then one line per
// record that is not deleted.
void printList(const opchain* first);

// The back-end optimiser: one forward pass over a pending list, folding a
// move through a temporary into one instruction.  Off with optNoOptimise.
void optimise(opchain* first);

// The text of an operand in one of the four print modes.
const char* operandText(const value* v, int mode);

} // namespace vantor
