// Shifts and bitwise operators in a whole C program, compiled, assembled
// and run in both models, with and without the optimiser: every result
// is passed to one function, whose parameter cells keep them for the
// memory dump after main has returned.  Expected values follow C, with
// the compiler's rule that a shifted char stays a char.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run8051.h"

namespace vantor {
namespace {

using vantortest::CProgram;
using vantortest::CRun;
using vantortest::Space;
using vantortest::StopAt;

// The operands, initialised at file scope.
const char* const kGlobals = "int si = -12345;\n"
                             "unsigned int ui = 0xB5A3;\n"
                             "signed char sc = -93;\n"
                             "unsigned char uc = 0xA5;\n"
                             "int cnt = 5;\n"
                             "char c3 = 3;\n"
                             "char zero = 0;\n"
                             "xdata int xi = 0x1234;\n"
                             "idata unsigned char iu = 0x81;\n"
                             "bit one = 1;\n"
                             "bit off = 0;\n";
constexpr int si = -12345, ui = 0xB5A3, sc = -93, uc = 0xA5, cnt = 5, c3 = 3, xi = 0x1234, iu = 0x81;

struct Case {
    const char* expression;
    bool isChar;   // a one-byte result
    int value;     // C's result
};

std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"si >> 4", false, si >> 4},
        {"si << 3", false, s16(si * 8)},
        {"ui >> 5", false, ui >> 5},
        {"ui >> 15", false, ui >> 15},
        {"si >> 15", false, si >> 15},
        {"si >> 8", false, si >> 8},
        {"ui << 8", false, s16(ui << 8)},
        {"si >> cnt", false, si >> cnt},
        {"ui >> cnt", false, ui >> cnt},
        {"si << cnt", false, s16(si << cnt)},
        {"si >> zero", false, si},
        {"xi >> 2", false, xi >> 2},
        {"sc >> c3", true, sc >> c3},
        {"uc >> c3", true, uc >> c3},
        {"uc << 1", true, (uc << 1) & 0xFF},
        {"sc >> 7", true, sc >> 7},
        {"iu << 1", true, (iu << 1) & 0xFF},
        {"si & 0x0FF0", false, si & 0x0FF0},
        {"0x0FF0 & si", false, si & 0x0FF0},
        {"ui | si", false, s16(ui | si)},
        {"si ^ xi", false, si ^ xi},
        {"uc & sc", true, uc & (sc & 0xFF)},
        {"uc | si", false, s16(uc | si)},
        {"sc | xi", false, s16(sc | xi)},
        {"xi ^ uc", false, xi ^ uc},
        {"one | uc", true, 1 | uc},
        {"one & off", true, 0},
        {"(si >> 4) & (ui << 2)", false, s16((si >> 4) & (ui << 2))},
        {"(uc ^ 0x0F) >> 2", true, (uc ^ 0x0F) >> 2},
        // A constant the char holds keeps the result a char, widened as C
        // widens the int result; one it does not hold makes an int.
        {"sc | 0x0F", false, s16(sc | 0x0F)},
        {"sc & 0x7F", false, sc & 0x7F},
        {"uc | 0x100", false, uc | 0x100},
        {"uc & -2", false, uc & -2},
    };
    return all;
}

std::string program()
{
    std::string params;
    std::string args;
    for (std::size_t k = 0; k < cases().size(); ++k) {
        const Case& c = cases()[k];
        params += std::string(k > 0 ? ", " : "") + (c.isChar ? "char p" : "int p") + std::to_string(k);
        args += std::string(k > 0 ? ", " : "") + c.expression;
    }
    return std::string(kGlobals) + "void sink(" + params + ") {}\nvoid main() { sink(" + args + "); }\n";
}

TEST(BitOpsProgram, ResultsInBothModels)
{
    const std::string source = program();
    for (bool large : {false, true}) {
        for (bool optimise : {true, false}) {
            SCOPED_TRACE(std::string(large ? "large model" : "small model") + (optimise ? "" : ", -b"));
            CProgram p;
            p.source = source;
            if (large)
                p.options.push_back("-mL");
            if (!optimise)
                p.options.push_back("-b");
            p.stopAt = StopAt::MainReturn;
            p.dumps = {{Space::Iram, 0x00, 0xFF}, {Space::Xram, 0x0000, 0x03FF}};
            const CRun r = vantortest::runC(vantortest::defaultToolchain(), p);
            ASSERT_TRUE(vantortest::succeeded(r));
            // The parameter cells are overlaid data: external data in the
            // large model.
            const std::vector<std::uint8_t>& memory = r.sim.dumps[large ? 1 : 0];
            for (std::size_t k = 0; k < cases().size(); ++k) {
                const Case& c = cases()[k];
                const std::string cell = "_sink_PARM_" + std::to_string(k + 1);
                const auto at = vantortest::listingSymbol(r.listing, cell);
                ASSERT_TRUE(at.has_value()) << cell;
                int got = memory[*at];
                int want = c.value & 0xFF;
                if (!c.isChar) {
                    got |= memory[*at + 1] << 8;
                    want = c.value & 0xFFFF;
                }
                EXPECT_EQ(got, want) << c.expression;
            }
        }
    }
}

} // namespace
} // namespace vantor
