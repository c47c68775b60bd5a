/*
 * Builds the compiler's global state for one test and turns what the code generator emits into
 * lines that can be compared. SetUp must run before any symbol or type is made, since it resets
 * the pools they come from and points the code output and listing at temporary files. The helpers
 * then build type chains and variables, the test passes these to the access functions, and code()
 * hands back the instructions printed since its last call. TearDown detaches the files from the
 * globals.
 */
#include "access_fixture.h"

#include <unistd.h>

#include <cstring>

#include "code/code.h"
#include "compile_fixture.h"
#include "driver/compile.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "process.h"

namespace vantor {

void AccessTest::SetUp()
{
    resetSettings();
    optNoOptimise = 1;
    resetCompilerState();
    out_ = std::tmpfile();
    listing_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
    ASSERT_NE(listing_, nullptr);
    setCodeOutput(out_);
    listingFile = listing_;
    std::strcpy(sourceName, "t.c");
}

void AccessTest::TearDown()
{
    // The output is detached before the file is closed, so the code printer never holds a closed
    // stream.
    setCodeOutput(nullptr);
    std::fclose(out_);
    std::fclose(listing_);
    listingFile = stdout;
    resetSettings();
}

void AccessTest::restartCase()
{
    // TearDown comes first; otherwise SetUp would overwrite the two file pointers and leave the
    // old files open.
    TearDown();
    SetUp();
}

value* AccessTest::variable(const char* name, link* type, memmap* map, int level)
{
    symbol* s = newSymbol(name, level);
    s->type = type;
    s->etype = getSpec(type);
    // The map belongs to the specifier at the end of the chain, so for a pointer or array it is
    // set there too.
    s->etype->map = map;
    formatName(s->rname, kRnameSize, "_%s", name);
    // A local without this flag draws the "used before initialization" warning when it is read.
    if (level > 0)
        s->flags |= isinit;
    return symbolValue(s);
}

value* AccessTest::stacked(const char* name, link* type, memmap* map, int stkoff)
{
    getSpec(type)->stkoff = stkoff;
    return variable(name, type, map, 1);
}

link* AccessTest::spec(int noun, int sflags)
{
    link* l = newLink();
    l->lclass = SPECIFIER;
    l->noun = noun;
    l->sflags = sflags;
    return l;
}

link* AccessTest::declarator(int kind, link* next, int nelem)
{
    link* l = newLink();
    l->lclass = DECLARATOR;
    l->dcltype = kind;
    l->nelem = nelem;
    l->next = next;
    return l;
}

link* AccessTest::bitField(int offset, int width)
{
    link* l = spec(NOUN_BIT, isunsigned);
    l->bitoff = offset;
    l->bitwidth = width;
    return l;
}

std::vector<std::string> AccessTest::code()
{
    // Instructions wait in a pending list, so the file is complete only after this flush.
    emit(OP_FLUSH);
    std::vector<std::string> lines;
    std::string line;
    for (char c : vantortest::fileText(out_)) {
        if (c == '\n') {
            // "\tmov\tA,#0" -> "mov A,#0"; a label line stays as it is.
            std::size_t first = line.find_first_not_of('\t');
            line = first == std::string::npos ? "" : line.substr(first);
            for (char& ch : line) {
                if (ch == '\t')
                    ch = ' ';
            }
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    std::fflush(out_);
    // Emptying and rewinding the file makes the next call return just the lines emitted after this
    // one.
    if (::ftruncate(::fileno(out_), 0) != 0)
        ADD_FAILURE() << "cannot empty the code output";
    std::rewind(out_);
    return lines;
}

std::string AccessTest::listing()
{
    return vantortest::fileText(listing_);
}

value* loaded(link* type, int bytes)
{
    value* first = takeTemps(bytes, type);
    first->flags = (first->flags & ~islval) | isliteral;
    // The caller's chain is freed here; whoever still needs it passes a copy, as deref does.
    freeLinkChain(type);
    return first;
}

} // namespace vantor
