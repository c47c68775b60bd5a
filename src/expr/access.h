// Operand access: turning any value into operands an 8051 instruction can
// name (a literal byte, a direct-data byte, a temporary register), loading
// variables of every memory space and objects reached through pointers into
// temporaries, promoting chars and bit-fields to ints, computing addresses,
// storing back through a pointer, moving the stack pointer, and pushing
// live temporaries when the allocator runs out (and popping them back).
//
// Loads consume their argument: it is released and a new chain of
// temporaries is returned (byte 0 first), typed with a copy of the
// argument's type, marked `isliteral` (already loaded) and not `islval`.
// `prepareOperand` and `makePointer` are declared with the generation walk
// in expr.h.
#pragma once

#include "expr/expr.h"

namespace vantor {

struct value;
struct link;
struct memmap;

// Byte i of any value as an instruction operand: "#0" past the end of a
// variable, the literal's byte, "name" / "name+i" of direct data, or the
// i-th register of a chain.
value* operandByte(value* v, int i);

// Pointer-typed operands and literal pointers; InRegisters::Always loads
// a direct pointer variable too.
value* loadOperand(value* v, InRegisters into);
// A function used as a value: its code address in two registers, typed
// as a code pointer to the function.
value* functionAddress(value* v);
// A char or bit-field ready operand extended to int.
value* promoteOperand(value* v);

// The cases of prepareOperand.
value* loadLiteral(value* v);
value* loadDirect(value* v);
value* loadNear(value* v);
value* loadFar(value* v);
value* loadStacked(value* v);
value* loadBit(value* v);
value* loadThroughPointer(value* v);
value* loadGeneric(value* v);
// The object that the pointer in v's registers (isderef or isgenderef)
// points to, read into new temporaries: v keeps its registers and marks,
// so that the object can be stored through them again.
value* readPointed(value* v);

// Where the bytes of an object are read or written, one at a time
// through A: a variable of direct data by its name, or the address in a
// pointer register.  The way in chooses the instruction: mov through R0
// (internal data), movx through R0 (the paged external stack, its page
// in P2), movx through DPTR (external data), movc through A+DPTR (code,
// read only).  step() moves on to the next byte.
class Address {
public:
    // How an object of memory space `mapBits` is reached once its address
    // is in a register: DPTR for a 16-bit space, R0 for the others.
    static Address inSpace(int mapBits);
    static Address throughR0(bool movx);
    static Address throughDPTR(bool code);
    static Address named(const char* name);

    // A = the byte (movc clears A first: it is the index).
    void read() const;
    // The same, with A cleared first whatever the space.
    void readCleared() const;
    // The byte = A.
    void write() const;
    void step();

private:
    enum class Via { Name, R0, PagedR0, DPTR, CodeDPTR };
    Address(Via via, const char* name) : via_(via), name_(name) {}
    int moveCode() const;
    value* operand() const;

    Via via_;
    const char* name_;
    int byte_ = 0;
};

// The byte loop shared by the loads: the bytes of v read through `at`.
value* loadIndirect(Address at, value* v);

// The address of v, an automatic on the stack, into `into`: its offset
// from the frame register R1, through A.
void stackAddress(const value* v, value* into);

// Stores v through the address in R0 (8-bit and paged spaces) or DPTR
// (16-bit spaces); storeDirect stores it into the direct variable `name`.
// The destination is v's own specifier.
void storeIndirect(value* v);
void storeDirect(value* v, const char* name);

// Moves the stack pointer (the external one with the external stack) by
// n bytes; more than 256 gives message 22 and nothing.
void adjustSP(int n);

// spillTemps, which newTemp calls too, is declared in expr/upcalls.h.
// Pops a spilled value back into temporaries.
value* unspill(value* v);
// The lease of a value about to be kept in reach while other code is
// generated: the lease its first register was handed out with.  The
// register may be pushed and handed out again meanwhile; `reclaim` pops
// the value back if it was pushed (the entry with that lease), and
// otherwise returns it as it is.
int leaseOf(const value* v);
value* reclaim(value* v, int lease);
// A call's registers pushed before its arguments are generated and
// popped after it returns (see call_saves.cpp): while the arguments are
// generated, spillTemps sets a waiting value that lies only in them aside
// instead of pushing it (setAsideForCall, true when it did), and
// endCallSaves, after the pops, gives it its registers back.  The values
// `args` passes as they are stay where they are.
void beginCallSaves(value* const* saved, int count, const expr* args);
bool setAsideForCall(value* v);
void endCallSaves();
// Entries on the spill stack (0 between statements in correct code).
int spillDepth();
// Forgets the spill stack and the calls' set-aside values.
void resetSpillStack();
void resetCallSaves();

// ---- Helpers shared by the access files ----

// A text operand made with a printf-style format (released with its
// instruction).
value* textf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "#0%02XH" of the low 8 bits of `n`.
value* byteText(int n);
// "_SPX" with the external stack, else "_SP " (with its blank).
value* stackPointerText();
// The map of the value's specifier, or none; its flags, or 0.
memmap* mapOf(const value* v);
int mapFlags(const value* v);
// Size in bytes of the value's type.
int valueSize(const value* v);
// The temporaries of a load: a new chain of `bytes` registers (at least
// one), byte 0 first, typed with a copy of `type`.
value* takeTemps(int bytes, const link* type);

} // namespace vantor
