/*
 * Turns a table of expressions into one C program, runs it in each model variant and compares the
 * bytes it leaves in external data. checkSource places the results one after another from
 * kResultBase, and runChecks dumps that same range and walks it in the same order. Both take their
 * offsets from sizeOf, so a wrong size there shifts every later result.
 */
#include "run_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "run8051.h"

namespace vantor {

namespace {

constexpr int kResultBase = 0x1000;

// Result types: chars, ints, and pointers of the three sizes.
int sizeOf(const char* type)
{
    const std::string t = type;
    // Pointers are sorted out first, since "char _generic *" also contains "char" and would
    // otherwise count as one byte.
    if (t.find('*') != std::string::npos) {
        if (t.find("_generic") != std::string::npos)
            return 3;
        return t.find("_xdata") != std::string::npos || t.find("_code") != std::string::npos ? 2 : 1;
    }
    return t.find("char") != std::string::npos ? 1 : 2;
}

} // namespace

std::string checkSource(const CheckProgram& p)
{
    std::string text = p.globals;
    int offset = 0;
    for (std::size_t k = 0; k < p.checks.size(); ++k) {
        char line[128];
        std::snprintf(line, sizeof line, "xdata at 0x%04X %s r%zu;\n", kResultBase + offset, p.checks[k].type, k);
        text += line;
        offset += sizeOf(p.checks[k].type);
    }
    text += "void main()\n{\n" + p.locals + p.setup;
    for (std::size_t k = 0; k < p.checks.size(); ++k)
        text += "    r" + std::to_string(k) + " = " + p.checks[k].expr + ";\n";
    text += "}\n";
    return text;
}

void runChecks(const CheckProgram& p)
{
    int bytes = 0;
    for (const Check& c : p.checks)
        bytes += sizeOf(c.type);
    // An empty table would give a dump range that ends before it starts.
    ASSERT_GT(bytes, 0);
    for (const vantortest::Variant& variant : vantortest::kModelVariants) {
        vantortest::CProgram program;
        program.source = checkSource(p);
        program.options = p.options;
        program.options.insert(program.options.end(), variant.options.begin(), variant.options.end());
        std::string options;
        for (const std::string& o : program.options)
            options += o + " ";
        SCOPED_TRACE("options: " + options);
        program.dumps = {{vantortest::Space::Xram, static_cast<std::uint16_t>(kResultBase),
                          static_cast<std::uint16_t>(kResultBase + bytes - 1)}};
        // Power-on RAM is random: a result that is never stored shows.
        program.seed = 7;
        const vantortest::CRun run = vantortest::runC(vantortest::defaultToolchain(), program);
        ASSERT_TRUE(vantortest::succeeded(run));
        ASSERT_EQ(run.sim.dumps.size(), 1u);
        const std::vector<std::uint8_t>& got = run.sim.dumps[0];
        int at = 0;
        bool shown = false;
        for (const Check& c : p.checks) {
            const int size = sizeOf(c.type);
            long value = 0;
            // Starts at the highest byte because results are little-endian: 34 12 becomes 0x1234.
            for (int k = size - 1; k >= 0; --k)
                value = (value << 8) | got.at(at + k);
            // Cuts a negative expectation to the stored width: -1 as an int is compared as 0xFFFF.
            const long mask = (1L << (8 * size)) - 1;
            EXPECT_EQ(value, c.expected & mask) << c.type << " r = " << c.expr << (shown ? "" : "\n" + run.assembly);
            // Updated after the comparison, so only the first mismatch of a run prints the
            // assembly.
            shown = shown || value != (c.expected & mask);
            at += size;
        }
    }
}

void runChecksAlsoWith(CheckProgram p, const std::string& option)
{
    {
        SCOPED_TRACE("as given");
        runChecks(p);
    }
    SCOPED_TRACE(option);
    p.options.push_back(option);
    runChecks(p);
}

} // namespace vantor
