// The generic pointer routines of the run-time library, for each memory
// type: _GenericPtrRval reads the byte that DPTR addresses in the space B
// names into A, _GenericPtrStore writes A there.  Both must leave DPTR, B
// and R0 to R7 as they were (generated code calls them in loops with live
// temporaries); the store also leaves A as it was.  Run from register
// bank 1, with both libraries.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver.h"

namespace vantortest {
namespace {

struct Target {
    const char* what;
    unsigned type;       // the memory-type byte
    std::string low;     // operand texts for DPL and DPH
    std::string high;
    unsigned before;     // the byte there before any store
};

// Internal data below and above 80H, external data, code, and the paged
// external stack (page 03H in P2).
const Target kTargets[] = {
    {"direct data", 0, "040H", "0", 0x11},
    {"indirect data", 0, "090H", "0", 0x22},
    {"external data", 1, "034H", "012H", 0x33},
    {"code", 2, "LOW(CBYTE)", "HIGH(CBYTE)", 0x44},
    {"paged external stack", 4, "056H", "0", 0x55},
};
constexpr unsigned kPage = 0x03;

// What a call leaves, copied to save cells 60H.. with direct moves only.
constexpr const char* kSaved[] = {"_ACC", "_DPL", "_DPH", "_B", "08H", "09H", "0AH", "0BH",
                                  "0CH",  "0DH",  "0EH",  "0FH", "_SP", "_P2", "_PSW"};
constexpr unsigned kSavedCount = std::size(kSaved);
constexpr unsigned kResultBase = 0x2000;
constexpr unsigned kStackStart = 0x6F;

enum class Op { Rval, Store };

struct Call {
    Op op;
    unsigned target;   // index into kTargets
    unsigned value;    // A before the call
};

// Every type is read, written, and read again: the second read of code
// space shows that the store did nothing there.
std::vector<Call> calls()
{
    std::vector<Call> out;
    for (unsigned t = 0; t < std::size(kTargets); ++t)
        out.push_back({Op::Rval, t, 0xC3});
    for (unsigned t = 0; t < std::size(kTargets); ++t)
        out.push_back({Op::Store, t, 0x60 + t});
    for (unsigned t = 0; t < std::size(kTargets); ++t)
        out.push_back({Op::Rval, t, 0xC3});
    return out;
}

std::string driver(bool external)
{
    std::string s;
    s += "\tDSEG\tAT\t030H\n";
    if (external)
        s += "_SPX:\tDS\t2\n";
    s += "\tCSEG\tAT\t0\n\tLJMP\tSTART\n";
    s += "CBYTE:\tDB\t044H\n";
    s += "START:\n";
    s += "\tMOV\t_SP,#" + hex2(kStackStart) + "\n";
    s += "\tMOV\t_PSW,#008H\n";   // register bank 1
    s += "\tMOV\t_P2,#" + hex2(kPage) + "\n";
    s += "\tMOV\t040H,#011H\n\tMOV\tR0,#090H\n\tMOV\t@R0,#022H\n";
    s += "\tMOV\tDPTR,#01234H\n\tMOV\tA,#033H\n\tMOVX\t@DPTR,A\n";
    s += "\tMOV\tR0,#056H\n\tMOV\tA,#055H\n\tMOVX\t@R0,A\n";
    unsigned n = 0;
    for (const Call& call : calls()) {
        const Target& t = kTargets[call.target];
        for (unsigned r = 0; r < 8; ++r)
            s += "\tMOV\tR" + std::to_string(r) + ",#" + hex2(0xA0 + r) + "\n";
        s += "\tMOV\t_DPL,#" + t.low + "\n\tMOV\t_DPH,#" + t.high + "\n";
        s += "\tMOV\t_B,#" + hex2(t.type) + "\n";
        s += "\tMOV\tA,#" + hex2(call.value) + "\n";
        s += std::string("\tLCALL\t") + (call.op == Op::Rval ? "_GenericPtrRval" : "_GenericPtrStore") + "\n";
        for (unsigned k = 0; k < kSavedCount; ++k)
            s += "\tMOV\t" + hex2(0x60 + k) + "," + kSaved[k] + "\n";
        s += "\tMOV\tDPTR,#" + hex4(kResultBase + 16 * n) + "\n";
        s += "\tMOV\tR0,#060H\n\tMOV\tR2,#" + hex2(kSavedCount) + "\n";
        s += "CPY" + std::to_string(n) + ":\tMOV\tA,@R0\n\tMOVX\t@DPTR,A\n\tINC\tR0\n\tINC\tDPTR\n";
        s += "\tDJNZ\tR2,CPY" + std::to_string(n) + "\n";
        ++n;
    }
    s += "DONE:\tSJMP\tDONE\n";
    return s;
}

class GenericPointerTest : public ::testing::TestWithParam<bool> {};

TEST_P(GenericPointerTest, EachMemoryType)
{
    const bool external = GetParam();
    const std::vector<Call> list = calls();
    const auto resultEnd = static_cast<std::uint16_t>(kResultBase + 16 * list.size() - 1);
    const DriverRun run = runDriver(driver(external), external ? "libx.a51" : "libs.a51",
                                    {{Space::Xram, kResultBase, resultEnd},
                                     {Space::Iram, 0x40, 0x40},
                                     {Space::Iram, 0x90, 0x90},
                                     {Space::Xram, 0x1234, 0x1234},
                                     {Space::Xram, kPage << 8 | 0x56, kPage << 8 | 0x56}});
    ASSERT_TRUE(run.ok) << run.detail;
    const std::vector<std::uint8_t>& out = run.sim.dumps.at(0);
    bool stored[std::size(kTargets)] = {};
    for (unsigned n = 0; n < list.size(); ++n) {
        const Call& call = list[n];
        const Target& t = kTargets[call.target];
        const std::uint8_t* got = &out[16 * n];
        const unsigned now = stored[call.target] && t.type != 2 ? 0x60 + call.target : t.before;
        const char* op = call.op == Op::Rval ? "_GenericPtrRval" : "_GenericPtrStore";
        // A: the byte read, or the byte stored.
        EXPECT_EQ(got[0], call.op == Op::Rval ? now : call.value) << op << " " << t.what << ": A";
        // DPL and DPH stay; only literal addresses can be checked here.
        if (t.type != 2) {
            EXPECT_EQ(got[1], std::stoul(t.low, nullptr, 16)) << op << " " << t.what << ": DPL";
            EXPECT_EQ(got[2], std::stoul(t.high, nullptr, 16)) << op << " " << t.what << ": DPH";
        }
        EXPECT_EQ(got[3], t.type) << op << " " << t.what << ": B";
        for (unsigned r = 0; r < 8; ++r)
            EXPECT_EQ(got[4 + r], 0xA0 + r) << op << " " << t.what << ": R" << r;
        EXPECT_EQ(got[12], kStackStart) << op << " " << t.what << ": SP";
        EXPECT_EQ(got[13], kPage) << op << " " << t.what << ": P2";
        EXPECT_EQ(got[14] & 0x18, 0x08) << op << " " << t.what << ": register bank";
        if (call.op == Op::Store)
            stored[call.target] = true;
    }
    EXPECT_EQ(run.sim.dumps.at(1), std::vector<std::uint8_t>{0x60});
    EXPECT_EQ(run.sim.dumps.at(2), std::vector<std::uint8_t>{0x61});
    EXPECT_EQ(run.sim.dumps.at(3), std::vector<std::uint8_t>{0x62});
    EXPECT_EQ(run.sim.dumps.at(4), std::vector<std::uint8_t>{0x64});
}

INSTANTIATE_TEST_SUITE_P(Libraries, GenericPointerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "libx" : "libs");
                         });

} // namespace
} // namespace vantortest
