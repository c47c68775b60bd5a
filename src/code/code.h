// The instruction back end: the opcode table, the chain of pending
// instructions, the optimiser and the printer of instruction lines.
#pragma once

#include "symt/pool.h"

namespace vantor {

struct value;

// One row of the opcode table.
struct opRow {
    int code;              // the opcode number, equal to its index
    const char* mnemonic;  // none for rows that print no mnemonic
    int flags;             // operand count, class, optimiser bits, print modes
};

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

// Creates the instruction pool.
void initCode();

} // namespace vantor
