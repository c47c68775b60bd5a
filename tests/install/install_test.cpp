// The toolchain as a user installs it: cmake --install into a fresh
// prefix, which is then moved elsewhere, and its vantor-cc compiles,
// assembles and runs a program kept in a folder outside both trees.  The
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
    for (const char* file : {"bin/vantor", "bin/vantor-cc", "bin/vantor-cpp", "bin/vantor-as", "bin/vantor-sim", "share/vantor/libs.a51",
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
    const RunResult ran = runProgram({prefix + "/bin/vantor-cc", "--run", "answer.c"}, work);
    ASSERT_EQ(ran.status, 0) << joined(ran);
    EXPECT_NE(ran.out.find("\nmemory: code "), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find("\nmain returned 42 (002AH) after "), std::string::npos) << ran.out;
    for (const char* file : {"answer.A51", "answer.L51", "answer.hex", "answer.lst"})
        EXPECT_TRUE(fs::exists(work + "/" + file)) << file;

    // The installed hello example, copied into an empty folder.
    const std::string empty = scratch.file("empty");
    fs::create_directories(empty);
    fs::copy_file(prefix + "/share/vantor/examples/hello.c", empty + "/hello.c");
    const RunResult hello = runProgram({prefix + "/bin/vantor-cc", "--run", "hello.c"}, empty);
    ASSERT_EQ(hello.status, 0) << joined(hello);
    EXPECT_NE(hello.out.find("\nmemory: code "), std::string::npos) << hello.out;
    EXPECT_NE(hello.out.find("\nhello, 8051\nmain returned 0 (0000H) after "), std::string::npos) << hello.out;
}

} // namespace
} // namespace vantortest
