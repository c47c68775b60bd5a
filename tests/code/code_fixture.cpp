/*
 * Gives each test a reset compiler whose emitted code lands in a temporary file, which output()
 * reads back whole. operand() turns text into a shared register value or a new text value.
 * emitText() passes such operands to emit(), so tests can write instructions as strings.
 */
#include "code_fixture.h"

#include "driver/compile.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "process.h"
#include "symt/symt.h"

namespace vantor {

void CodeTest::SetUp()
{
    optNoOptimise = 0;
    resetCompilerState();
    out_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
    setCodeOutput(out_);
}

void CodeTest::TearDown()
{
    // Detach the stream before closing it, so that the code output is not left pointing at a
    // closed file.
    setCodeOutput(nullptr);
    if (out_ != nullptr)
        std::fclose(out_);
    suppressDepth = 0;
    curLine = 0;
    optNoOptimise = 0;
}

std::string CodeTest::output()
{
    return vantortest::fileText(out_);
}

value* operand(std::string_view text)
{
    value* const fixed[] = {regR2, regR3, regR4, regR5, regR6, regR7, regA, regB,
                            regDPTR, regDPH, regDPL, regR0, regR1, regAtR0, regC};
    for (value* reg : fixed) {
        // The match is exact: "R2" gives regR2 itself, while "AR2" becomes a new text value.
        if (text == reg->name)
            return reg;
    }
    value* v = newValue();
    copyName(v->name, sizeof v->name, text);
    v->flags |= istext;
    return v;
}

void emitText(const Instruction& instruction)
{
    value* ops[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (instruction.operands[i] != nullptr)
            ops[i] = operand(instruction.operands[i]);
    }
    emit(instruction.code, ops[0], ops[1], ops[2]);
}

} // namespace vantor
