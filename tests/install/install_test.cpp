// The toolchain as a user installs it: cmake --install into a fresh
// prefix, which is then moved elsewhere, and its programs compile,
// assemble and run a program kept in a folder outside both trees.  The
// header the program includes exists only in the installed copy, so a
// program that looked into the source tree would fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process.h"
#include "run8051.h"

namespace vantortest {
namespace {

namespace fs = std::filesystem;

std::string joined(const RunResult& run)
{
    return "status " + std::to_string(run.status) + "\n" + run.out + run.err;
}

TEST(Install, InstalledProgramsWorkFromTheirOwnPrefix)
{
    ScratchDir scratch;
    const std::string staged = scratch.file("staged");
    const RunResult installed =
        runProgram({VANTOR_CMAKE, "--install", VANTOR_BUILD_TREE, "--prefix", staged}, scratch.path());
    ASSERT_EQ(installed.status, 0) << joined(installed);
    for (const char* file : {"bin/vantor", "bin/vantor-cpp", "bin/vantor-as", "bin/vantor-sim", "share/vantor/libs.a51",
                             "share/vantor/libx.a51", "share/vantor/libcore.a51", "share/vantor/include/reg51.h",
                             "share/vantor/include/reg52.h"})
        EXPECT_TRUE(fs::exists(staged + "/" + file)) << file;

    // The installed tree is relocatable: move it, then add a header that
    // only the moved copy has.
    const std::string prefix = scratch.file("opt/vantor");
    fs::create_directories(scratch.file("opt"));
    fs::rename(staged, prefix);
    scratch.write("opt/vantor/share/vantor/include/answer.h", "#define ANSWER 42\n");

    const std::string work = scratch.file("work");
    scratch.write("work/answer.c", "#include <reg52.h>\n#include <answer.h>\nint main() { return ANSWER; }\n");
    const std::string bin = prefix + "/bin/";
    const RunResult compiled = runProgram({bin + "vantor", "answer.c"}, work);
    ASSERT_EQ(compiled.status, 0) << joined(compiled);
    const RunResult assembled = runProgram({bin + "vantor-as", "answer.A51"}, work);
    ASSERT_EQ(assembled.status, 0) << joined(assembled);
    ASSERT_TRUE(fs::exists(work + "/answer.hex"));

    const std::optional<std::uint16_t> stop = listingInstruction(readFile(work + "/answer.lst"), "SJMP _Start");
    ASSERT_TRUE(stop.has_value());
    char address[8];
    std::snprintf(address, sizeof address, "%04X", unsigned(*stop));
    const RunResult ran = runProgram({bin + "vantor-sim", "--stop", address, "answer.hex"}, work);
    ASSERT_EQ(ran.status, 0) << joined(ran);
    EXPECT_NE(ran.out.find("stop=breakpoint\n"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find("dptr=002A\n"), std::string::npos) << ran.out;
}

} // namespace
} // namespace vantortest
