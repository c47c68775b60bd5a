// Expression and statement trees.  Node kinds reuse the token numbers of
// the scanner (front/tokens.h; character codes for one-character
// operators) plus a few kinds of their own for casts, calls, argument
// lists, statement sequences, blocks, labels and whole functions.
//
// Layers: expr sits on mem and sees one header above it, front/tokens.h,
// because node kinds and the operators of the generation walk are the
// scanner's token numbers.  mem calls back into expr (frames generate the
// bodies they frame, blocks reach their locals' frames, allocation emits
// initial data): see mem/mem.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "expr/upcalls.h"
#include "front/tokens.h"
#include "symt/pool.h"
#include "val/val.h"

namespace vantor {

struct value;
struct link;
struct symbol;
struct initList;
struct memmap;

// Node types.
constexpr int EX_OP = 0;      // operator or statement node, payload kind
constexpr int EX_VALUE = 1;   // value leaf, payload leafval
constexpr int EX_TYPE = 2;    // type leaf, payload lnk
// A value already generated (an operand handed to a run-time routine's
// call): taken as it is, never resolved against the symbol table again.
constexpr int EX_READY = 3;   // payload leafval

// Node kinds of the tree that are not tokens, numbered on from them.
constexpr int FUNCTION = 5;     // left = function leaf, right = body
enum : int {
    CAST = kTokenEnd,   // left = type leaf, right = operand
    CALL,               // left = function, right = arguments
    ARG_LIST,           // left = last argument, right = earlier ones
    STMT_SEQ,           // left, right = two statements in order
    BLOCK,              // right = statements, s1 = declarations
    LABEL,              // left = label leaf, right = statement
};

// One statement field: by node kind a symbol, a list, a node or a number.
union exprWord {
    std::intptr_t num;
    symbol* sym;
    value* val;
    struct expr* node;
    void* ptr;
};

struct expr {
    int type;            // EX_OP, EX_VALUE, EX_TYPE or EX_READY
    int used;            // 1 when the parent uses the node's value
    int level;           // block level when made
    union {
        int kind;        // EX_OP: node kind
        value* leafval;  // EX_VALUE, EX_READY
        link* lnk;       // EX_TYPE
    } payload;
    exprWord s1, s2, s3, s4, s5, s6;   // statement fields
    char name1[30];      // FOR: continue label
    char name2[30];      // FOR: test label
    char name3[32];      // FOR: break label
    int line;            // input line when made
    expr* left;          // first child
    expr* right;         // second child
};

inline constexpr int kExprPoolSize = 10240;
extern Pool<expr, kExprPoolSize> exprPool;

// Creates the node pool.
void initExpr();

// 0 while the value of the expression being generated is unused; every
// node marked used raises it by one while it is generated.
extern int valueWanted;

// ---- Trees (tree.cpp) ----

// A node of `type` with its payload: the kind of an EX_OP node, the value
// of an EX_VALUE leaf, the chain of an EX_TYPE leaf.  Line and level are
// those of the scanner when the node is made.
expr* newExpr(int type, int kind);
expr* newExpr(int type, value* leafval);
expr* newExpr(int type, link* lnk);
// An EX_OP node of `kind` with two children.
expr* newNode(int kind, expr* left, expr* right);
// Gives the whole tree back to the pool (payloads are not released).
void freeExpr(expr* n);
// A symbol record that the trees of the function being compiled only lend
// out (copies of its labels and member names): releaseLentSymbols gives
// them back after the function; forgetLentSymbols drops the list when the
// pools are made anew.
void lendSymbol(symbol* s);
void releaseLentSymbols();
void forgetLentSymbols();
// Gives back a tree that is not to be generated, with the values and
// chains of its leaves (generation would have handed those out).
void dropTree(expr* n);
// used = 1 on the node / used = 0 on the node and everything below it.
expr* markUsed(expr* n);
expr* clearUsed(expr* n);
// A value leaf holding the size of the type as an integer constant.
expr* sizeofNode(const link* type);
// The FUNCTION node of a definition; files the symbol if it is new, makes
// it the current function and names its parameters.
expr* functionNode(symbol* sym, expr* body);
// A BLOCK node one level deeper, s1 = the declarations.
expr* blockNode(symbol* decls, expr* stmts);
// A LABEL node for a statement label (message 57 for a duplicate).
expr* labelNode(symbol* sym, expr* stmt);
// The label of a `case` / `default` in the switch node `sw` (none outside
// a switch: message 62); none for a non-constant case (message 63).
expr* caseNode(expr* sw, expr* e, expr* stmt);
expr* defaultNode(expr* sw, expr* stmt);

// ---- Generation (gen.cpp) ----

// Generates the node and returns the value of its result, owned by the
// caller.  An EX_TYPE leaf has no value (none): its chain is read from
// the node's payload by the CAST handler.
value* genExpr(expr* n);
// Statement nodes: their code, and the value of a leaf, LABEL or GOTO.
value* genStatement(expr* n);
// Resolves the value of an EX_VALUE leaf against the symbol table.
value* leafValue(value* v);

// ---- Statements (stmt_gen.cpp, stmt_loop.cpp, simplify.cpp) ----

// The test and jumps of an if (also the test of a do loop), a while, a
// for, and a switch's comparison chain.
void genIf(expr* node);
void genWhile(expr* node);
void genFor(expr* node);
void genSwitch(expr* node);
// A condition with its comparisons of a bit against 0 or 1 made plain
// tests of the bit (message 83 when the result is always the same).
expr* simplifyCondition(expr* t);
// The text of a label of the current function: "_", its name, the label.
value* localLabel(const char* text);
// The label text of a case value: "_case_<switch>_<value>", a negative
// value written with 'm' for its sign so that the label is a symbol.
void caseLabelText(char* buffer, int size, int switchNumber, int caseValue);
// Case and default labels fit this buffer.
inline constexpr int kCaseLabelSize = 36;

// The label's line / a long jump to it (message 64 for a break or continue
// outside any loop, 58 for a label the function does not define), both
// "_" and the function's name in front of the label's text.
void genLabel(expr* leaf);
void genGoto(expr* leaf);
// The value (none for a bare return) converted to the function's result
// type and loaded into DPL, DPH and B, then the jump to the epilogue.
void genReturn(value* v);

// The operator handlers that genExpr dispatches to.  Each does its checks
// and its both-constants path; operands of any other kind reach
// `codeNotBuilt` until the operator code exists.
value* genLogicalNot(value* v);
value* genComplement(value* v);
value* genUnaryMinus(int op, value* v);
value* genCast(link* type, value* v);
// Whether a pointer of kind `kind` (DCL_POINTER ... DCL_GPOINTER) can
// reach an object of `map`'s space.
bool pointerReaches(int kind, const memmap* map);
// Message 48 with `what` and `name` when the implicit conversion of `v`
// (a pointer, an array, a function) to the pointer type `target` can
// lose the address: a pointer of another kind than the one `target`
// names, or an object outside its space.  Explicit casts stay silent.
void checkPointerReach(const link* target, const value* v, const char* what, const char* name);
// Stores s into the lvalue d; the value of the assignment (none when it
// is not wanted).
value* genAssign(value* d, value* s);
// `&=`, `^=`, `|=` (kind AND_ASSIGN, XOR_ASSIGN, OR_ASSIGN) and the other
// compound assignments kept as nodes of their own (their destination has
// side effects): the destination is generated once.
value* genCompoundAssign(int kind, expr* left, expr* right);
value* genAdd(value* left, value* right);
value* genSubtract(value* left, value* right);
value* genMultiply(value* left, value* right);
value* genDivide(value* left, value* right);
value* genModulo(value* left, value* right);
value* genShift(value* left, value* right, Shift direction);
value* genBitwise(value* left, value* right, int op);
value* genCompare(value* left, value* right, int kind);
// && and || (an AND_OP or OR_OP node) as a char 0 or 1; the conditional
// operator from its condition and its ':' node.  Both take their operand
// trees, which they evaluate only as far as C evaluates them.
value* genLogicalAndOr(expr* n);
value* genConditional(expr* cond, expr* colon);
// A call of the function value `f` with the argument subtree `args`.
value* genCall(value* f, expr* args);
// Address operators: '*' and '&' of one operand, '[' (base, index), '.'
// and '->' (object, member-name leaf), and ++ / -- (postfix 1 or 0, the
// operand, step +1 or -1).
value* genIndirection(value* p);
value* genAddressOf(value* v);
value* genIndex(value* base, value* index);
value* genMember(value* s, value* member);
value* genPtrMember(value* p, value* member);
value* genIncDec(int postfix, value* v, int step);

// Operand access: until it exists, a literal that is not an array passes
// through prepareOperand unchanged and everything else reaches
// `codeNotBuilt`.
value* prepareOperand(value* v);
// Whether an operand named where it lies (a variable of direct data) is
// left there or brought into temporaries all the same.
enum class InRegisters { IfNeeded, Always };
// The address of v as a pointer value: in temporaries, or, for a direct
// variable and InRegisters::IfNeeded, v itself.
value* makePointer(value* v, InRegisters into);

// ---- Addresses known to the assembler (static_address.cpp) ----

// An object of static storage (or a function) and a byte offset into it;
// `type` is what the address designates.
struct StaticAddress {
    const symbol* sym;
    int offset;
    const link* type;
};
// True when the tree is such an address: &object, &s.member, &a[k], an
// array or function by name, a cast of one, one plus or minus a constant.
bool staticAddress(expr* e, StaticAddress& a);

// ---- Initial data (static_data.cpp) ----

// Writes the DB lines of an object of `type` with the initializer (none:
// zero bytes of its size) into `out`.  An array declared without size
// gets the size of its initializer.
void emitInit(symbol* s, link* type, initList* init, std::FILE* out);

// The address of an array (or function) value, with a pointer type
// (pointer_constant.cpp).
value* pointerConstant(value* v);

// The integer / generated value of an initializer's first expression
// (init_value.cpp).
int initValue(initList* l);
value* initExprValue(initList* l);

// ---- The string pool and data lines (strings.cpp) ----

// The number of the next string of the pool.
extern int strCount;
// Files the text of a string literal as it was written (escapes and all)
// and returns its number; the label is "_str_" and the number.
int addString(std::string_view text);
// DB lines of at most 60 bytes: printable runs quoted, every other byte
// (quotes and backslashes too) as a number.  Nothing for no bytes.
void printBytes(std::FILE* out, std::string_view bytes);
// printBytes of the decoded text.
void printText(std::FILE* out, std::string_view text);

// Expression labels: "%s%s%d" of the function being compiled, "_labl_"
// and a counter shared by the whole compilation (never reset).
extern int exprLabelCount;
// The labels an if jumps to when its test holds ("_<function>_if_<n>") and
// the labels of the conditional operator ("?COND?<n>"): program-wide
// counters, 0 at the start of a compilation.
extern int ifLabelCount;
extern int condLabelCount;
void newExprLabel(char* out, std::size_t size);

// The value in temporaries of its own that an operator may change: a
// constant or a variable loaded, a register variable copied.
value* ownRegisters(value* v);

// Shift by a constant count of the value in registers `v` of `size`
// bytes; `arithmetic` copies the sign into the vacated bits of a right
// shift.
value* shiftByConstant(Shift direction, int count, int size, value* v, bool arithmetic);

// The seam where code generation is not built yet: prints
// "vantor: <piece> is not built yet" on standard error and returns.
void codeNotBuilt(const char* piece);

} // namespace vantor
