// Operand values: the `value` record that code generation passes around
// (a variable, a constant, a text, a fixed machine register or a
// temporary), the fifteen fixed register values, the temporaries R2 to R7
// with the saved-register list, and initializer-list elements.
#pragma once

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
    int usecount;               // on R2..R7: times handed out since clearRegUse
    int flags;                  // value flags above
};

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
void freeRegister(value* v);
void clearRegUse();
int countRegUse();

// The saved-register list: live temporaries, oldest first.
void markSaved(value* v);
void pushSaved(value* v);
value* popSaved();
void removeSaved(value* v);
void clearSaved();
bool savedListEmpty();

} // namespace vantor
