// A fresh compiler state for the operand-access tests: every pool, the
// maps and the instruction chain made anew, the code output and the
// listing in temporary files, the optimiser off so that the printed lines
// are exactly the emitted instructions.  Variables are made as symbols of
// a given type in a given map; `code()` flushes and returns what was
// printed, one "mnemonic operands" line per instruction.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

class AccessTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    // Everything fresh again, for the next case of a table.
    void restartCase();

    // A variable named `name` (assembly name "_" + name) of that type,
    // placed in `map`; `level` above 0 makes it a local that was assigned.
    value* variable(const char* name, link* type, memmap* map, int level = 0);
    // A variable on a stack with its offset just past its last byte.
    value* stacked(const char* name, link* type, memmap* map, int stkoff);
    // Type chains: a specifier, and declarators in front of one.
    static link* spec(int noun, int sflags = 0);
    static link* declarator(int kind, link* next, int nelem = 0);
    static link* bitField(int offset, int width);

    // Flushes the pending list; the printed lines, blanks for tabs
    // ("mov AR2,_ACC").
    std::vector<std::string> code();
    // The listing text (messages).
    std::string listing();

    std::FILE* out_ = nullptr;
    std::FILE* listing_ = nullptr;
};

// The lines of `code()` as one list to compare with.
using Lines = std::vector<std::string>;

// A chain of temporaries holding a value of `type`, as an operator leaves
// it (byte 0 first, marked loaded).
value* loaded(link* type, int bytes);

} // namespace vantor
