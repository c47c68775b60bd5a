// An in-process compilation for fixtures: every pool, table and map made
// fresh, the listing and the assembly file in temporary files, and a source
// text parsed and compiled through the real scanner and grammar.  Function
// definitions can be seen before they are compiled (`onDefinition`).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "driver/compile.h"   // resetCompilerState
#include "mem/mem.h"

namespace vantor {

struct expr;

class CompileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes everything fresh again (after options were changed, since the
    // maps depend on the memory model).
    virtual void restart();
    // Parses `text` to its end; the parser's result.
    int parse(const std::string& text);

    // The text written so far into a map's file, into the listing, into
    // the assembly file.
    static std::string mapText(const memmap* map);
    std::string listingText() const;
    std::string assemblyText() const;
    // How often message `number` ("ERROR( n)" or "WARNING( n)") was printed.
    int messageCount(int number) const;

    // Called with every function definition before it is compiled.
    std::function<void(expr*)> onDefinition;

private:
    std::FILE* listing_ = nullptr;
    std::FILE* asm_ = nullptr;
    std::FILE* input_ = nullptr;
};

// A whole source file compiled as the driver compiles it: the source is
// named t.c, the library routines are declared, and the layout state and
// the settings are made fresh for each case.
class WholeFileTest : public CompileTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void restart() override;
};

} // namespace vantor
