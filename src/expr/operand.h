// Questions the operator handlers ask about their operands.
#pragma once

#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

struct expr;

// A literal: its number is the specifier's v_int.
inline bool isConstant(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && spec->lclass == SPECIFIER && spec->sclass == SC_LITERAL;
}

inline bool typeIsSpecifier(const value* v)
{
    return v != nullptr && v->type != nullptr && v->type->lclass == SPECIFIER;
}

inline bool typeStartsWith(const value* v, int kind)
{
    return v != nullptr && v->type != nullptr && v->type->lclass == DECLARATOR && v->type->dcltype == kind;
}

inline bool typeIsPointer(const value* v)
{
    return v != nullptr && v->type != nullptr && v->type->lclass == DECLARATOR
           && v->type->dcltype <= DCL_GPOINTER;
}

inline bool typeIsStruct(const value* v)
{
    return typeIsSpecifier(v) && v->type->noun == NOUN_STRUCT;
}

// int, char, bit or sbit.
inline bool isArithmetic(const value* v)
{
    if (!typeIsSpecifier(v))
        return false;
    const int noun = v->type->noun;
    return noun == NOUN_INT || noun == NOUN_CHAR || noun == NOUN_BIT || noun == NOUN_SBIT;
}

// A variable in directly addressable data, used through its own name.
// Bits and sbits are not: their address is a bit number, not a byte, so
// they are always read (through the carry into a byte of 0 or 1).
inline bool isDirect(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && spec->map != nullptr && (spec->map->flags & direct) != 0
           && (spec->map->flags & bitsp) == 0 && (v->flags & (isreg | isgenderef)) == 0;
}

// A direct variable whose bytes are its value, so that an operator can
// name them: not a bit-field, whose byte holds other fields too (it is
// read, shifted and masked first).
inline bool isDirectValue(const value* v)
{
    const link* spec = specOf(v);
    return isDirect(v) && !(spec->lclass == SPECIFIER && spec->noun == NOUN_BIT);
}

// ---- Truth values (truth.cpp) ----

// A new label for a jump inside an expression: "<function>_labl_<n>", or
// for the statements "_<function>_labl_<n>", from one counter.
value* expressionLabel();
value* statementLabel();
// A bit variable or sbit in bit space (not a bit-field member, not a bit
// already read into a register).
bool isBitValue(const value* v);
// A bit read into a temporary holding 0 or 1, typed unsigned char.
value* bitAsByte(value* v);
// The operand as a test or comparison reads it: an array as the address
// of its element 0, a bit as a byte, anything not directly addressable
// loaded.
value* readyOperand(value* v);
// Bytes that decide whether a value is non-zero (a generic pointer's
// address bytes only), and the test itself: A is zero exactly when the
// value is.
int testedBytes(const value* v);
void byteTest(value* v);

// While it lives, the saved-register list is set aside: code that runs on
// one path only (a branch of ?:, the right operand of && and ||) must not
// push a live temporary that the other path would not push, so it finds
// nothing to push (running out is then message 10, never a push on one
// path only).  Every live temporary that could be pushed is pushed before
// the construct, on all paths: a branch may need all six registers (an
// element through a generic pointer by a scaled index takes five).
class SavedListAside {
public:
    SavedListAside();
    ~SavedListAside();
    SavedListAside(const SavedListAside&) = delete;
    SavedListAside& operator=(const SavedListAside&) = delete;

private:
    static constexpr int kCapacity = 16;
    static constexpr int kRoomInside = 6;
    value* held_[kCapacity];
    int count_ = 0;
};

// A tree whose value is known without code: literals, enumeration
// constants and the operators that fold them.
bool isConstantTree(const expr* n);

// What a conditional jump turned out to be: a condition known at compile
// time jumps always or never.
enum class Jump { Never, Always, Maybe };
// Generates the condition and jumps to the label `target` when its truth
// is `when`, else falls through.  && and || are evaluated as C says: the
// right operand only when the left one does not decide, a deciding operand
// jumping straight to its target; ! only swaps the targets.  `near`, when
// given, names the label placed after the long jump of a plain test.
Jump branchOn(expr* cond, const char* target, bool when, value* near = nullptr);
// The same for a value already generated (released here).
Jump branchOnValue(value* v, const char* target, bool when, value* near = nullptr);
// The same for a comparison of two generated operands: the cjne chain's
// carry or its equal fall-through decides the jump, with no 0 or 1 made.
Jump compareAndJump(value* left, value* right, int kind, const char* target, bool when, value* near);

// Gives up an operator whose code is not built yet: reports the piece,
// releases `drop` and returns `keep`.
value* handlerNotBuilt(const char* handler, value* keep, value* drop);

} // namespace vantor
