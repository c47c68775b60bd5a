// Symbols and types: the `link` records of type chains, structure
// definitions and declared symbols, with their pools.  A type is a chain of
// links read from the declared name outwards: declarators (pointers,
// arrays, functions) followed by one specifier holding the basic type,
// storage class, memory map and attribute flags.
//
// Layers: symt sits on the driver and sees one header above it, val/val.h.
// A function's parameters are operand values and a variable's initializer
// is an initializer list, so releasing or copying a symbol releases or
// copies them, and a redeclaration is checked parameter by parameter.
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
// A fresh specifier link reads as NOUN_INT, so the link of a keyword that
// names no type ("unsigned", "static", "xdata", ...) cannot be told from
// the link of "int" by its noun alone.  The grammar sets `hasnoun` on every
// specifier link of noun NOUN_INT that does name a type (the "int" keyword,
// an enumeration, a typedef name of an int type); a link whose noun is not
// NOUN_INT always names its type.  `mergeSpec` keeps the left noun (and
// its `v`) when the right link names none.
constexpr int hasnoun = 0x200;
// The "signed" keyword was written: a bit-field declared so keeps its
// sign (a plain one holds an unsigned value).
constexpr int issigned = 0x400;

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
    // A DCL_FUNCTION link that is not a declared function's own (the
    // function a pointer points to, a function's result, a type name):
    // its parameters' types, first first, owned by the link and copied
    // with it.  A declared function's parameters are its symbol's args.
    value* params;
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
constexpr int islisted = 0x80;  // in the list being joined (appendSymbols only)
// A file-scope redeclaration of the record: one that completes an
// extern declaration with its definition (storage is placed now), or
// one that neither defines anything new nor conflicts (nothing to do).
constexpr int completes = 0x100;
constexpr int quietdecl = 0x04;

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

// Brace nesting: the block level of new symbols.
extern int blockLevel;

// Creates the symbol, structdef and link pools, empties the symbol and
// structure tag tables and numbers anonymous tags from 0 again.
void initSymt();

symbol* newSymbol(std::string_view name, int level);
link* newLink();
structdef* newStructdef(std::string_view tag);
void freeSymbol(symbol* s);
void freeSymbolList(symbol* s);
void freeLink(link* l);
void freeLinkChain(link* l);
void freeStructdef(structdef* sd);

// A list of values carrying only the types of `params` (a parameter's
// symbol's type where it has one), first first; a lone void gives none.
value* copyParamTypes(const value* params);

// Copies `name` into a fixed field of `size` bytes, cut to fit and always
// terminated.
void copyName(char* field, int size, std::string_view name);
// printf-style formatting into a fixed field of `size` bytes: the text is
// cut to fit and always terminated, never written past the field.  The
// field may itself be one of the arguments ("(%s + %d)" of its own text).
void formatName(char* field, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// ---- Type chains (types.cpp) ----

// A fresh specifier link of noun NOUN_INT / NOUN_CHAR.
link* newIntSpec();
link* newCharSpec();
// The first specifier link of the chain, or none.
link* getSpec(link* chain);
const link* getSpec(const link* chain);
// The variable has been given a value (no message 85 when it is read).
inline void markInitialized(symbol* s) { s->flags |= isinit; }
// The closing specifier of a symbol's type: its etype, else the end of
// its chain; none for no symbol.
inline link* specOf(symbol* s) { return s != nullptr ? (s->etype != nullptr ? s->etype : getSpec(s->type)) : nullptr; }
inline const link* specOf(const symbol* s) { return specOf(const_cast<symbol*>(s)); }
// A new chain of fresh links with the same contents; none for none.
link* copyChain(const link* chain);
// A fresh link with the contents of the chain's first specifier (its
// `next` included).
link* copySpec(const link* chain);
// Appends `chain` (or, when it is none, a new declarator of `kind`) to the
// symbol's type.
void addToChain(symbol* s, int kind, link* chain);
// Appends `tail` after the last link of `chain` and returns the whole
// chain (`tail` when `chain` is none).  Builds the type of an abstract
// declarator of several links: "(char **)", "(int *[3])".
link* appendChain(link* chain, link* tail);
// Merges the specifier `src` into `dst`, releases `src`, returns `dst`.
link* mergeSpec(link* dst, link* src);
// Size in bytes of the type.
int typeSize(const link* chain);
// 1 identical, -1 compatible with a conversion, 0 incompatible.
int compareTypes(const link* a, const link* b);
// Pointers to functions become code pointers.
void fixPointers(symbol* s);
// The same for a chain of its own (a type name: a cast, sizeof).
void fixPointerChain(link* chain);
// Lays out the members of `sd`, one after the other in a structure, all
// at offset 0 in a union; returns the size in bytes.
enum class StructKind { Struct, Union };
int layoutStruct(StructKind kind, structdef* sd);
// "__%04d%04d" of the level and a running counter, in a shared buffer
// overwritten by the next call.
const char* anonTagName(int level);
// The running counter of anonTagName (initSymt starts it at 0).
extern int anonTagCount;

// ---- Symbols (symbols.cpp, checks.cpp) ----

// A new symbol with the same contents; initializer and type are copied,
// args, regs and next shared.
symbol* copySymbol(const symbol* s);
// Copies of every symbol of the list, in the same order.
symbol* copySymbolList(const symbol* s);
// The same records with their `next` links reversed.
symbol* reverseSymbolList(symbol* s);
// Checks and repairs of a declaration (messages 88, 91, 16, 76, 68, 17,
// 18, 51), then fixPointers.
void checkDeclaration(symbol* s);
// Checks a function definition against an earlier declaration (messages
// 55, 66, 73, 54, 53, 40); 1 when the body is to be compiled.
int checkFunctionDef(symbol* f);

} // namespace vantor
