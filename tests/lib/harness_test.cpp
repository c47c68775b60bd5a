// The real-execution harness itself: what it renames for mcu8051ide, how
// it finds addresses in listings, that names meeting the library's only by
// case stay apart, that cycle counts come back, and that every kind of
// failure names the step and shows the source and the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run8051.h"

namespace vantortest {
namespace {

struct RenameCase {
    const char* in;
    const char* out;
};

const RenameCase kRenames[] = {
    {"?SORG?0\tEQU\t$\n\tORG\t?SORG?0\n", "QQSORGQQ0\tEQU\t$\n\tORG\tQQSORGQQ0\n"},
    {"\tMOV\t_B,A\n", "\tMOV\tQR_B,A\n"},
    {"\tMOV\t_b,_B\n", "\tMOV\t_b,QR_B\n"},
    {"\tMOV\tA,_SP\n\tMOV\t_SPX,#0\n", "\tMOV\tA,QR_SP\n\tMOV\tQR_SPX,#0\n"},
    {"\tJNB\t_ACC.7,L\n", "\tJNB\tQR_ACC.7,L\n"},
    {"_Start:\n\tSJMP\t_Start\n", "QR_Start:\n\tSJMP\tQR_Start\n"},
    {"\tPUSH\t_PSW\n\tMOV\t_P2,#002H\n\tMOV\t_DPL,_DPH\n", "\tPUSH\tQR_PSW\n\tMOV\tQR_P2,#002H\n\tMOV\tQR_DPL,QR_DPH\n"},
    {"__main_RET:\n\tMOV\t_SPACE,_Bx\n", "__main_RET:\n\tMOV\t_SPACE,_Bx\n"},
    {"\tDB\t'?_B',0FFH ; _B? in a comment\n", "\tDB\t'?_B',0FFH ; _B? in a comment\n"},
    {"\tDB\t'it''s _B','\\'_B'\n", "\tDB\t'it''s _B','\\'_B'\n"},
};

TEST(Harness, RenamesForMcu8051ide)
{
    for (const RenameCase& c : kRenames)
        EXPECT_EQ(renameForAssembler(c.in), c.out) << c.in;
}

// Listing lines in the two formats: mcu8051ide's and vantor-as's.
TEST(Harness, FindsAddressesInListings)
{
    const std::string mcu =
        "0000 020003              1             LJMP    _main\n"
        "0003 80FE                2     _main:  SJMP    _main\n"
        "ASSEMBLY COMPLETE, NO ERRORS FOUND, NO WARNINGS\n\n\nSYMBOL TABLE:\n"
        "AC . . . . . . . . . . . . . . . . .  B  ADDR  00D6H  NOT USED\n"
        "_MAIN. . . . . . . . . . . . . . . .  C  ADDR  0003H\n";
    EXPECT_EQ(listingSymbol(mcu, "_main"), 0x0003);
    EXPECT_EQ(listingInstruction(mcu, "SJMP _main"), 0x0003);
    EXPECT_EQ(listingInstruction(mcu, "LJMP\t_main"), 0x0000);
    EXPECT_FALSE(listingSymbol(mcu, "_mai"));
    EXPECT_FALSE(listingInstruction(mcu, "LCALL _main"));

    const std::string own =
        "LOC   OBJ               LINE    SOURCE\n\n"
        "0000  020003                1  \tLJMP\t_main\n"
        "0003  80FE                  2  _main:\tSJMP\t_main\n"
        "\n0 errors, 0 warnings\n\nSYMBOL TABLE\n\nNAME                             TYPE   VALUE\n"
        "_main                            CODE   0003H\n";
    EXPECT_EQ(listingSymbol(own, "_main"), 0x0003);
    EXPECT_EQ(listingInstruction(own, "SJMP _main"), 0x0003);
}

// A start-up sequence and main written by hand, with a C variable b (_b)
// beside the register B (_B) and the program's own "sfr ACC" definition:
// it assembles and main returns 3 + 5.  From reset to the return point the
// cycles are the instruction set's: LJMP 2; CLR, MOV _PSW,A and MOV R0,A
// 1 each; 256 times MOV @R0,A 1 and DJNZ 2; MOV _SP,# 2; LCALL 2; in main
// MOV direct,# 2 twice, MOV A,direct 1, ADD A,direct 1, MOV direct,A 1,
// MOV direct,# 2, RET 2.
TEST(Harness, CaseClashesAssembleAndCyclesCount)
{
    const std::string program =
        "\tDSEG\tAT\t030H\n_b:\tDS\t0002\n"
        "\tDSEG\n_ACC\tDATA\t000E0H\n"
        "\tCSEG\tAT\t0\n\tORG\t0\n\tLJMP\t_Start\n"
        "_Start:\n\tCLR\tA\n\tMOV\t_PSW,A\n\tMOV\tR0,A\nL1:\n\tMOV\t@R0,A\n\tDJNZ\tR0,L1\n"
        "\tMOV\t_SP,#007H\n\tLCALL\t_main\n\n\tSJMP\t_Start\n"
        "_main:\n\tMOV\t_B,#3\n\tMOV\t_b,#5\n\tMOV\tA,_b\n\tADD\tA,_B\n\tMOV\t_DPL,A\n\tMOV\t_DPH,#0\n\tRET\n"
        "\t$INCLUDE(libs.a51)\n\tEND\n";
    const CRun run = runA51(defaultToolchain(), program, CProgram{});
    EXPECT_TRUE(returnsValue(run, 8));
    constexpr std::uint64_t kCycles = 2 + 3 + 256 * 3 + 2 + 2 + 2 + 2 + 1 + 1 + 1 + 2 + 2;
    EXPECT_TRUE(cyclesWithin(run, kCycles, kCycles));
}

std::string message(const ::testing::AssertionResult& result)
{
    return result.message();
}

TEST(Harness, CompileFailureShowsSourceAndStep)
{
    CProgram program;
    program.source = "int x = ;\n";
    const CRun run = runC(defaultToolchain(), program);
    EXPECT_EQ(run.failed, Step::Compile);
    const std::string text = message(succeeded(run));
    EXPECT_NE(text.find("--- C source ---\nint x = ;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("--- failed step: compile ---"), std::string::npos) << text;
}

TEST(Harness, AssembleFailureShowsTheAssemblerMessages)
{
    CProgram settings;
    const CRun run = runA51(defaultToolchain(), "\tCSEG\tAT\t0\n\tNOSUCH\tA\n\tEND\n", settings);
    EXPECT_EQ(run.failed, Step::Assemble);
    const std::string text = message(succeeded(run));
    EXPECT_NE(text.find("--- failed step: assemble ---"), std::string::npos) << text;
    EXPECT_NE(text.find("NOSUCH"), std::string::npos) << text;
}

// A program that never returns to the start-up code stops at the
// instruction limit: a run failure.
TEST(Harness, RunawayProgramFailsTheRunStep)
{
    CProgram settings;
    settings.maxInstructions = 1000;
    const CRun run = runA51(defaultToolchain(),
                            "\tCSEG\tAT\t0\n\tLJMP\t_Start\n_Start:\n\tLCALL\t_main\n\n\tSJMP\t_Start\n"
                            "_main:\n\tSJMP\t_main\n\t$INCLUDE(libs.a51)\n\tEND\n",
                            settings);
    EXPECT_EQ(run.failed, Step::Run);
    const std::string text = message(succeeded(run));
    EXPECT_NE(text.find("stop=limit"), std::string::npos) << text;
}

TEST(Harness, DifferencesAreShown)
{
    CProgram settings;
    settings.dumps = {{Space::Iram, 0x30, 0x31}};
    const CRun run = runA51(defaultToolchain(),
                            "\tCSEG\tAT\t0\n\tLJMP\t_Start\n_Start:\n\tMOV\t030H,#1\n\tMOV\t031H,#2\n"
                            "\tLCALL\t_main\n\n\tSJMP\t_Start\n_main:\n\tMOV\tDPTR,#7\n\tRET\n"
                            "\t$INCLUDE(libs.a51)\n\tEND\n",
                            settings);
    ASSERT_TRUE(succeeded(run));
    EXPECT_TRUE(memoryIs(run, 0, {0x01, 0x02}));
    EXPECT_TRUE(returnsValue(run, 7));
    const std::string memory = message(memoryIs(run, 0, {0x01, 0x03}));
    EXPECT_NE(memory.find("first difference at byte 1\n  expected 01 03\n  actual   01 02"), std::string::npos)
        << memory;
    const std::string value = message(returnsValue(run, 8));
    EXPECT_NE(value.find("main returned 7 (DPTR 0007H), expected 8 (0008H)"), std::string::npos) << value;
    EXPECT_FALSE(cyclesWithin(run, 0, 1));
}

// Missing programs fail the step that needs them; nothing is skipped.
TEST(Harness, MissingToolsFail)
{
    Toolchain missing = defaultToolchain();
    missing.binDir = "/nonexistent";
    CProgram program;
    program.source = "int x;\n";
    EXPECT_EQ(runC(missing, program).failed, Step::Compile);

    const std::string program51 = "\tCSEG\tAT\t0\n\tLJMP\t_Start\n_Start:\n\tSJMP\t_Start\n\tEND\n";
    // Without the build tree's programs the assembly fails when it needs
    // vantor-as, else the run fails without vantor-sim.
    const CRun noTree = runA51(missing, program51, CProgram{});
    const bool ownAssembler = missing.assembler == Assembler::VantorAs;
    EXPECT_EQ(noTree.failed, ownAssembler ? Step::Assemble : Step::Run);
    EXPECT_NE(noTree.detail.find(ownAssembler ? "vantor-as not found" : "vantor-sim not found"), std::string::npos)
        << noTree.detail;

    const char* path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    ::setenv("PATH", "/nonexistent", 1);
    Toolchain tools = defaultToolchain();
    tools.assembler = Assembler::Mcu8051ide;
    const CRun noAssembler = runA51(tools, program51, CProgram{});
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(noAssembler.failed, Step::Assemble);
    EXPECT_NE(noAssembler.detail.find("mcu8051ide not found"), std::string::npos) << noAssembler.detail;
}

} // namespace
} // namespace vantortest
