// Shifts and bitwise operators in a whole C program, compiled, assembled
// and run in both models, with and without the optimiser: every result
// is passed to one function, whose parameter cells keep them for the
// memory dump after main has returned.  Expected values follow C, with
// the compiler's rule that a shifted char stays a char.
#include <gtest/gtest.h>

#include <algorithm>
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

// The operands, initialized at file scope.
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
// These mirror the initializers in kGlobals, so a change to one needs the same change in the
// other. Each is a plain int: ui is the positive 46499, so a right shift on the host brings in
// zeros as the unsigned shift on the target must, while si and sc keep their sign.
constexpr int si = -12345, ui = 0xB5A3, sc = -93, uc = 0xA5, cnt = 5, c3 = 3, xi = 0x1234, iu = 0x81;

struct Case {
    const char* expression;
    bool isChar;   // a one-byte result
    int value;     // C's result
};

// Brings a host result back to what a 16-bit int holds: si * 8 is -98760 here, and 32312 after the
// conversion.
std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

const std::vector<Case>& cases()
{
    // The position in this list ties everything together: entry k becomes argument k of sink,
    // parameter pk, and the memory cell read back for it. Entries can be added or moved freely as
    // long as isChar matches the width of the parameter wanted.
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
    // Parameters and arguments grow in the same pass, so their order cannot drift apart. The text
    // begins void sink(int p0, int p1 and the call begins sink(si >> 4, si << 3.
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
            // Both dumps start at address 0, so a symbol's address is directly the index into the
            // dump. Their order matters too: the model picks entry 0 or 1 below.
            p.dumps = {{Space::Iram, 0x00, 0xFF}, {Space::Xram, 0x0000, 0x03FF}};
            const CRun r = vantortest::runC(vantortest::defaultToolchain(), p);
            ASSERT_TRUE(vantortest::succeeded(r));
            // The parameter cells are overlaid data: external data in the
            // large model.
            const std::vector<std::uint8_t>& memory = r.sim.dumps[large ? 1 : 0];
            for (std::size_t k = 0; k < cases().size(); ++k) {
                const Case& c = cases()[k];
                // The cells are numbered from 1 while k counts from 0, so the result of the first
                // case is in _sink_PARM_1.
                const std::string cell = "_sink_PARM_" + std::to_string(k + 1);
                const auto at = vantortest::listingSymbol(r.listing, cell);
                // A missing symbol has to end the test here, since the address is dereferenced
                // next.
                ASSERT_TRUE(at.has_value()) << cell;
                int got = memory[*at];
                // Both sides are compared as bit patterns. An int lies low byte first, so si >> 4,
                // which is -772, is expected as 0xFC followed by 0xFC; a char result such as sc >>
                // c3, which is -12, is the single byte 0xF4.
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

// Self-checking programs: each check returns its own code, main returns
// 0 when all hold.  Run in both models, with and without -b.
void runSelfChecking(const std::string& source)
{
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
            // Bounds the run, so that generated code that loops forever fails the check instead of
            // hanging the test.
            p.maxInstructions = 5'000'000;
            const CRun r = vantortest::runC(vantortest::defaultToolchain(), p);
            // A value other than 0 is the number of the first check that failed; the checks after
            // it have not run.
            EXPECT_TRUE(vantortest::returnsValue(r, 0));
        }
    }
}

// The shifted operands: name, declaration, bytes, signedness, value.
struct Shifted {
    const char* name;
    const char* declaration;
    int bytes;
    bool isUnsigned;
    int value;
};

// Both widths appear signed and unsigned, and the operands lie in default, xdata and idata
// storage. ic starts positive so that a left shift can change its sign: 0x41 << 1 is 0x82, which
// is -126 as a signed char.
const Shifted kShiftedValues[] = {
    {"si", "int si = -12345;", 2, false, -12345},
    {"ui", "unsigned int ui = 0xB5A3;", 2, true, 0xB5A3},
    {"xn", "xdata int xn = -2;", 2, false, -2},
    {"sc", "signed char sc = -93;", 1, false, -93},
    {"uc", "unsigned char uc = 0xA5;", 1, true, 0xA5},
    {"ic", "idata signed char ic = 0x41;", 1, false, 0x41},
};

// C's result of v << n or v >> n, a char staying a char.
int shifted(const Shifted& v, bool left, int n)
{
    // A char drops what leaves its low byte, so counts of 8 and more shift it to 0 on the left:
    // 0xA5 << 8 is 0xA500, and the mask leaves 0.
    const int mask = v.bytes == 1 ? 0xFF : 0xFFFF;
    if (left)
        return n >= 16 ? 0 : (v.value << n) & mask;
    // Unsigned operands are stored as positive numbers, so zeros come in from above; a negative
    // value brings in ones. For sc, -93 >> 3 is -12, returned as 0xF4, and a count of 16 gives
    // 0xFF. The limit of 31 keeps the host's own shift within the width of its int.
    return (n >= 31 ? (v.value < 0 ? -1 : 0) : v.value >> n) & mask;
}

std::string literal(const Shifted& v, int bits)
{
    // The bit pattern is written as a number of the operand's own type, because the generated
    // comparison promotes both sides to int. The pattern 0xF4 becomes -12 for sc and 244 for uc;
    // with 244 for sc the comparison could never hold.
    int n = bits;
    if (!v.isUnsigned)
        n = v.bytes == 1 ? static_cast<std::int8_t>(bits) : static_cast<std::int16_t>(bits);
    return std::to_string(n);
}

TEST(BitOpsProgram, EveryShiftCountSelfChecking)
{
    std::string globals;
    std::string tables;
    std::string checks;
    // Numbering starts at 1 because 0 means success. The checks run past 200, which main can
    // report because it returns an int.
    int code = 1;
    for (const Shifted& v : kShiftedValues) {
        globals += std::string(v.declaration) + "\n";
        // The type is used twice: for the tables, and as a cast that brings each shift result to
        // the operand's width before it is compared.
        const std::string type = v.bytes == 1 ? (v.isUnsigned ? "unsigned char" : "signed char")
                                              : (v.isUnsigned ? "unsigned int" : "int");
        for (bool left : {true, false}) {
            // The results of counts 0 to 16, for the variable counts.
            const std::string table = std::string(v.name) + (left ? "_l" : "_r");
            // The 17 entries are indexed by the count itself, so entry 0 is the unshifted value.
            // The tables go into code memory, for instance as si_l and si_r.
            tables += "code " + type + " " + table + "[17] = {";
            for (int n = 0; n <= 16; ++n)
                tables += (n > 0 ? ", " : "") + literal(v, shifted(v, left, n));
            tables += "};\n";
            const std::string op = left ? " << " : " >> ";
            // The count is a char here and an int in the next loop, so variable counts of both
            // sizes go through the same table.
            checks += "    for (n = 0; n <= 16; n++)\n        if ((" + type + ")(" + v.name + op + "n) != " + table +
                      "[n]) return " + std::to_string(code++) + ";\n";
            checks += "    for (w = 0; w <= 16; w++)\n        if ((" + type + ")(" + v.name + op + "w) != " + table +
                      "[w]) return " + std::to_string(code++) + ";\n";
            // Constant counts are written out one by one, since the code chosen for them depends
            // on the number: a single step, a byte move or a loop.
            for (int n = 0; n <= 16; ++n)
                checks += "    if ((" + type + ")(" + v.name + op + std::to_string(n) + ") != " +
                          literal(v, shifted(v, left, n)) + ") return " + std::to_string(code++) + ";\n";
        }
    }
    // Compound assignments shift the variable itself.
    checks += "    t = -300; t >>= 3; if (t != -38) return " + std::to_string(code++) + ";\n";
    // Continues from the t left by the check before it: -38 * 16 is -608.
    checks += "    t <<= 4; if (t != -608) return " + std::to_string(code++) + ";\n";
    checks += "    n = 3; t = 0x0101; t <<= n; if (t != 0x0808) return " + std::to_string(code++) + ";\n";
    // The sign must fill the whole char: bringing in zeros would give 1 instead of -1.
    checks += "    c = -128; c >>= 7; if (c != -1) return " + std::to_string(code++) + ";\n";
    // Shifting a register variable as an operand must work on a copy, so r is compared again after
    // the shift.
    checks += "    { register int r = 0x1234; if ((r >> 4) != 0x0123 || r != 0x1234) return " + std::to_string(code++) +
              "; }\n";
    // The same holds for the count: a loop that counts down must not use up n itself. -12345 / 16
    // is about -771.6, and the shift rounds down to -772.
    checks += "    n = 4; if ((si >> n) != -772 || n != 4) return " + std::to_string(code++) + ";\n";
    const std::string source = globals + tables + "int t;\nsigned char c;\n" +
                               "int main()\n{\n    char n;\n    int w;\n" + checks + "    return 0;\n}\n";
    runSelfChecking(source);
}

TEST(BitOpsProgram, BitwiseOnMixedWidthsAndBitsSelfChecking)
{
    struct Operand {
        const char* name;
        int bytes;   // 0 for a bit
        bool isUnsigned;
        int value;
    };
    const Operand operands[] = {
        {"si", 2, false, -12345}, {"ui", 2, true, 0xB5A3}, {"xi", 2, false, 0x1234}, {"sc", 1, false, -93},
        {"uc", 1, true, 0xA5},    {"ic", 1, true, 0x3C},   {"one", 0, true, 1},      {"off", 0, true, 0},
    };
    // These initializers and the values in operands have to agree, as the expected results are
    // computed from the table alone.
    const std::string globals = "int si = -12345;\nunsigned int ui = 0xB5A3;\nxdata int xi = 0x1234;\n"
                                "signed char sc = -93;\nunsigned char uc = 0xA5;\nidata unsigned char ic = 0x3C;\n"
                                "bit one = 1;\nbit off = 0;\n";
    std::string checks;
    int code = 1;
    // Each ordered pair is tried, an operand with itself included, so either width can stand on
    // the left: 3 operators times 64 pairs give 192 checks.
    for (const char op : {'&', '^', '|'}) {
        for (const Operand& a : operands) {
            for (const Operand& b : operands) {
                // The result has the width of the wider operand, a bit
                // counting as a byte; the narrower is widened by its sign.
                const int bytes = std::max({a.bytes, b.bytes, 1});
                // Gives the operand as a 16-bit pattern: sc becomes 0xFFA3, uc 0x00A5 and a bit 0
                // or 1. Widening first is harmless when both operands are one byte, because the
                // mask below cuts the result back.
                auto widen = [&](const Operand& o) {
                    if (o.bytes == 2 || o.bytes == 0 || o.isUnsigned)
                        return o.bytes == 2 ? (o.value & 0xFFFF) : (o.value & 0xFF);
                    return static_cast<int>(static_cast<std::int8_t>(o.value)) & 0xFFFF;
                };
                const int x = widen(a), y = widen(b);
                const int mask = bytes == 2 ? 0xFFFF : 0xFF;
                // For sc ^ ui this is 0xFFA3 ^ 0xB5A3 = 0x4A00; without the sign in the high byte
                // it would be 0xB500. For sc & uc the mask leaves 0xA1.
                const int r = (op == '&' ? x & y : op == '^' ? x ^ y : x | y) & mask;
                // The cast is unsigned whatever the operands are, so the result compares as a
                // plain bit pattern with the u constant.
                const std::string type = bytes == 2 ? "unsigned int" : "unsigned char";
                checks += std::string("    if ((") + type + ")(" + a.name + " " + op + " " + b.name + ") != " +
                          std::to_string(r) + "u) return " + std::to_string(code++) + ";\n";
            }
        }
    }
    // With a constant, either side.
    checks += "    if ((0x0F0F & si) != 0x0F07) return " + std::to_string(code++) + ";\n";
    checks += "    if ((uc | 0x100) != 0x1A5) return " + std::to_string(code++) + ";\n";
    checks += "    if ((sc | 0x0F) != -81) return " + std::to_string(code++) + ";\n";
    // si is 0xCFC7, so the mask leaves 0x00C7. The next check builds on this t: ^= 0x1000 gives
    // 0x10C7, and |= 0xA5 gives 0x10E7 with the high byte untouched, as uc is unsigned.
    checks += "    t = 0x00FF; t &= si; if (t != 0x00C7) return " + std::to_string(code++) + ";\n";
    checks += "    t ^= 0x1000; t |= uc; if (t != 0x10E7) return " + std::to_string(code++) + ";\n";
    runSelfChecking(globals + "int t;\nint main()\n{\n" + checks + "    return 0;\n}\n");
}

} // namespace
} // namespace vantor
