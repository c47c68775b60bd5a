// Symbols and types: the `link` records of type chains, structure
// definitions and declared symbols, with their pools.  A type is a chain of
// links read from the declared name outwards: declarators (pointers,
// arrays, functions) followed by one specifier holding the basic type,
// storage class, memory map and attribute flags.
#pragma once

#include <string_view>

#include "symt/pool.h"

namespace vantor {

struct link;
struct structdef;
struct symbol;
struct value;
struct initList;
struct memmap;

// lclass
constexpr int DECLARATOR = 0;
constexpr int SPECIFIER = 1;

// Specifier nouns.
constexpr int NOUN_INT = 0;     // int, short, long
constexpr int NOUN_CHAR = 1;    // char, also the type of an sfr
constexpr int NOUN_VOID = 2;    // void
constexpr int NOUN_STRUCT = 3;  // struct or union, see v.v_struct
constexpr int NOUN_LABEL = 4;   // reserved
constexpr int NOUN_BIT = 5;     // bit variable and bit-field member
constexpr int NOUN_SBIT = 6;    // sbit

// Declarator kinds.
constexpr int DCL_POINTER = 0;   // 1-byte pointer into internal data
constexpr int DCL_FPOINTER = 1;  // 2-byte pointer into external data
constexpr int DCL_CPOINTER = 2;  // 2-byte pointer into code
constexpr int DCL_GPOINTER = 3;  // 3-byte generic pointer
constexpr int DCL_ARRAY = 4;     // array of nelem elements
constexpr int DCL_FUNCTION = 5;  // function; parameters in the symbol's args

// Storage classes.
constexpr int SC_DEFAULT = 0;
constexpr int SC_AUTO = 1;
constexpr int SC_REGISTER = 2;
constexpr int SC_TYPEDEF = 3;
constexpr int SC_CONST = 4;
constexpr int SC_VOLATILE = 5;
constexpr int SC_SFR = 6;
constexpr int SC_SBIT = 7;
constexpr int SC_CODE = 8;
constexpr int SC_XDATA = 9;
constexpr int SC_DATA = 10;
constexpr int SC_IDATA = 11;
constexpr int SC_LITERAL = 12;   // constants: nothing allocated

// Specifier flags (link::sflags).
constexpr int islong = 0x01;      // 4-byte int (declared objects lose it)
constexpr int isunsigned = 0x02;  // unsigned
constexpr int isstatic = 0x04;    // static storage
constexpr int isextern = 0x08;    // no storage allocated here
constexpr int isabs = 0x10;       // address holds an absolute address
constexpr int isreent = 0x20;     // automatics and parameters on a stack
constexpr int isintr = 0x40;      // interrupt routine, number in intno
constexpr int isusing = 0x80;     // register bank in bank
constexpr int islib = 0x100;      // "_lib", carried along only

// One element of a type chain.
struct link {
    int lclass;                               // SPECIFIER or DECLARATOR
    union { int noun; int dcltype; };         // basic type or declarator kind
    union { int sclass; int nelem; };         // storage class or array size
    memmap* map;                              // memory map of the object
    int sflags;                               // specifier flags above
    int intno;                                // interrupt number
    int bank;                                 // register bank of "using"
    int address;                              // absolute or sfr/sbit address
    int stkoff;                               // offset from the frame register
    int bitoff;                               // first bit of a bit-field
    int bitwidth;                             // width of a bit-field or bit
    union {
        int v_int;                            // value of a constant
        structdef* v_struct;                  // definition of a STRUCTURE
        char* v_text;                         // text of a string constant
    } v;
    link* next;                               // none after the specifier
};

inline constexpr int kNameSize = 33;    // C identifiers: 32 characters and nul
// Assembly names are made from two C names and a level ("_%s_%d_%s"), so
// the field holds the longest such text whole.
inline constexpr int kRnameSize = 80;

// A structure or union definition.
struct structdef {
    char tag[kNameSize];     // tag, or a generated name when anonymous
    unsigned char level;     // block level where the tag was first met
    symbol* fields;          // members in declaration order
    int size;                // size in bytes
};

// Symbol flags (symbol::flags).
constexpr int hasbody = 0x01;   // the function's body has been compiled
constexpr int ismember = 0x02;  // only a member name after "." or "->"
constexpr int inregs = 0x08;    // the variable lives in regs
constexpr int isinit = 0x10;    // the variable has been given a value
constexpr int isref = 0x20;     // the symbol has been referenced
constexpr int redecl = 0x40;    // an earlier declaration reused

// One declared name.
struct symbol {
    char name[kNameSize];      // C identifier
    char rname[kRnameSize];    // assembly name
    int level;                 // block level, 0 = file scope
    int flags;                 // symbol flags above
    int width;                 // bit-field width of a member, else 0
    int offset;                // byte offset of a member
    int lineno;                // source line of the declaration
    link* type;                // first link of the type
    link* etype;               // last link: the specifier
    value* args;               // parameters of a function
    value* regs;               // registers of a register variable
    symbol* next;              // next symbol of a list
    initList* ival;            // initializer, or none
};

inline constexpr int kSymbolPoolSize = 5120;
inline constexpr int kStructdefPoolSize = 256;
inline constexpr int kLinkPoolSize = 10240;

extern Pool<symbol, kSymbolPoolSize> symbolPool;
extern Pool<structdef, kStructdefPoolSize> structdefPool;
extern Pool<link, kLinkPoolSize> linkPool;

// Creates the symbol, structdef and link pools and empties the symbol and
// structure tag tables.
void initSymt();

symbol* newSymbol(std::string_view name, int level);
link* newLink();
structdef* newStructdef(std::string_view tag);
void freeSymbol(symbol* s);
void freeSymbolList(symbol* s);
void freeLink(link* l);
void freeLinkChain(link* l);
void freeStructdef(structdef* sd);

// Copies `name` into a fixed field of `size` bytes, cut to fit and always
// terminated.
void copyName(char* field, int size, std::string_view name);

} // namespace vantor
