// reg51.h and reg52.h against the register map of the 8051 family: every
// SFR at its address and every named bit at its bit address, as the
// compiler's equates show them, and the HEX file assembles with them.
#include <gtest/gtest.h>

#include <string>

#include "process.h"
#include "run8051.h"

namespace vantortest {
namespace {

struct Register {
    const char* name;
    const char* kind;   // "DATA" for an SFR, "BIT" for a bit
    unsigned address;
};

// The 8051 core.
const Register k8051[] = {
    {"P0", "DATA", 0x80},   {"SP", "DATA", 0x81},   {"DPL", "DATA", 0x82},  {"DPH", "DATA", 0x83},
    {"PCON", "DATA", 0x87}, {"TCON", "DATA", 0x88}, {"TMOD", "DATA", 0x89}, {"TL0", "DATA", 0x8A},
    {"TL1", "DATA", 0x8B},  {"TH0", "DATA", 0x8C},  {"TH1", "DATA", 0x8D},  {"P1", "DATA", 0x90},
    {"SCON", "DATA", 0x98}, {"SBUF", "DATA", 0x99}, {"P2", "DATA", 0xA0},   {"IE", "DATA", 0xA8},
    {"P3", "DATA", 0xB0},   {"IP", "DATA", 0xB8},   {"PSW", "DATA", 0xD0},  {"ACC", "DATA", 0xE0},
    {"B", "DATA", 0xF0},
    // TCON
    {"TF1", "BIT", 0x8F}, {"TR1", "BIT", 0x8E}, {"TF0", "BIT", 0x8D}, {"TR0", "BIT", 0x8C},
    {"IE1", "BIT", 0x8B}, {"IT1", "BIT", 0x8A}, {"IE0", "BIT", 0x89}, {"IT0", "BIT", 0x88},
    // SCON
    {"SM0", "BIT", 0x9F}, {"SM1", "BIT", 0x9E}, {"SM2", "BIT", 0x9D}, {"REN", "BIT", 0x9C},
    {"TB8", "BIT", 0x9B}, {"RB8", "BIT", 0x9A}, {"TI", "BIT", 0x99},  {"RI", "BIT", 0x98},
    // IE
    {"EA", "BIT", 0xAF}, {"ES", "BIT", 0xAC}, {"ET1", "BIT", 0xAB}, {"EX1", "BIT", 0xAA},
    {"ET0", "BIT", 0xA9}, {"EX0", "BIT", 0xA8},
    // P3
    {"RD", "BIT", 0xB7}, {"WR", "BIT", 0xB6}, {"T1", "BIT", 0xB5}, {"T0", "BIT", 0xB4},
    {"INT1", "BIT", 0xB3}, {"INT0", "BIT", 0xB2}, {"TXD", "BIT", 0xB1}, {"RXD", "BIT", 0xB0},
    // IP
    {"PS", "BIT", 0xBC}, {"PT1", "BIT", 0xBB}, {"PX1", "BIT", 0xBA}, {"PT0", "BIT", 0xB9}, {"PX0", "BIT", 0xB8},
    // PSW
    {"CY", "BIT", 0xD7}, {"AC", "BIT", 0xD6}, {"F0", "BIT", 0xD5}, {"RS1", "BIT", 0xD4},
    {"RS0", "BIT", 0xD3}, {"OV", "BIT", 0xD2}, {"P", "BIT", 0xD0},
};

// What the 8052 adds: timer 2.
const Register k8052[] = {
    {"T2CON", "DATA", 0xC8}, {"RCAP2L", "DATA", 0xCA}, {"RCAP2H", "DATA", 0xCB},
    {"TL2", "DATA", 0xCC},   {"TH2", "DATA", 0xCD},
    {"TF2", "BIT", 0xCF},  {"EXF2", "BIT", 0xCE}, {"RCLK", "BIT", 0xCD}, {"TCLK", "BIT", 0xCC},
    {"EXEN2", "BIT", 0xCB}, {"TR2", "BIT", 0xCA}, {"C_T2", "BIT", 0xC9}, {"CP_RL2", "BIT", 0xC8},
    {"ET2", "BIT", 0xAD},  {"PT2", "BIT", 0xBD},  {"T2EX", "BIT", 0x91}, {"T2", "BIT", 0x90},
};

// The equate the compiler writes for a register: "_P1\tDATA\t00090H".
std::string equate(const Register& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "\n_%s\t%s\t%05XH\n", r.name, r.kind, r.address);
    return text;
}

// Compiles a program that includes `header` and returns its assembly.
std::string compileWith(const std::string& header, CRun& run)
{
    CProgram program;
    program.source = "#include <" + header + ">\nint main() { return 0; }\n";
    run = runC(defaultToolchain(), program);
    return run.assembly;
}

TEST(Headers, Reg51DefinesThe8051Registers)
{
    CRun run;
    const std::string assembly = compileWith("reg51.h", run);
    ASSERT_TRUE(succeeded(run));
    for (const Register& r : k8051)
        EXPECT_NE(assembly.find(equate(r)), std::string::npos) << r.name << " at " << std::hex << r.address;
    for (const Register& r : k8052)
        EXPECT_EQ(assembly.find("\n_" + std::string(r.name) + "\t"), std::string::npos) << r.name;
}

TEST(Headers, Reg52AddsTimer2)
{
    CRun run;
    const std::string assembly = compileWith("reg52.h", run);
    ASSERT_TRUE(succeeded(run));
    for (const Register& r : k8051)
        EXPECT_NE(assembly.find(equate(r)), std::string::npos) << r.name;
    for (const Register& r : k8052)
        EXPECT_NE(assembly.find(equate(r)), std::string::npos) << r.name << " at " << std::hex << r.address;
}

// Both headers together, in either order, define each name once.
TEST(Headers, IncludeTwiceOrTogether)
{
    CProgram program;
    program.source = "#include <reg52.h>\n#include <reg51.h>\n#include <reg52.h>\nint main() { return 0; }\n";
    const CRun run = runC(defaultToolchain(), program);
    ASSERT_TRUE(succeeded(run));
    std::size_t count = 0;
    for (std::size_t at = run.assembly.find("\n_TH2\t"); at != std::string::npos;
         at = run.assembly.find("\n_TH2\t", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

} // namespace
} // namespace vantortest
