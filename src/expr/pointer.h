// Helpers of the address operators ('&', '*', '[', '.', '->', ++ and --):
// a pointer's value in registers of its own, the object a pointer
// designates, and constant offsets added to an address.
#pragma once

#include "expr/expr.h"

namespace vantor {

struct value;
struct link;

// The pointer's value in fresh temporaries the caller may change: a
// pointer in direct data or in a register variable is copied byte by
// byte, any other is loaded (from memory, or through the pointer that
// reaches it).  The type is kept.
value* pointerValue(value* p);

// Retypes `v` (whose registers hold a pointer of the declarator kind
// `kind`) as the object it points to, of type `target`: the object's
// space follows the pointer kind (a generic pointer keeps the target's
// own map and marks the value for the generic routines).  `v` gets
// `isderef`; its flags islval / isliteral are left to the caller.
void designate(value* v, int kind, const link* target);

// Adds a constant to the address held in the value's registers (the low
// two bytes; a one-byte address only in its byte) with the carry chain.
void addToAddress(value* v, int offset);

// The object `v` names is moved by `offset` bytes: a fixed address gets
// the offset in its name, a stacked object in its stack offset, an
// address in registers by addition.  `size` is the size of the new
// object (for the stack offset, which points past its last byte), and
// `oldSize` the size of the object `v` names now.
void moveObject(value* v, int offset, int oldSize, int size);

// Code that reads a register more than once after writing it, which the
// optimiser's forwarding (one read per write) would break: what is
// pending before it is optimised and printed, and the code itself is
// printed as it was generated.
void beginExactCode();
void endExactCode();

// True for a value that lives on the internal or the external stack.
bool isStacked(const value* v);

// The memory-type byte of a generic pointer made from a pointer of
// declarator kind `kind`: 0 internal data (a one-byte pointer always
// points there, wherever the pointer itself lives), 1 external data,
// 2 code.  The address of an object on the paged external stack gets
// kPagedMemoryType (read through R0 with the page in P2) from '&'.
int genericMemoryType(int kind);
inline constexpr int kPagedMemoryType = 4;

} // namespace vantor
