// A compilation fixture for the grammar: every pool, table and map made
// fresh, the listing in a temporary file, and a source text parsed through
// the real scanner.  Function bodies can be seen before they are compiled
// (`onDefinition`), and trees are written out as short texts so that a
// test can compare a whole shape with one string.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "mem/mem.h"

namespace vantor {

struct expr;
struct symbol;
struct link;
struct value;

class GrammarTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes everything fresh again (after options were changed, since the
    // maps depend on the memory model).
    void restart();
    // Parses `text` to its end; the parser's result.
    int parse(const std::string& text);

    // The text written so far into a map's file, into the listing.
    static std::string mapText(const memmap* map);
    std::string listingText() const;
    // The texts of every map except `except`, joined.
    static std::string otherMapsText(const memmap* except);
    // Errors and syntax errors reported, besides the missing "main" that
    // the layout reports at the end of every text without one.
    int errors() const;
    // How often message `number` ("ERROR( n)" or "WARNING( n)") was printed.
    int messageCount(int number) const;

    // The file-scope symbol of that name, or none.
    static symbol* findSymbol(const std::string& name);

    // Called with every function definition before it is compiled.
    std::function<void(expr*)> onDefinition;
    // The declarations of a definition's body, taken out of it so that
    // the compilation of the function leaves them alone.
    static symbol* takeDeclarations(expr* function);
    // The whole body taken out: the function is compiled empty.
    static void takeBody(expr* function);

private:
    std::FILE* listing_ = nullptr;
    std::FILE* asm_ = nullptr;
    std::FILE* input_ = nullptr;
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
