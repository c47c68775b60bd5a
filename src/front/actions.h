// The work of the grammar's rule actions.  The grammar only passes its
// values to these operations, one per rule or group of alike rules, so
// that the parser text stays a plain list of rules.  Declarations build
// symbols and type chains; expressions and statements build trees, with
// `if`, `switch` and the loops lowered into labels and jumps through the
// five label stacks.
#pragma once

#include <string_view>

namespace vantor {

// The parser's state stack holds at most this many entries.
inline constexpr int kStateStackSize = 150;

struct symbol;
struct link;
struct structdef;
struct value;
struct initList;
struct expr;

// ---- Translation unit and function definitions (decl.cpp) ----

// Compiles a reduced function definition and gives its tree back.
void compileDefinition(expr* function);
// Allocates the symbols of a declaration at file scope.
void fileScopeDeclaration(symbol* list);
// When set, sees every FUNCTION node before it is compiled (a window on
// the trees for tests).
extern void (*definitionHook)(expr* function);
// A definition with declaration specifiers (message 20 when the name was
// declared before as something other than a function), or without them
// (`specs` none).  A dropped declarator (old-style parameters) drops the
// definition.
expr* defineFunction(link* specs, symbol* declarator, expr* body);
// Old-style declarations before a body: message 8, the body stands.
expr* bodyAfterDeclarations(symbol* declarations, expr* body);
// Specifier links of "using", "reentrant" and "interrupt".
link* usingAttribute(value* bank);
link* reentrantAttribute();
link* interruptAttribute(int number);
int interruptNumber(value* number);

// ---- Declarations and specifiers (decl.cpp) ----

// A fresh link of the SPECIFIER class.
link* newSpecifier();
// Gives each declarator of `list` (newest first) its copy of the
// specifiers; returns the list in source order.
symbol* finishDeclaration(link* specs, symbol* list);
// Puts `newest` in front of `list` (lists of declarators, members,
// enumerators and identifiers are built newest first).
symbol* prependSymbol(symbol* list, symbol* newest);
// Links `tail` after the last symbol of `list`.
symbol* appendSymbols(symbol* list, symbol* tail);
symbol* setInitializer(symbol* declarator, initList* init);
// Adjacent declaration specifiers merged (mergeSpec).  A typedef name
// brings a whole chain; the keywords beside it merge into that chain's
// specifier and its declarators stay in front.
link* mergeSpecifiers(link* left, link* right);
// The link of a storage class, type or sfr/sbit keyword (its token).
link* keywordSpecifier(int token);
link* absoluteAddress(link* storageClass, value* address);
link* typedefNameSpecifier(std::string_view name);
link* enumTypeSpecifier(link* spec);

// ---- Structures, unions and enumerations (decl.cpp) ----

link* structSpecifier(int keyword, structdef* sd, symbol* members);
link* structReference(structdef* sd);
structdef* anonymousTag();
structdef* namedTag(symbol* tag);
symbol* memberDeclaration(link* specs, symbol* members);
symbol* unnamedBitField(expr* width);
symbol* bitField(symbol* member, expr* width);
link* anonymousEnum(symbol* enumerators);
link* namedEnum(symbol* tag, symbol* enumerators);
link* enumReference(symbol* tag);
symbol* enumerator(symbol* name, value* v);
value* explicitEnumValue(expr* e);
value* nextEnumValue();

// ---- Declarators (declarator.cpp) ----

symbol* pointerDeclarator(link* pointer, symbol* declarator);
symbol* attributedDeclarator(symbol* declarator, link* attributes);
// `size` none: "[]", an array of 0 elements.
symbol* arrayDeclarator(symbol* declarator, expr* size);
// Parameters entered one level deeper than the function.
void enterParameters();
symbol* functionDeclarator(symbol* declarator);
symbol* prototypeDeclarator(symbol* declarator, value* parameters);
symbol* oldStyleDeclarator(symbol* declarator, symbol* identifiers);
link* pointerStep(link* space);
// The pointer kind of a qualifier token; 0 for no qualifier.
link* pointerSpace(int token);
link* pointerWithSpecifiers(link* step, link* specs, link* rest);
value* prependValue(value* list, value* newest);
value* namedParameter(link* specs, symbol* declarator);
value* unnamedParameter(link* type);
link* abstractTypeName(link* specs, link* declarator);
link* pointerToAbstract(link* pointer, link* direct);
// `inner` none: "[]" or "[n]" alone; `size` none: no dimension.
link* abstractArray(link* inner, expr* size);
// "(*)()" in a type name: a function link after `inner`.
link* abstractFunction(link* inner, value* parameters);
initList* expressionInitializer(expr* e);
initList* bracedInitializer(initList* elements);
initList* prependInitializer(initList* list, initList* newest);
// An identifier token: the earlier declaration at this level (marked
// `redecl`) or a new symbol.
symbol* identifierSymbol(std::string_view name);

// ---- Expressions (exprs.cpp) ----

expr* valueLeaf(value* v);
expr* identifierLeaf(symbol* s);
// An operator node whose operands are both used.
expr* operatorNode(int kind, expr* left, expr* right);
expr* memberNode(int kind, expr* object, symbol* member);
expr* argumentList(expr* earlier, expr* last);
// sizeof of a type name: the size as a constant leaf; the chain goes back.
expr* sizeofTypeName(link* type);
expr* castNode(link* type, expr* operand);
expr* conditionalNode(expr* condition, expr* yes, expr* no);
expr* assignmentNode(expr* target, int op, expr* source);
expr* commaNode(expr* left, expr* right);

// ---- Statements (stmt.cpp) ----

expr* ifMark(expr* condition);
expr* ifStatement(expr* mark, expr* then, expr* otherwise);
symbol* switchMark(expr* control);
expr* switchStatement(symbol* breakLabel, expr* body);
expr* whileMark(expr* condition);
expr* whileStatement(expr* mark, expr* body);
void doMark();
expr* doStatement(expr* body, expr* condition);
expr* forMark(expr* init, expr* condition, expr* step);
expr* forStatement(expr* mark, expr* body);
expr* caseStatement(expr* e, expr* stmt);
expr* defaultStatement(expr* stmt);
// A statement label and a goto: the identifier's symbol is the function's
// to give back with its other labels.
expr* labelStatement(symbol* label, expr* stmt);
expr* gotoStatement(symbol* label);
expr* continueStatement();
expr* breakStatement();
expr* returnStatement(expr* e);

// A symbol record that the trees of the function being read only lend
// out: it is given back with the function's label symbols.
void keepWithLabels(symbol* s);
// Gives back the label symbols made for the statements of the function
// just compiled (after its tree has been released) and empties the label
// stacks.
void releaseStatementLabels();

// ---- State ----

// Empties the label stacks, restarts the label counters and forgets the
// enumeration value and the declarator being counted (a fresh
// compilation; tests use it between cases).
void resetGrammarState();
// Forgets the declarator whose function declarators are being counted.
void resetDeclarators();
// Forgets the value of the latest enumerator.
void resetEnumValue();

} // namespace vantor
