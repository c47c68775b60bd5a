// The command line read into settings, in process.
#include <gtest/gtest.h>
#include <unistd.h>

#include "driver/driver.h"
#include "process.h"

namespace vantor {
namespace {

// Default values are what a run with just "hello.c" must leave behind, so a case names only the
// settings its options change. The -1 of stackPointer and dataStart is their value while no option
// has set them.
struct Expect {
    std::vector<std::string> args;
    int largeModel = 0;
    int externalStack = 0;
    int xstackStart = 0;
    int xstackPage = 0;
    int xramStart = 0;
    int stackPointer = -1;
    int dataStart = -1;
    int compileOnly = 0;
    std::vector<std::string> cpp = {"-B"};
    bool sourceSeen = true;
    std::string output = "hello.A51";
};

// gtest finds this by argument-dependent lookup, which needs it in the namespace of Expect; a
// failing case then shows its arguments instead of raw bytes.
void PrintTo(const Expect& e, std::ostream* os)
{
    for (const std::string& arg : e.args)
        *os << arg << ' ';
}

class CommandLine : public ::testing::TestWithParam<Expect> {
protected:
    void SetUp() override
    {
        // The old directory is saved before the move, because the cases use relative names such as
        // "hello.c", which must resolve inside the scratch folder.
        ASSERT_EQ(::getcwd(oldDir_, sizeof oldDir_), oldDir_);
        dir_.write("hello.c", "int x;\n");
        dir_.write("other.c", "int y;\n");
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown, so the process has left the scratch folder before
        // dir_ goes away, and the next test starts from the original directory.
        ASSERT_EQ(::chdir(oldDir_), 0);
    }

    vantortest::ScratchDir dir_;
    char oldDir_[4096];
};

TEST_P(CommandLine, SettingsFollowTheArguments)
{
    const Expect& e = GetParam();
    std::vector<std::string> args = {"vantor"};
    // argv points into these strings, so args must not grow once the pointers are taken.
    args.insert(args.end(), e.args.begin(), e.args.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // Ends the array with a null pointer as main's argv does; the count passed below comes from
    // args and leaves it out.
    argv.push_back(nullptr);

    // The settings are globals that outlive a test, so values of the previous case would leak into
    // this one without the reset.
    resetSettings();
    scanCommandLine(static_cast<int>(args.size()), argv.data());

    EXPECT_EQ(optLargeModel, e.largeModel);
    EXPECT_EQ(optExternalStack, e.externalStack);
    EXPECT_EQ(optXstackStart, e.xstackStart);
    EXPECT_EQ(optXstackPage, e.xstackPage);
    EXPECT_EQ(optXramStart, e.xramStart);
    EXPECT_EQ(optStackPointer, e.stackPointer);
    EXPECT_EQ(optDataStart, e.dataStart);
    EXPECT_EQ(optCompileOnly, e.compileOnly);
    EXPECT_EQ(cppArgs, e.cpp);
    EXPECT_EQ(sourceNameSeen, e.sourceSeen);
    // With no source name there is no output name to compare, as in the "-B hello.c" case.
    if (e.sourceSeen) {
        EXPECT_EQ(outputName, e.output);
    }
}

Expect make(std::vector<std::string> args)
{
    Expect e;
    e.args = std::move(args);
    return e;
}

std::vector<Expect> cases()
{
    std::vector<Expect> all;
    Expect e = make({"-r4096", "hello.c"});
    // Without -X the external stack starts where external RAM does, and the page is the start
    // divided by 256: 4096 / 256 = 16.
    e.xramStart = 4096; e.xstackStart = 4096; e.xstackPage = 16;
    all.push_back(e);
    e = make({"-r4096", "-X0", "hello.c"});        // -X0 is as if not given
    e.xramStart = 4096; e.xstackStart = 4096; e.xstackPage = 16;
    all.push_back(e);
    e = make({"hello.c", "-r4096"});               // settled at the file name
    e.xramStart = 4096;
    all.push_back(e);
    e = make({"-X", "8192", "hello.c"});
    e.xstackStart = 8192; e.xstackPage = 32;
    all.push_back(e);
    e = make({"-D", "DEBUG", "-DNDEBUG", "-Iinc", "-Ysys", "hello.c"});
    // A value may be attached or be the next argument; both are stored attached, in the order
    // given, behind the initial "-B".
    e.cpp = {"-B", "-DDEBUG", "-DNDEBUG", "-Iinc", "-Ysys"};
    all.push_back(e);
    e = make({"-B", "hello.c"});                   // -B takes the name as its value
    e.cpp = {"-B", "-Bhello.c"};
    e.sourceSeen = false;
    all.push_back(e);
    e = make({"-mL", "hello.c"});
    // The large model switches the external stack on as well.
    e.largeModel = 1; e.externalStack = 1;
    all.push_back(e);
    e = make({"-x", "-mS", "hello.c"});            // small model keeps the stack
    e.externalStack = 1;
    all.push_back(e);
    e = make({"-mL", "-m", "hello.c"});
    // A bare -m returns to the small model but leaves the external stack that -mL switched on.
    e.externalStack = 1;
    all.push_back(e);
    e = make({"-r0x8000", "-pxyz", "hello.c"});    // numbers are decimal
    all.push_back(e);
    e = make({"-p", "+129", "-d-5", "hello.c"});   // -d-5 is out of range: unchanged
    e.stackPointer = 129;
    all.push_back(e);
    e = make({"/c", "-C", "hello.c"});
    // '/' introduces an option like '-', and both spellings of the letter count: the setting is a
    // counter, so two occurrences give 2.
    e.compileOnly = 2;
    all.push_back(e);
    // Upper case is not accepted for each letter: -R100 leaves xramStart at 0, whereas -C above
    // works like -c.
    e = make({"-z", "-R100", "-", "-G", "hello.c"}); // ignored letters
    all.push_back(e);
    e = make({"hello.c", "other.c"});              // names from the first file
    all.push_back(e);
    e = make({"-oout", "hello.c"});
    e.output = "out";
    all.push_back(e);
    e = make({"hello.c", "-o"});                   // a missing value is ignored
    all.push_back(e);
    // With nothing after it, -D adds no entry to the preprocessor arguments.
    e = make({"hello.c", "-D"});
    all.push_back(e);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Options, CommandLine, ::testing::ValuesIn(cases()));

// The command line is only read: nothing is opened, and what is wrong is
// kept for the driver to report.
TEST(CommandLineFiles, NothingIsOpenedAndTwoSourcesAreAnError)
{
    vantortest::ScratchDir dir;
    const std::string first = dir.write("first.c", "one\n");
    const std::string second = dir.write("second.c", "two\n");
    std::vector<std::string> args = {"vantor", first, second};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    resetSettings();
    scanCommandLine(static_cast<int>(argv.size()), argv.data());
    // The first name stays in force; the second appears just in the error text.
    EXPECT_STREQ(sourceName, first.c_str());
    EXPECT_EQ(commandLineErrors,
              std::vector<std::string>{"more than one source file: '" + first + "' and '" + second + "'"});
    EXPECT_FALSE(dir.exists("first.A51"));
    EXPECT_FALSE(dir.exists("first.L51"));
}

} // namespace
} // namespace vantor
