// A whole compilation in-process for the function frame tests: every pool,
// table and map made fresh, the source parsed through the real scanner and
// grammar, the assembly file and the listing in temporary files.  The code
// of the functions is read back from the code map, the overlay lines from
// the overlay map; `onDefinition` sees each function before it compiles.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "mem/mem.h"

namespace vantor {

struct expr;
struct symbol;

class FrameTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Everything fresh again (after options were changed: the maps depend
    // on the memory model).
    void restart();
    // Parses and compiles `source` to its end; the whole assembly file.
    std::string compile(const std::string& source);

    // The code map's lines without the echoed source lines (comments other
    // than the function headers).
    std::vector<std::string> codeLines() const;
    // The lines of one function: from its header to its last instruction.
    std::vector<std::string> functionLines(const std::string& name) const;
    static std::string mapText(const memmap* map);
    std::string listingText() const;
    // How often message `number` was printed.
    int messageCount(int number) const;

    std::function<void(expr*)> onDefinition;
    std::string assembly;

private:
    std::FILE* listing_ = nullptr;
    std::FILE* input_ = nullptr;
    std::FILE* asm_ = nullptr;
};

using Lines = std::vector<std::string>;

// The header lines of a function, as the code map receives them.
Lines functionHeader(const std::string& rname);

} // namespace vantor
