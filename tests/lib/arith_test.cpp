// The 16-bit arithmetic routines of the run-time library against a table of
// operand pairs, called the way generated code calls them: right operand
// pushed first, then the left one, each low byte first, then lcall; the
// caller removes the four bytes afterwards.  Run from register bank 2 with
// a marker in R1, on the internal stack (libs.a51) and on the external
// stack (libx.a51).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver.h"

namespace vantortest {
namespace {

enum class Stack { Internal, External };

struct Routine {
    const char* name;
    // The result C gives for left op right, with the library's documented
    // results for division by zero.
    std::uint16_t (*expected)(std::int16_t left, std::int16_t right);
};

std::uint16_t mulExpected(std::int16_t l, std::int16_t r)
{
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(l) * static_cast<std::uint16_t>(r));
}

// C truncates the quotient toward zero; -32768 / -1 wraps to -32768.
// Division by zero: -1 for a dividend >= 0, 1 for a negative one.
std::uint16_t divExpected(std::int16_t l, std::int16_t r)
{
    if (r == 0)
        return l >= 0 ? 0xFFFF : 1;
    return static_cast<std::uint16_t>(static_cast<int>(l) / static_cast<int>(r));
}

// The remainder has the sign of the dividend; x % 0 is x.
std::uint16_t modExpected(std::int16_t l, std::int16_t r)
{
    if (r == 0)
        return static_cast<std::uint16_t>(l);
    return static_cast<std::uint16_t>(static_cast<int>(l) % static_cast<int>(r));
}

std::uint16_t udivExpected(std::int16_t l, std::int16_t r)
{
    const auto ul = static_cast<std::uint16_t>(l);
    const auto ur = static_cast<std::uint16_t>(r);
    return ur == 0 ? 0xFFFF : static_cast<std::uint16_t>(ul / ur);
}

std::uint16_t umodExpected(std::int16_t l, std::int16_t r)
{
    const auto ul = static_cast<std::uint16_t>(l);
    const auto ur = static_cast<std::uint16_t>(r);
    return ur == 0 ? ul : static_cast<std::uint16_t>(ul % ur);
}

const Routine kRoutines[] = {
    {"_imul", mulExpected}, {"_idiv", divExpected}, {"_imod", modExpected},
    {"_udiv", udivExpected}, {"_umod", umodExpected},
};

// Every value is used as left and as right operand.  As unsigned numbers
// -1 is 65535 and -32768 is 32768.
const std::int16_t kValues[] = {
    0, 1, -1, 2, -2, 3, -7, 10, -10, 127, -128, 255, 256, -256, 1000, -1000, 12345, -12345, 32767, -32768,
};

constexpr unsigned kResultBase = 0x1000;   // external data receiving the results
constexpr unsigned kResultSize = 5;        // DPL, DPH, R1, bank bits, stack pointer
constexpr unsigned kStackStart = 0x3F;     // internal stack pointer
constexpr unsigned kXstackPage = 0x02;
constexpr unsigned kXstackStart = 0x80;    // _SPX
constexpr unsigned kMarker = 0x5A;         // R1

std::string pushByte(Stack stack)
{
    if (stack == Stack::Internal)
        return "\tPUSH\t_ACC\n";
    return "\tMOV\tR0,_SPX\n\tMOVX\t@R0,A\n\tINC\t_SPX\n";
}

std::string driver(const Routine& routine, Stack stack)
{
    const std::string sp = stack == Stack::Internal ? "_SP" : "_SPX";
    std::string s;
    s += "\tDSEG\tAT\t030H\n";
    s += "TP:\tDS\t2\n";
    s += "OP:\tDS\t2\n";
    if (stack == Stack::External)
        s += "_SPX:\tDS\t2\n";
    s += "\tCSEG\tAT\t0\n";
    s += "\tLJMP\tSTART\n";
    s += "START:\n";
    s += "\tMOV\t_SP,#" + hex2(kStackStart) + "\n";
    s += "\tMOV\t_PSW,#010H\n";   // register bank 2
    s += "\tMOV\tR1,#" + hex2(kMarker) + "\n";
    if (stack == Stack::External) {
        s += "\tMOV\t_SPX,#" + hex2(kXstackStart) + "\n";
        s += "\tMOV\t_P2,#" + hex2(kXstackPage) + "\n";
    }
    s += "\tMOV\tTP,#LOW(CASES)\n\tMOV\tTP+1,#HIGH(CASES)\n";
    s += "\tMOV\tOP,#LOW(" + hex4(kResultBase) + ")\n\tMOV\tOP+1,#HIGH(" + hex4(kResultBase) + ")\n";
    s += "LOOP:\n";
    s += "\tMOV\t_DPL,TP\n\tMOV\t_DPH,TP+1\n";
    for (int k = 0; k < 4; ++k)
        s += "\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tINC\tDPTR\n" + pushByte(stack);
    s += "\tMOV\tTP,_DPL\n\tMOV\tTP+1,_DPH\n";
    s += "\tLCALL\t" + std::string(routine.name) + "\n";
    s += "\tMOV\tA," + sp + "\n\tADD\tA,#0FCH\n\tMOV\t" + sp + ",A\n";
    s += "\tMOV\tR6,_DPL\n\tMOV\tR7,_DPH\n";
    s += "\tMOV\t_DPL,OP\n\tMOV\t_DPH,OP+1\n";
    s += "\tMOV\tA,R6\n\tMOVX\t@DPTR,A\n\tINC\tDPTR\n";
    s += "\tMOV\tA,R7\n\tMOVX\t@DPTR,A\n\tINC\tDPTR\n";
    s += "\tMOV\tA,R1\n\tMOVX\t@DPTR,A\n\tINC\tDPTR\n";
    s += "\tMOV\tA,_PSW\n\tANL\tA,#018H\n\tMOVX\t@DPTR,A\n\tINC\tDPTR\n";
    s += "\tMOV\tA," + sp + "\n\tMOVX\t@DPTR,A\n\tINC\tDPTR\n";
    s += "\tMOV\tOP,_DPL\n\tMOV\tOP+1,_DPH\n";
    s += "\tMOV\tA,TP\n\tXRL\tA,#LOW(CASEEND)\n\tJNZ\tAGAIN\n";
    s += "\tMOV\tA,TP+1\n\tXRL\tA,#HIGH(CASEEND)\n\tJZ\tDONE\n";
    s += "AGAIN:\tLJMP\tLOOP\n";
    s += "DONE:\tSJMP\tDONE\n";
    // One case: the bytes in the order they are pushed.
    s += "CASES:\n";
    for (std::int16_t left : kValues) {
        for (std::int16_t right : kValues) {
            const auto l = static_cast<std::uint16_t>(left);
            const auto r = static_cast<std::uint16_t>(right);
            s += "\tDB\t" + hex2(r) + "," + hex2(r >> 8) + "," + hex2(l) + "," + hex2(l >> 8) + "\n";
        }
    }
    s += "CASEEND:\n";
    return s;
}

class ArithTest : public ::testing::TestWithParam<std::tuple<int, Stack>> {};

TEST_P(ArithTest, TableOfOperandPairs)
{
    const Routine& routine = kRoutines[std::get<0>(GetParam())];
    const Stack stack = std::get<1>(GetParam());
    constexpr unsigned kCases = std::size(kValues) * std::size(kValues);
    const DriverRun run = runDriver(driver(routine, stack), stack == Stack::Internal ? "libs.a51" : "libx.a51",
                                    {{Space::Xram, kResultBase, kResultBase + kCases * kResultSize - 1}});
    ASSERT_TRUE(run.ok) << run.detail;
    const std::vector<std::uint8_t>& out = run.sim.dumps.at(0);
    const unsigned sp = stack == Stack::Internal ? kStackStart : kXstackStart;
    unsigned k = 0;
    int failures = 0;
    for (std::int16_t left : kValues) {
        for (std::int16_t right : kValues) {
            const std::uint8_t* got = &out[k * kResultSize];
            const std::uint16_t want = routine.expected(left, right);
            const unsigned result = got[0] | got[1] << 8;
            if ((result != want || got[2] != kMarker || got[3] != 0x10 || got[4] != sp) && ++failures <= 10) {
                ADD_FAILURE() << routine.name << "(" << left << ", " << right << "): result " << result
                              << " expected " << want << "; R1 " << hex2(got[2]) << " bank bits " << hex2(got[3])
                              << " stack pointer " << hex2(got[4]) << " (expected " << hex2(kMarker)
                              << ", 010H, " << hex2(sp) << ")";
            }
            ++k;
        }
    }
    EXPECT_EQ(failures, 0);
    // Time per case, the driver's loop included, for the record.
    RecordProperty("instructions_per_case", std::to_string(run.sim.instructions / kCases));
    RecordProperty("cycles_per_case", std::to_string(run.sim.cycles / kCases));
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, Stack>>& info)
{
    return std::string(kRoutines[std::get<0>(info.param)].name + 1) +
           (std::get<1>(info.param) == Stack::Internal ? "_internal" : "_external");
}

INSTANTIATE_TEST_SUITE_P(Routines, ArithTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kRoutines))),
                                            ::testing::Values(Stack::Internal, Stack::External)),
                         caseName);

} // namespace
} // namespace vantortest
