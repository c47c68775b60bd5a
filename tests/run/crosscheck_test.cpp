// Every program of the run suite assembled by vantor-as and by mcu8051ide
// gives the same code bytes.  mcu8051ide gets the harness's renamed copy
// ('?' in names, the library's names that C names meet by case) with the
// corrections of mcu_faults.h for its known faults, each made explicitly
// here: the comma of "swap A,", sibling blocks' repeated "EQU $" origins,
// and the sizing of generic jmp and call (written as the form vantor-as
// chose).  No other difference is allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "mcu_faults.h"
#include "process.h"
#include "run8051.h"
#include "suite.h"

namespace vantortest {
namespace {

struct FaultCase {
    const char* what;
    const char* in;
    const char* out;
};

const FaultCase kSwapCases[] = {
    {"comma dropped", "\tswap\tA,\n", "\tswap\tA\n"},
    {"label and comment kept", "L1:\tSWAP A , ; nibbles\n", "L1:\tSWAP A ; nibbles\n"},
    {"no comma", "\tswap\tA\n", "\tswap\tA\n"},
    {"other instructions", "\tmov\tA,R0\n\txch\tA,\n", "\tmov\tA,R0\n\txch\tA,\n"},
};

TEST(Mcu8051ideFaults, SwapLosesItsComma)
{
    for (const FaultCase& c : kSwapCases)
        EXPECT_EQ(dropSwapComma(c.in), c.out) << c.what;
}

const FaultCase kOriginCases[] = {
    {"sibling blocks",
     "_main_BLOCK_2\tEQU\t$\n_main_2_x:\tDS\t2\n\tORG\t_main_BLOCK_2\n"
     "_main_BLOCK_2\tEQU\t$\n_main_2_y:\tDS\t2\n\tORG\t_main_BLOCK_2\n"
     "_main_BLOCK_2\tEQU\t$\n\tORG\t_main_BLOCK_2 ; _main_BLOCK_2\n",
     "_main_BLOCK_2\tEQU\t$\n_main_2_x:\tDS\t2\n\tORG\t_main_BLOCK_2\n"
     "_main_BLOCK_2QSIB1\tEQU\t$\n_main_2_y:\tDS\t2\n\tORG\t_main_BLOCK_2QSIB1\n"
     "_main_BLOCK_2QSIB2\tEQU\t$\n\tORG\t_main_BLOCK_2QSIB2 ; _main_BLOCK_2\n"},
    {"one definition each",
     "?SORG?0\tEQU\t$\n\tORG\t?SORG?0\n_f_BLOCK_1\tEQU\t$\n",
     "?SORG?0\tEQU\t$\n\tORG\t?SORG?0\n_f_BLOCK_1\tEQU\t$\n"},
    {"longer names and quoted text left alone",
     "B2\tEQU\t$\nB2\tEQU\t$\n\tDB\t'B2'\n\tMOV\tA,#B2X\n\tORG\tB2\n",
     "B2\tEQU\t$\nB2QSIB1\tEQU\t$\n\tDB\t'B2'\n\tMOV\tA,#B2X\n\tORG\tB2QSIB1\n"},
};

TEST(Mcu8051ideFaults, SiblingOriginsGetNamesOfTheirOwn)
{
    for (const FaultCase& c : kOriginCases)
        EXPECT_EQ(renameSiblingOrigins(c.in), c.out) << c.what;
}

// Generic jumps and calls take the form whose opcode vantor-as listed for
// their line: 80H sjmp, aaa00001B ajmp, 02H ljmp; aaa10001B acall, 12H
// lcall.
TEST(Mcu8051ideFaults, GenericJumpsTakeTheFormVantorAsChose)
{
    const std::string text = "L:\tjmp\tL\n\tjmp\tFAR\n\tCALL\tNEAR ; c\n\tcall\tFAR\n\tjmp\t@A+DPTR\n\tjmp\tPAGE\n";
    // LOC, a blank, OBJ in 16 columns, a blank, LINE in 5 and "+N" in 2,
    // two blanks, the source.
    const std::string listing =
        "LOC   OBJ               LINE    SOURCE\n\n"
        "0000  80FE                 1    L:\tjmp\tL\n"
        "0002  021234               2    \tjmp\tFAR\n"
        "0005  3100                 3    \tCALL\tNEAR ; c\n"
        "0007  121234               4    \tcall\tFAR\n"
        "000A  73                   5    \tjmp\t@A+DPTR\n"
        "000B  2100                 6    \tjmp\tPAGE\n"
        "0100  80FE                 1+1  \tjmp\tX\n";
    std::string problems;
    EXPECT_EQ(fixGenericJumps(text, listing, problems),
              "L:\tsjmp\tL\n\tljmp\tFAR\n\tacall\tNEAR ; c\n\tlcall\tFAR\n\tjmp\t@A+DPTR\n\tajmp\tPAGE\n");
    EXPECT_EQ(problems, "");

    // A line the listing does not show as a jump is reported.
    problems.clear();
    EXPECT_EQ(fixGenericJumps("\tnop\n\tjmp\tX\n", "0000  00                   1    \tnop\n", problems),
              "\tnop\n\tjmp\tX\n");
    EXPECT_NE(problems.find("line 2"), std::string::npos) << problems;
}

// The images compared are read from the HEX files: data records fill
// their bytes, the end record stops; a bad checksum or a missing end
// record is an error.
TEST(RunSuite, HexImagesAreReadRecordByRecord)
{
    ScratchDir dir;
    CodeImage image;
    std::string error;
    ASSERT_TRUE(readHexImage(dir.write("a.hex", ":03000000020003F8\r\n:01FFFF0022DF\n:00000001FF\n"), image, error))
        << error;
    EXPECT_EQ(image.size(), 0x10000u);
    EXPECT_EQ(image[0], 0x02);
    EXPECT_EQ(image[1], 0x00);
    EXPECT_EQ(image[2], 0x03);
    EXPECT_EQ(image[3], -1);
    EXPECT_EQ(image[0xFFFF], 0x22);
    EXPECT_FALSE(readHexImage(dir.write("b.hex", ":03000000020003F9\n:00000001FF\n"), image, error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
    EXPECT_FALSE(readHexImage(dir.write("c.hex", ":03000000020003F8\n"), image, error));
    EXPECT_NE(error.find("no end record"), std::string::npos) << error;
}

std::string hex4(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04XH", value & 0xFFFF);
    return text;
}

std::string byteText(int value)
{
    if (value < 0)
        return "none";
    char text[16];
    std::snprintf(text, sizeof text, "%02XH", static_cast<unsigned>(value));
    return text;
}

// Assembles one program with both; "" when the bytes agree, else what
// differs.
std::string crossCheck(const SuiteProgram& program)
{
    std::string assembly, messages;
    if (!compileProgram(program, assembly, messages))
        return "the compiler gave no output:\n" + messages;

    Toolchain own = defaultToolchain();
    own.assembler = Assembler::VantorAs;
    Toolchain mcu = defaultToolchain();
    mcu.assembler = Assembler::Mcu8051ide;

    ScratchDir ownDir, mcuDir;
    const AsmResult ours = assembleProgram(own, ownDir, assembly, program.extraFiles);
    if (!ours.ok)
        return "vantor-as failed:\n" + ours.messages + "\n--- assembly ---\n" + assembly;
    std::string problems;
    const std::string corrected = forMcu8051ide(assembly, ours.listing, problems);
    if (!problems.empty())
        return problems;
    const AsmResult theirs = assembleProgram(mcu, mcuDir, corrected, program.extraFiles);
    if (!theirs.ok)
        return "mcu8051ide failed:\n" + theirs.messages + "\n--- corrected assembly ---\n" + corrected;

    CodeImage a, b;
    std::string error;
    if (!readHexImage(ours.hexPath, a, error) || !readHexImage(theirs.hexPath, b, error))
        return error;
    std::string out;
    int shown = 0, count = 0, placed = 0;
    for (unsigned at = 0; at < a.size(); ++at) {
        placed += a[at] >= 0 ? 1 : 0;
        if (a[at] == b[at])
            continue;
        ++count;
        if (shown++ < 8)
            out += "  at " + hex4(at) + ": vantor-as " + byteText(a[at]) + ", mcu8051ide " + byteText(b[at]) + "\n";
    }
    if (count > 0)
        return std::to_string(count) + " bytes differ\n" + out + "--- vantor-as listing ---\n" + ours.listing;
    if (placed == 0)
        return "no code at all";
    return "";
}

// A program with all three: without the corrections mcu8051ide refuses
// it or places other bytes; with them both give the same bytes.
TEST(Mcu8051ideFaults, CorrectedCopyGivesTheSameBytes)
{
    SuiteProgram program;
    program.isC = false;
    program.text =
        "\tDSEG\tAT\t030H\n"
        "_main_BLOCK_2\tEQU\t$\n_main_2_x:\tDS\t2\n\tORG\t_main_BLOCK_2\n"
        "_main_BLOCK_2\tEQU\t$\n_main_2_y:\tDS\t1\n\tORG\t_main_BLOCK_2\n"
        "\tCSEG\tAT\t0\n\tLJMP\t_Start\n"
        "_Start:\n\tmov\tSP,#07H\n\tcall\t_main\n\tjmp\t_Start\n"
        "_main:\n\tmov\tA,#012H\n\tswap\tA,\n\tmov\t_main_2_x,A\n\tmov\t_main_2_y,A\n"
        "\tjmp\tdone\n\tnop\ndone:\n\tret\n\tEND\n";
    EXPECT_EQ(crossCheck(program), "");

    Toolchain mcu = defaultToolchain();
    mcu.assembler = Assembler::Mcu8051ide;
    ScratchDir dir;
    const AsmResult plain = assembleProgram(mcu, dir, program.text);
    EXPECT_FALSE(plain.ok) << plain.listing;
}

// Runs `work` on every index below `count`, on a few threads at once.
template <class Work>
void forEachInParallel(std::size_t count, Work work)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    const unsigned width = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < width; ++t) {
        threads.emplace_back([&] {
            for (std::size_t k = next++; k < count; k = next++)
                work(k);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

TEST(RunSuite, BothAssemblersGiveTheSameBytes)
{
    std::string problems;
    std::vector<SuiteProgram> programs = listedPrograms();
    const std::size_t listed = programs.size();
    std::vector<SuiteProgram> collected = collectedPrograms(problems);
    EXPECT_EQ(problems, "");
    EXPECT_FALSE(collected.empty()) << "nothing collected from the other run tests";
    for (SuiteProgram& program : collected)
        programs.push_back(std::move(program));
    std::vector<std::string> differences(programs.size());
    forEachInParallel(programs.size(), [&](std::size_t k) { differences[k] = crossCheck(programs[k]); });
    for (std::size_t k = 0; k < programs.size(); ++k)
        EXPECT_EQ(differences[k], "") << programs[k].name << "\n--- source ---\n" << programs[k].text;
    std::printf("cross-checked %zu listed and %zu collected programs\n", listed, programs.size() - listed);
}

} // namespace
} // namespace vantortest
