// A whole compilation in-process for the function frame tests: the
// in-process compilation with the run-time library's routines declared, the
// source file named "t.c".  The code of the functions is read back from the
// code map, the overlay lines from the overlay map; `onDefinition` sees
// each function before it compiles.
#pragma once

#include <string>
#include <vector>

#include "compile_fixture.h"

namespace vantor {

class FrameTest : public CompileTest {
public:
    void SetUp() override;
    void TearDown() override;

    // Everything fresh again (after options were changed: the maps depend
    // on the memory model).
    void restart() override;
    // Parses and compiles `source` to its end; the whole assembly file.
    std::string compile(const std::string& source);

    // The code map's lines without the echoed source lines (comments other
    // than the function headers).
    std::vector<std::string> codeLines() const;
    // The lines of one function: from its header to its last instruction.
    std::vector<std::string> functionLines(const std::string& name) const;

    std::string assembly;
};

using Lines = std::vector<std::string>;

// The header lines of a function, as the code map receives them.
Lines functionHeader(const std::string& rname);

} // namespace vantor
