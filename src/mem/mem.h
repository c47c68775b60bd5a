// Storage allocation and output layout: the memory maps, placement of
// variables, function frames, start-up code and the final assembly file.
//
// A memory map is one kind of output area (direct data, external data,
// code, ...) with six property bits and its own temporary text file.
// Allocation writes labels with reservations, equates and origins into the
// file of the map a variable belongs to; the layout copies the files into
// the assembly output in a fixed order at the end of the input.
//
// Layers: mem sits on code, below expr, and calls into expr where the
// design has the two meet: a function's frame generates the body between
// its prologue and epilogue, a block's locals get their frames while the
// body is generated, and allocation and the start-up code generate the
// values of initializers.  mem sees expr/expr.h (with expr/upcalls.h and
// the token numbers of front/tokens.h that name its node kinds),
// expr/access.h and expr/operand.h for that, and nothing else above it.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

namespace vantor {

struct symbol;

// Property bits of a map (memmap::flags).
constexpr int fmap = 0x01;    // far space: 16-bit addresses through DPTR
constexpr int paged = 0x02;   // paged external space through R0 and P2
constexpr int direct = 0x04;  // directly addressable
constexpr int bitsp = 0x08;   // bit space
constexpr int codesp = 0x10;  // code space, read only
constexpr int regsp = 0x20;   // register or special function register space

struct memmap {
    char sname[3];       // two-letter name, informative ("XS", "DT", ...)
    int flags;           // property bits above
    std::FILE* oFile;    // temporary file receiving the map's text
};

// The thirteen maps, made by initMemory in this order.
extern memmap* xstackMap;    // automatics and parameters on the external stack
extern memmap* istackMap;    // automatics and parameters on the internal stack
extern memmap* codeMap;      // function code, headers, echoed source lines
extern memmap* constMap;     // code and const variables with their data
extern memmap* stringMap;    // string literals
extern memmap* dataMap;      // direct data; also literals and enumerators
extern memmap* xdataMap;     // external data
extern memmap* idataMap;     // indirect data
extern memmap* bitMap;       // bit variables
extern memmap* overlayMap;   // overlaid parameters and locals
extern memmap* sfrMap;       // sfr definitions
extern memmap* regMap;       // register variables (no text)
extern memmap* sbitMap;      // sbit definitions

// The "SET\t%s\t1\n" lines of "# pragma" include lines, copied into the
// output ahead of the run-time library include.
extern std::FILE* pragmaFile;
// Receives the source echo of file-scope declarations; never copied out,
// so those lines are marked written without reaching the output.
extern std::FILE* declEchoFile;

// Function-frame state read by allocation (the frames module keeps it).
extern symbol* currentFunction;   // the function being compiled
extern int reentDepth;            // reentrant functions being compiled
extern int istackOffset;          // running internal stack offset
extern int xstackOffset;          // running external stack offset
inline constexpr int kVectorCount = 16;

// Set by the driver: a missing main is reported after the parse instead of
// by writeLayout, which runs when the scanner meets the end of the input,
// before the parser has said whether the program was complete.
extern bool mainCheckDeferred;

// Start of the direct and indirect data segments when no option gives one.
inline constexpr int kDefaultDataStart = 0x30;
inline constexpr int kDefaultIdataStart = 0x80;
extern symbol* vectorTable[kVectorCount];   // interrupt service routines

// A map with a fresh temporary file (messages 4 and 12 end the process).
memmap* newMap(int bits, std::string_view name);

// Creates the thirteen maps, the pragma and declaration echo files, and
// clears the interrupt vector table.
void initMemory();

// Files, checks and places every symbol of a declaration list (through
// `next`).  Returns the bytes placed on a stack.
int allocDeclList(symbol* list, int regsAvail);
// Places a file-scope symbol; returns the map chosen, or none.
memmap* allocGlobal(symbol* s);
// Places a local symbol; returns the map chosen.
memmap* allocLocal(symbol* s, int regsAvail);
// Writes the reservation of a symbol whose specifier has its map set.
void allocVariable(symbol* s);
// Names the parameters of a function declaration or definition.
void nameParameters(symbol* f);

// Restarts the count of absolute-address objects (part of initMemory).
void resetAllocation();

// Copies the whole text of a map's file (from its start) into `out`.
void copyMap(std::FILE* out, std::FILE* file);

// Follows a segment's location counter through a map's text (from its
// start), beginning at `location`: DS and DBIT lines reserve (`reserve`
// gets the address and the size of each), a "NAME\tEQU\t$" line names the
// location, ORG goes to a number or to a named location.  Returns the
// location at the end of the text.
long followSegment(std::FILE* file, long location, const std::function<void(long, long)>& reserve);

// The bytes of internal RAM the layout fills, for the place of the stack:
// emptied, then marked by bytes (direct and indirect data, register
// banks) and by bits (the bit space of 20H to 2FH).
void resetIramUse();
void markIramBytes(long address, long size);
void markIramBits(long bit, long count);
// The initial stack pointer that gives the stack the longest run of free
// bytes at or above `lowest` (SP is the byte below the run).
int freeStackPointer(int lowest);
// Free bytes from `address` up to the first byte in use or the end of RAM;
// the bytes below `lowest` (the register banks) count as in use.
int freeRunFrom(int address, int lowest);
// Reads the stack's least need from the code map's text (`code`) and warns
// when the run of free bytes above `stackPointer` is too small for it, or
// for one recursive call more (messages StackTooSmall and
// RecursionStackTooSmall).
void checkStackRoom(std::FILE* code, int stackPointer, int lowest);

// Writes the whole assembly file from the maps' texts.
void writeLayout();

// ---- Output layout (layout.cpp) ----

struct expr;

// The largest register bank of all compiled functions; the function
// prologue raises it, the start-up code derives the stack pointer from it.
extern int highestBank;
// Statement tree of the assignments that initialize static locals (joined
// with STMT_SEQ by the function frames); the start-up code runs it once.
extern expr* staticInitList;

// Writes the reset jump, the fifteen interrupt vectors and the start-up
// code (clearing RAM, the stack pointers, the static initializers and the
// call of main) into `out`; external data, `xdataBytes` of it, is cleared
// from `xdataStart`.
void writeStartup(std::FILE* out, long xdataStart, long xdataBytes);

// ---- The call graph and the overlay placement (callgraph.cpp) ----

// Calls met while generating code: a direct call, a call through a
// pointer (a call of every function whose address is taken), a function
// used other than by calling it.
void noteCall(const symbol* caller, const symbol* callee);
void noteIndirectCall(const symbol* caller);
void noteAddressTaken(const symbol* f);
// A compiled function: whether its parameters and locals are overlaid,
// and where its text lies in the overlay map's file (begin == end: none).
void noteFunction(const symbol* f, bool overlaid, long begin, long end);
// Forgets the graph (part of initMemory).
void resetCallGraph();
// Places every function's area by the call graph and writes the overlay
// map's text with an origin before each area; warns about recursion among
// functions with overlaid cells, functions reached from two roots and
// bank-less callees of interrupt routines with a bank.
void writeOverlay(std::FILE* out);
// Calls through pointers of functions with overlaid parameters leave the
// arguments in the area named kIndirectArgs (the parameters' bytes in
// order) and call kIndirectCall with the target in DPTR, which copies
// them into the target's cells.  The area is as large as the largest
// argument list met.
inline constexpr const char* kIndirectArgs = "?FARG?";
inline constexpr const char* kIndirectCall = "?FCALL?";
void noteIndirectArguments(int bytes);
// The routine kIndirectCall, when a call needs it (after the code).
void writeCallDispatch(std::FILE* out);
// A function's place from the start of the overlay area, after
// writeOverlay; -1 for a function the graph does not know.
int overlayOffset(std::string_view name);

// ---- Initialized objects in RAM (init_table.cpp) ----

// The maps whose objects start with the bytes of a start-up copy: data,
// idata, xdata and bit space.
bool isRamMap(const memmap* m);
// Puts the initial bytes of s (in map m) into the start-up copy table, or
// a SETB for a bit; the initializer is used up.
void addInitEntry(symbol* s, memmap* m);
// The next object of map m does not follow the last initialized one
// (it has no initial bytes, or an address of its own).
void breakInitRun(const memmap* m);
// Gives s's initializer back unused.
void dropRamInit(symbol* s);
// The copy loop as a subroutine (written before _Start), its call with
// the SETB of the bits that start as 1 (in the start-up code), and the
// table at the end of code space; nothing when no object is initialized.
void writeInitRoutine(std::FILE* out);
void writeInitCall(std::FILE* out);
void writeInitTable(std::FILE* out);
// Empties the table (a fresh compilation).
void resetInitTable();

// ---- Function frames (frame.cpp, frame_block.cpp) ----

struct expr;
struct value;

// Compiles a function definition: frame, header, prologue, body,
// epilogue.  `fv` is the value of the function symbol.
void compileFunction(value* fv, expr* body);
// Places the parameters (overlay cells, internal or external stack) and
// files them; releases them again at the end of the function.
void allocParams(value* list);
void releaseParams(value* list);
// The header lines and entry code, and the exit code, of a function.
void funcPrologue(symbol* f);
void funcEpilogue(symbol* f);
// A block statement: the register dry run, then the block itself with the
// registers its code leaves to register variables.
void compileBlock(expr* b);
void compileBlockBody(expr* b, int regsAvail);
// Above 0 while a block is compiled only to count the registers its code
// uses (the register dry run).  The dry run is silent as well: it raises
// suppressDepth too, so its messages and instructions are thrown away.
extern int dryRunDepth;
// The assignments that initialize the locals of a declaration list (the
// statics' go to staticInitList instead); none when there are none.
expr* blockInitializers(symbol* decls);
// Frees a local at the end of its block (its registers included).
void releaseLocal(symbol* s);

} // namespace vantor
