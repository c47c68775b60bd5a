// Initialised variables of every space, compiled, assembled and run up to
// the call of main from random RAM contents: every object holds its
// initial value, in both models, with and without the optimiser; and the
// bytes of string literals read back unchanged through both assemblers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "process.h"
#include "run8051.h"

namespace vantor {
namespace {

using vantortest::CProgram;
using vantortest::CRun;
using vantortest::Space;
using vantortest::StopAt;

struct Expect {
    const char* name;   // assembly name
    Space space;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> text(const std::string& s, bool zero = true)
{
    std::vector<std::uint8_t> bytes(s.begin(), s.end());
    if (zero)
        bytes.push_back(0);
    return bytes;
}

// A long text, so that the copy crosses a page of external data.
const std::string kLong = [] {
    std::string s;
    for (int k = 0; k < 270; ++k)
        s += static_cast<char>('A' + k % 26);
    return s;
}();

CRun runToMain(const std::string& source, const std::vector<std::string>& options)
{
    CProgram program;
    program.source = source;
    program.options = options;
    program.stopAt = StopAt::MainCall;
    program.dumps = {{Space::Iram, 0x00, 0xFF}, {Space::Xram, 0x0000, 0x07FF}};
    // Functions that are defined but never called are only a warning.
    return vantortest::runC(vantortest::defaultToolchain(), program);
}

::testing::AssertionResult holds(const CRun& r, const Expect& e)
{
    const auto at = vantortest::listingSymbol(r.listing, e.name);
    if (!at)
        return ::testing::AssertionFailure() << "no address for " << e.name;
    const std::vector<std::uint8_t>& memory = r.sim.dumps[e.space == Space::Iram ? 0 : 1];
    for (std::size_t k = 0; k < e.bytes.size(); ++k) {
        const std::size_t address = *at + k;
        if (address >= memory.size() || memory[address] != e.bytes[k])
            return ::testing::AssertionFailure()
                   << e.name << " byte " << k << " at " << address << ": "
                   << (address < memory.size() ? int(memory[address]) : -1) << ", expected " << int(e.bytes[k]);
    }
    return ::testing::AssertionSuccess();
}

TEST(InitialisedRam, EveryObjectHoldsItsValueWhenMainStarts)
{
    const std::string source = "data int di = 300;\n"
                               "data char dc[] = \"a'\\\\\\\"\\n\";\n"
                               "data struct { unsigned a:4, b:4; int v; } ds = {1, 2, 3};\n"
                               "data union { int i; char c[3]; } du = {0x1234};\n"
                               "data int part[4] = {7};\n"
                               "idata char ic[3] = {-1, 2};\n"
                               "idata int ii = -2;\n"
                               "xdata char xs[] = \"" + kLong + "\";\n"
                               "xdata int xi[2] = {0x1122, 0x3344};\n"
                               "xdata at 0x700 char xa[3] = {9, 8, 7};\n"
                               "int plain = 0x55AA;\n"
                               "char zero;\n"
                               "bit b1 = 1; bit b0 = 0; bit b2 = 5;\n"
                               "void f(void) { static char st[3] = {4, 5, 6}; static int sa[2] = {-1, 9}; }\n"
                               "void main() {}\n";
    for (bool large : {false, true}) {
        for (bool optimise : {true, false}) {
            std::vector<std::string> options;
            if (large)
                options.push_back("-mL");
            if (!optimise)
                options.push_back("-b");
            SCOPED_TRACE(std::string(large ? "large model" : "small model") + (optimise ? "" : ", -b"));
            const CRun r = runToMain(source, options);
            ASSERT_TRUE(vantortest::succeeded(r));
            // Objects without a space of their own follow the model.
            const Space model = large ? Space::Xram : Space::Iram;
            const Expect expected[] = {
                {"_di", Space::Iram, {0x2C, 0x01}},
                {"_dc", Space::Iram, {'a', '\'', '\\', '"', '\n', 0}},
                {"_ds", Space::Iram, {0x21, 0x03, 0x00}},
                {"_du", Space::Iram, {0x34, 0x12, 0x00}},
                {"_part", Space::Iram, {7, 0, 0, 0, 0, 0, 0, 0}},
                {"_ic", Space::Iram, {0xFF, 0x02, 0x00}},
                {"_ii", Space::Iram, {0xFE, 0xFF}},
                {"_xs", Space::Xram, text(kLong)},
                {"_xi", Space::Xram, {0x22, 0x11, 0x44, 0x33}},
                {"_xa", Space::Xram, {9, 8, 7}},
                {"_plain", model, {0xAA, 0x55}},
                {"_zero", model, {0}},
                {"_f_1_st", model, {4, 5, 6}},
                {"_f_1_sa", model, {0xFF, 0xFF, 9, 0}},
            };
            for (const Expect& e : expected)
                EXPECT_TRUE(holds(r, e));
            // The bits: b1 and b2 set (5 is not 0), b0 clear.
            for (const auto& [name, value] : {std::pair{"_b1", 1}, std::pair{"_b0", 0}, std::pair{"_b2", 1}}) {
                const auto bit = vantortest::listingSymbol(r.listing, name);
                ASSERT_TRUE(bit.has_value()) << name;
                const std::uint8_t byte = r.sim.dumps[0][0x20 + *bit / 8];
                EXPECT_EQ((byte >> (*bit % 8)) & 1, value) << name;
            }
        }
    }
}

TEST(InitialisedRam, WithoutInitialisedDataTheStartUpCodeHasNoCopy)
{
    const CRun r = runToMain("int x; code int k = 1; void main() {}\n", {});
    ASSERT_TRUE(vantortest::succeeded(r));
    EXPECT_EQ(r.assembly.find("STARTUP_INIT"), std::string::npos);
}

// Every byte value from 1 to 255 in a string literal, written as octal
// escapes, is in code space as it was written, whichever assembler reads
// the compiler's DB lines.
TEST(StringBytes, EveryByteReadsBackUnchanged)
{
    std::string literal;
    std::string bytes;
    for (int c = 1; c <= 255; ++c) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%03o", c);
        literal += escape;
        bytes += static_cast<char>(c);
    }
    // Quotes and backslashes written as they are, too.
    literal += "'\\\\\\\"";
    bytes += "'\\\"";
    CProgram program;
    program.source = "code char all[] = \"" + literal + "\";\nvoid main() {}\n";
    program.stopAt = StopAt::MainReturn;
    const CRun r = vantortest::runC(vantortest::defaultToolchain(), program);
    ASSERT_TRUE(vantortest::succeeded(r));
    for (auto assembler : {vantortest::Assembler::VantorAs, vantortest::Assembler::Mcu8051ide}) {
        SCOPED_TRACE(assembler == vantortest::Assembler::VantorAs ? "vantor-as" : "mcu8051ide");
        vantortest::Toolchain tools = vantortest::defaultToolchain();
        tools.assembler = assembler;
        vantortest::ScratchDir dir;
        const vantortest::AsmResult assembled = vantortest::assembleProgram(tools, dir, r.assembly);
        ASSERT_TRUE(assembled.ok) << assembled.messages;
        vantortest::CodeImage image;
        std::string error;
        ASSERT_TRUE(vantortest::readHexImage(assembled.hexPath, image, error)) << error;
        const auto at = vantortest::listingSymbol(assembled.listing, "_all");
        ASSERT_TRUE(at.has_value());
        std::string got;
        for (std::size_t k = 0; k <= bytes.size(); ++k)
            got += static_cast<char>(image[*at + k]);
        EXPECT_EQ(got, bytes + '\0');
    }
}

} // namespace
} // namespace vantor
