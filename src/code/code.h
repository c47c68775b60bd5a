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

// One row of the opcode table.
struct opRow {
    int code;              // the opcode number, equal to its index
    const char* mnemonic;  // none for rows that print no mnemonic
    int flags;             // operand count, class, optimiser bits, print modes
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

// Flag word of a row:
//   bits 0-1   operand count (0 to 3)
//   bits 2-4   class (below)
//   bit 5      may be the earlier instruction of a rewrite
//   bit 6      may be the later instruction; its second operand may be
//              replaced by the source of its last write
//   bits 7-8   print mode of the first operand
//   bits 9-10  print mode of the second operand
//   bit 11     "," after the first operand
// Print modes: 0 name; 1 altname, else dirname, else name; 2 dirname,
// else name; 3 nothing.  A third operand always prints as its name.
// anl, orl and xrl print both operands in mode 1: the accumulator as A
// (the 8051 has "anl A,src" and "anl dir,A", but no "anl dir,dir") and
// a bank register by its direct address.
inline constexpr opRow opcodeTable[kOpcodeCount] = {
    {OP_ACALL, "acall", 0x611},
    {OP_ADD, "add", 0xC42},
    {OP_ADDC, "addc", 0xC42},
    {OP_AJMP, "ajmp", 0x611},
    {OP_ANL, "anl", 0xAE2},
    {OP_CJNE, "cjne", 0xC13},
    {OP_CLR, "clr", 0x601},
    {OP_CPL, "cpl", 0x621},
    {OP_DA, "da", 0x601},
    {OP_DEC, "dec", 0x601},
    {OP_DIV, "div", 0x00A},
    {OP_DJNZ, "djnz", 0x912},
    {OP_INC, "inc", 0x701},
    {OP_JB, "jb", 0x812},
    {OP_JBC, "jbc", 0x812},
    {OP_JC, "jc", 0x611},
    {OP_JMP, "jmp", 0x611},
    {OP_JNB, "jnb", 0x812},
    {OP_JNC, "jnc", 0x611},
    {OP_JNZ, "jnz", 0x611},
    {OP_JZ, "jz", 0x011},
    {OP_LCALL, "lcall", 0x611},
    {OP_LJMP, "ljmp", 0x611},
    {OP_MOV, "mov", 0xCE2},
    {OP_MOVBIT, "mov", 0xC82},
    {OP_MOVC, "movc", 0x802},
    {OP_MOVX, "movx", 0x802},
    {OP_MUL, "mul", 0x00A},
    {OP_FLUSH, "nop", 0x780},
    {OP_ORL, "orl", 0xAE2},
    {OP_POP, "pop", 0x721},
    {OP_PUSH, "push", 0x721},
    {OP_RET, "ret", 0x790},
    {OP_RETI, "reti", 0x790},
    {OP_RL, "rl", 0x601},
    {OP_RLC, "rlc", 0x601},
    {OP_RR, "rr", 0x601},
    {OP_RRC, "rrc", 0x601},
    {OP_SETB, "setb", 0x601},
    {OP_SJMP, "sjmp", 0x611},
    {OP_SUBB, "subb", 0xC42},
    {OP_SWAP, "swap", 0xE01},
    {OP_XCH, "xch", 0xC4A},
    {OP_XCHD, "xchd", 0xC0A},
    {OP_XRL, "xrl", 0xAEA},
    {OP_TEXT, nullptr, 0x60D},
    {OP_LABEL, nullptr, 0x611},
    {OP_USING, "using", 0x611},
    {OP_OPTIMISE, nullptr, 0x780},
};

// Row classes.
constexpr int CLASS_DATA = 0;       // plain data instruction, destination tracked
constexpr int CLASS_UNTRACKED = 2;  // div, mul, xch, xchd, xrl
constexpr int CLASS_TEXT = 3;       // raw text line
constexpr int CLASS_END = 4;        // ends the pending list

constexpr int operandCount(const opRow& row) { return row.flags & 0x3; }
constexpr int rowClass(const opRow& row) { return (row.flags >> 2) & 0x7; }
constexpr bool mayBeEarlier(const opRow& row) { return (row.flags & 0x20) != 0; }
constexpr bool mayBeLater(const opRow& row) { return (row.flags & 0x40) != 0; }
constexpr int firstMode(const opRow& row) { return (row.flags >> 7) & 0x3; }
constexpr int secondMode(const opRow& row) { return (row.flags >> 9) & 0x3; }
constexpr bool commaAfterFirst(const opRow& row) { return (row.flags & 0x800) != 0; }

// One pending instruction.
struct opchain {
    const opRow* row;   // the instruction
    value* op1;         // first operand
    value* op2;         // second operand
    value* op3;         // third operand (cjne only)
    int line;           // source line when emitted
    int deleted;        // not printed, operands not released
    opchain* prev;      // previous pending instruction
    opchain* next;      // next pending instruction
};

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
