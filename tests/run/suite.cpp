// The run suite's list of programs and the collection of the programs the
// other real-execution tests run.
#include "suite.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "process.h"
#include "run8051.h"

namespace vantortest {

namespace fs = std::filesystem;

namespace {

struct Listed {
    const char* file;   // under programs/, or "example:NAME" for examples/NAME
    std::vector<std::string> options;
    int stackPointer;
};

// The list.  Each program is run with the options of each of its lines.
const Listed kListed[] = {
    // The bundled example of scripts/build-example.sh: every memory space,
    // an interrupt routine in bank 1, locals and blocks.
    {"example:memory.c", {}, 0x0F},
    {"example:memory.c", {"-mL"}, 0x0F},
    // C names that meet the library's _B and _ACC only by case.
    {"case_clash.c", {}, 0x07},
    {"case_clash.c", {"-mL"}, 0x07},
    // The program's own ACC and B beside the library's definitions of them.
    {"own_sfr.c", {}, 0x07},
    // Nested and sibling blocks, parameters, a reentrant function, a bank.
    {"blocks.c", {}, 0x0F},
    {"blocks.c", {"-a"}, 0x0F},
    {"blocks.c", {"-mL"}, 0x0F},
    {"blocks.c", {"-mL", "-a"}, 0x0F},
    // The compound assignments as statements, each checked (main returns
    // the number of the first wrong one).
    {"compound.c", {}, 0x07},
    {"compound.c", {"-b"}, 0x07},
    {"compound.c", {"-mL"}, 0x07},
    {"compound.c", {"-mL", "-b"}, 0x07},
    // Interrupt routines in banks 2 and 3 and in the caller's bank.
    {"banks.c", {}, 0x1F},
    {"banks.c", {"-a"}, 0x1F},
};

std::string optionsText(const std::vector<std::string>& options)
{
    std::string out;
    for (const std::string& option : options)
        out += " " + option;
    return out;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

// The test programs that use the harness for real runs, separated by '|'.
constexpr std::string_view kRunTestPrograms = VANTOR_RUN_TEST_PROGRAMS;

} // namespace

std::vector<SuiteProgram> listedPrograms()
{
    std::vector<SuiteProgram> out;
    for (const Listed& listed : kListed) {
        const std::string_view file = listed.file;
        const bool example = file.substr(0, 8) == "example:";
        const std::string path = example ? std::string(VANTOR_EXAMPLES_DIR) + "/" + std::string(file.substr(8))
                                         : std::string(VANTOR_RUN_PROGRAMS) + "/" + std::string(file);
        SuiteProgram program;
        program.name = (example ? "examples/" + std::string(file.substr(8)) : "programs/" + std::string(file)) +
                       optionsText(listed.options);
        program.text = readFile(path);
        program.options = listed.options;
        program.stackPointer = listed.stackPointer;
        out.push_back(std::move(program));
    }
    return out;
}

std::vector<SuiteProgram> collectedPrograms(std::string& problems)
{
    ScratchDir dir;
    const std::string suite = dir.file("suite");
    std::string_view rest = kRunTestPrograms;
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        const std::string executable(rest.substr(0, bar));
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        // Their own failures are theirs to report; only a program that
        // could not run at all is a problem here.
        const RunResult run = runProgram({executable, "--gtest_brief=1"}, dir.path(), "",
                                         {"VANTOR_RUN_SUITE_DIR=" + suite});
        if (run.status < 0 || run.status > 1)
            problems += executable + " did not run (status " + std::to_string(run.status) + ")\n" + run.err;
    }
    std::vector<fs::path> folders;
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(suite, none))
        folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    std::vector<SuiteProgram> out;
    for (const fs::path& folder : folders) {
        SuiteProgram program;
        program.isC = fs::exists(folder / "prog.c");
        program.text = readFile((folder / (program.isC ? "prog.c" : "prog.A51")).string());
        program.options = splitLines(readFile((folder / "options").string()));
        for (const auto& extra : fs::directory_iterator(folder / "extra", none))
            program.extraFiles.emplace_back(extra.path().filename().string(), readFile(extra.path().string()));
        program.name = readFile((folder / "test").string()) + (program.isC ? " (C" : " (assembly") +
                       optionsText(program.options) + ", " + folder.filename().string() + ")";
        out.push_back(std::move(program));
    }
    return out;
}

bool compileProgram(const SuiteProgram& program, std::string& assembly, std::string& messages)
{
    if (!program.isC) {
        assembly = program.text;
        return true;
    }
    ScratchDir dir;
    dir.write("prog.c", program.text);
    for (const auto& [name, text] : program.extraFiles)
        dir.write(name, text);
    std::vector<std::string> argv = {std::string(VANTOR_BIN_DIR) + "/vantor"};
    argv.insert(argv.end(), program.options.begin(), program.options.end());
    argv.push_back("prog.c");
    const RunResult compiled = runProgram(argv, dir.path());
    messages = compiled.out + compiled.err;
    assembly = dir.read("prog.A51");
    return dir.exists("prog.A51") && (compiled.status == 0 || compiled.status == 1);
}

} // namespace vantortest
