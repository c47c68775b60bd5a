// A compilation fixture for the grammar: the in-process compilation, with
// the maps' texts, the errors, the file-scope symbols and the bodies of
// definitions at hand, and trees written out as short texts so that a test
// can compare a whole shape with one string.
#pragma once

#include <string>

#include "compile_fixture.h"
#include "mem/mem.h"

namespace vantor {

struct expr;
struct symbol;
struct link;
struct value;

class GrammarTest : public CompileTest {
protected:
    // The texts of every map except `except`, joined.
    static std::string otherMapsText(const memmap* except);
    // Errors and syntax errors reported, besides the missing "main" that
    // the layout reports at the end of every text without one.
    int errors() const;

    // The file-scope symbol of that name, or none.
    static symbol* findSymbol(const std::string& name);

    // The declarations of a definition's body, taken out of it so that
    // the compilation of the function leaves them alone.
    static symbol* takeDeclarations(expr* function);
    // The whole body taken out: the function is compiled empty.
    static void takeBody(expr* function);
};

// A tree as text: "(kind left right)" for operator and statement nodes,
// with "-" for an empty child; a value leaf is its symbol's name, its
// number or its string; a type leaf is "<type>".  IF, WHILE and FOR show
// their label symbols in brackets.
std::string treeText(const expr* n);
// A chain as text, links joined by " ": "ptr", "fptr", "cptr", "gptr",
// "array[n]", "func", and a specifier by its noun ("int", "char", ...).
std::string chainText(const link* chain);

} // namespace vantor
