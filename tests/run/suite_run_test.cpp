// The listed programs of the run suite compiled, assembled with vantor-as
// and run: main returns to the start-up code with 0 (the value of a
// function that falls off its end) and the stack pointer the start-up code
// set, which lies above the register banks the program takes.  Two of them meet the library's names: C variables b and acc (_b,
// _acc beside the library's _B and _ACC), and a program's own
// "sfr ACC = 0xE0; sfr B = 0xF0;" beside the library's definitions.
#include <gtest/gtest.h>

#include <string>

#include "process.h"
#include "run8051.h"
#include "suite.h"

namespace vantortest {
namespace {

Toolchain ownAssembler()
{
    Toolchain tools = defaultToolchain();
    tools.assembler = Assembler::VantorAs;
    return tools;
}

CRun runListed(const std::string& file, const std::vector<std::string>& options = {})
{
    CProgram program;
    program.source = readFile(std::string(VANTOR_RUN_PROGRAMS) + "/" + file);
    program.options = options;
    program.seed = 9;
    return runC(ownAssembler(), program);
}

TEST(RunSuite, EveryListedProgramRuns)
{
    for (const SuiteProgram& listed : listedPrograms()) {
        SCOPED_TRACE(listed.name);
        CProgram program;
        program.source = listed.text;
        program.options = listed.options;
        const CRun run = runC(ownAssembler(), program);
        ASSERT_TRUE(returnsValue(run, 0));
        EXPECT_EQ(run.sim.sp, startupStackPointer(run.assembly));
        EXPECT_GE(startupStackPointer(run.assembly), listed.stackPointer);
    }
}

// The compiled program with `body` put in front of main's return label.
CRun withMainBody(const CRun& compiled, const std::string& body, const std::vector<MemoryRange>& dumps)
{
    std::string assembly = compiled.assembly;
    const std::size_t at = assembly.find("__main_RET:");
    CProgram settings;
    settings.source = compiled.source;
    settings.dumps = dumps;
    if (at == std::string::npos)
        return runA51(ownAssembler(), "; no __main_RET in the compiled program\n" + assembly, settings);
    assembly.insert(at, body);
    return runA51(ownAssembler(), assembly, settings);
}

TEST(RunSuite, CNamesThatMeetTheLibraryOnlyByCase)
{
    const CRun run = runListed("case_clash.c");
    ASSERT_TRUE(returnsValue(run, 0));
    // The first two cells of direct data, apart from the registers.
    EXPECT_EQ(listingSymbol(run.listing, "_b"), 0x30);
    EXPECT_EQ(listingSymbol(run.listing, "_acc"), 0x32);
    EXPECT_EQ(listingSymbol(run.listing, "_B"), 0xF0);
    EXPECT_EQ(listingSymbol(run.listing, "_ACC"), 0xE0);

    // Writing each of the four leaves the others alone: main returns B
    // and A, and b and acc hold what was written to them.
    const CRun written = withMainBody(run,
                                      "\tmov\t_ACC,#078H\n\tmov\t_B,#034H\n\tmov\t_acc,#056H\n\tmov\t_b,#012H\n"
                                      "\tmov\t_DPL,A\n\tmov\t_DPH,B\n",
                                      {{Space::Iram, 0x30, 0x33}});
    EXPECT_TRUE(returnsValue(written, 0x3478));
    EXPECT_TRUE(memoryIs(written, 0, {0x12, 0x00, 0x56, 0x00}));

    // The large model puts b and acc in external data: still apart.
    EXPECT_TRUE(returnsValue(runListed("case_clash.c", {"-mL"}), 0));
}

TEST(RunSuite, OwnSfrDefinitionsBesideTheLibrarys)
{
    const CRun run = runListed("own_sfr.c");
    ASSERT_TRUE(returnsValue(run, 0));
    EXPECT_NE(run.assembly.find("_ACC\tDATA\t000E0H"), std::string::npos) << run.assembly;
    EXPECT_NE(run.assembly.find("_B\tDATA\t000F0H"), std::string::npos) << run.assembly;
    EXPECT_EQ(listingSymbol(run.listing, "_ACC"), 0xE0);
    EXPECT_EQ(listingSymbol(run.listing, "_B"), 0xF0);

    const CRun written = withMainBody(run, "\tmov\t_ACC,#05AH\n\tmov\t_B,#0A5H\n\tmov\t_DPL,A\n\tmov\t_DPH,B\n", {});
    EXPECT_TRUE(returnsValue(written, 0xA55A));
}

} // namespace
} // namespace vantortest
