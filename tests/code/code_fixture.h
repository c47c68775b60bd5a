// A fresh back end for each test: the value pool with the fixed registers,
// the instruction pool, and the code output captured in a temporary file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <array>
#include <string>
#include <string_view>

#include "code/code.h"
#include "val/val.h"

namespace vantor {

class CodeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Everything written to the code output so far.
    std::string output();

    std::FILE* out_ = nullptr;
};

// The fixed register of that name ("A", "R2", "@R0", ...), or a new
// value made from the text, marked as text.
value* operand(std::string_view text);

// One instruction of a sequence written as text operands (none after the
// last one).
struct Instruction {
    int code;
    std::array<const char*, 3> operands;
};

// Emits the instruction with its operands looked up by `operand`.
void emitText(const Instruction& instruction);

} // namespace vantor
