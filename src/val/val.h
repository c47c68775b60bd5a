// Operand values: the `value` record that code generation passes around
// (a variable, a constant, a text, a fixed machine register or a
// temporary), the fifteen fixed register values, the temporaries R2 to R7
// with the saved-register list, and initializer-list elements.
//
// Layers: val sits on symt and sees two headers above it.  Folding takes
// its operators as the scanner's token numbers (front/tokens.h).  Copying
// an initializer copies the trees it holds, and a temporary that cannot
// be had makes code generation push a live one or stop: those few
// operations of expr are declared in expr/upcalls.h.
#pragma once

#include <string>
#include <string_view>

#include "symt/pool.h"

namespace vantor {

struct link;
struct symbol;
struct expr;

// Value flags (value::flags).
constexpr int islval = 0x01;      // designates assignable storage
constexpr int isliteral = 0x02;   // a constant or already loaded: never loaded again
constexpr int istmp = 0x04;       // a register in use as a temporary
constexpr int isreg = 0x08;       // a fixed machine register, never pooled
constexpr int isfresh = 0x10;     // just handed out by newTemp
constexpr int isassigned = 0x20;  // set by assignment, cleared on release
constexpr int iskept = 0x40;      // belongs to a register variable
constexpr int isderef = 0x80;     // operand reached through a pointer
constexpr int isgenderef = 0x100; // operand reached through a generic pointer
constexpr int issaved = 0x200;    // on the saved-register list
constexpr int isspilled = 0x400;  // pushed by spillTemps
constexpr int istext = 0x800;     // made from plain text by textValue
constexpr int nocopy = 0x1000;    // the optimiser must not track a copy

// Operand texts grow with nested "(%s + %d)" offsets, so the field is
// sized well beyond the longest name plus a few members.
inline constexpr int kValueNameSize = 256;

struct value {
    char name[kValueNameSize];  // operand text
    char dirname[5];            // register as a direct address ("_ACC")
    char altname[6];            // register where a bank register can't be a source
    link* type;                 // private copy of the C type
    link* etype;                // specifier of type
    symbol* sym;                // the symbol it stands for (not owned)
    value* next;                // next byte register, parameter or argument
    value* spillof;             // on a spill copy: the register copied
    value* copyof;              // on a register: what it currently duplicates
    value* partner;             // on R0: the operand @R0
    int usecount;               // on R2..R7: the lease of its value (0: unused since clearRegUse)
    int flags;                  // value flags above
};

// The common changes of a value's flags.
// A result is a value, not an object: not assignable, never loaded again.
inline void markComputed(value* v) { v->flags = (v->flags & ~islval) | isliteral; }
// An object: assignable, and read where it lies.
inline void markObject(value* v) { v->flags = (v->flags | islval) & ~isliteral; }
// Neither assignable nor final: a value that is still read where it lies.
inline void markPlainValue(value* v) { v->flags &= ~(islval | isliteral); }
// The optimiser keeps no copy of it (it is read again later).
inline void markNoCopy(value* v) { v->flags |= nocopy; }

// Initializer kinds.
constexpr int INIT_NODE = 0;   // one expression
constexpr int INIT_DEEP = 1;   // a braced list

struct initList {
    int ikind;              // INIT_NODE or INIT_DEEP
    int lineno;             // source line when made
    union {
        expr* node;         // INIT_NODE: the expression tree
        initList* deep;     // INIT_DEEP: the first element of the inner list
    } init;
    initList* next;         // next element of the same list
};

inline constexpr int kValuePoolSize = 10240;
inline constexpr int kInitListPoolSize = 5120;

extern Pool<value, kValuePoolSize> valuePool;
extern Pool<initList, kInitListPoolSize> initListPool;

// The fixed machine registers, made once at start-up.
extern value* regR2;
extern value* regR3;
extern value* regR4;
extern value* regR5;
extern value* regR6;
extern value* regR7;
extern value* regA;
extern value* regB;
extern value* regDPTR;
extern value* regDPH;
extern value* regDPL;
extern value* regR0;
extern value* regR1;
extern value* regAtR0;
extern value* regC;
// R2 to R7 in order: the temporaries.
inline constexpr int kTempCount = 6;
extern value* tempRegs[kTempCount];

// Creates the value and initList pools and the fixed registers.
void initValues();

value* newValue();
// Releases a list through `next`, leaving register-variable registers
// alone and handing machine registers to freeRegister.
value* freeValueList(value* v);
initList* newInitList(int kind, void* payload);

// Temporaries.
// The lowest free register of R2 to R7, marked in use.  When all six are
// busy, live temporaries are pushed (spillTemps); when nothing can be
// pushed, message 10 ends the compilation with status -1.
value* newTemp();
// How many of R2 to R7 are in use (temporaries and register variables).
int busyTempCount();
void freeRegister(value* v);
// Every handout of a register gets a lease number that no other handout
// since clearRegUse has, whichever register it was: a value popped back
// into another register keeps its lease, so a register's own count would
// repeat another value's.
int nextLease();
void clearRegUse();
int countRegUse();

// The saved-register list: live temporaries, oldest first.
void markSaved(value* v);
void pushSaved(value* v);
// Puts v at the front: as the oldest entry.
void pushSavedFront(value* v);
value* popSaved();
void removeSaved(value* v);
void clearSaved();
bool savedListEmpty();

// ---- Constructors (values.cpp) ----

// A new value standing for the symbol (a copy of its type; an address
// constant for arrays, functions and literals, else storage).  None for
// none.
value* symbolValue(symbol* s);
// A new value whose name is the text (cut to the field), with istext.
value* textValue(std::string_view text);
// A new value with the same name, type (copied) and symbol (copied).
value* copyValue(const value* v);
// The same values with their `next` links reversed; the old last value is
// returned.
value* reverseValueList(value* v);
// As reverseValueList, the type and etype moving to the new first value.
value* reverseWithType(value* v);

// ---- Constants and folding (constants.cpp, fold.cpp) ----

// Literals; the scanner calls these for its CONSTANT and STRING_LITERAL
// tokens.  `charConstant` and `stringConstant` take the quotes too.
value* intConstant(std::string_view text);
value* charConstant(std::string_view text);
value* stringConstant(std::string_view text);
// The value of a hexadecimal (so also decimal or octal) digit, or 99 for
// any other character, so that `digitValue(c) < base` tests a digit.
constexpr int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// The bytes a literal's text stands for, its escape sequences decoded.
std::string decodeText(std::string_view text);
// The bytes as a literal's text again, every escape complete in itself
// (three octal digits), so that texts can be joined.
std::string encodeText(std::string_view bytes);
// Two adjacent string literals joined; a and b are released.
value* concatStrings(value* a, value* b);
// The integer of a literal; message 3 and 0 for anything else.
int constValue(const value* v);
// In place: negation, bitwise complement, logical not (0/1).
value* negConst(value* v);
value* complConst(value* v);
value* notConst(value* v);
// The closing specifier of a value's type: its etype, else the end of
// its chain; none for no value.
link* specOf(value* v);
const link* specOf(const value* v);

// Which way a shift moves the bits.
enum class Shift { Right, Left };

// New literals from two literals, which are released.  Division,
// remainder and the relations are signed unless an operand is unsigned;
// a division or remainder by 0 gives 0 with message 82 naming the
// expression ("7/0", "7%0").
value* foldMul(value* a, value* b);
value* foldDiv(value* a, value* b);
value* foldMod(value* a, value* b);
value* foldAdd(value* a, value* b);
value* foldSub(value* a, value* b);
value* foldShift(value* a, value* b, Shift direction);
value* foldCompare(value* a, value* b, int op);
value* foldBitwise(value* a, value* b, int op);
value* foldLogical(value* a, value* b, int op);

// ---- Initializer lists (init.cpp) ----

initList* copyInitList(const initList* l);
initList* reverseInitList(initList* l);
// The tree of the first expression (its value: initValue and
// initExprValue in expr/expr.h).
expr* initFirstExpr(initList* l);

} // namespace vantor
