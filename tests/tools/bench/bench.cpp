// vantor-bench: the figures of the benchmark script (scripts/bench.sh).
//
//   vantor-bench kernels DIR   for each NAME.c of DIR with a NAME.a51
//                              beside it: code bytes and machine cycles of
//                              the C kernel compiled by vantor with and
//                              without -b, and of the hand-written
//                              assembly, with the ratios, as a table
//   vantor-bench large N FILE  writes a program of N functions of loops,
//                              conditions, calls and arithmetic (34 lines
//                              each) in plain C, for the compile-time race
//
// Cycles are counted from the call of the kernel (LCALL _main, or LCALL
// kernel in the assembly) to the return from it (the start-up code's
// SJMP _Start, or the label done), so the start-up code that clears the
// RAM is not counted.  Code bytes are those of the program's own
// instructions: for C every byte the listing of the compiler's output
// gives after the start-up code, outside included files and DB tables;
// for the assembly the bytes from kernel to kernel_end.  A kernel that
// does not compile, assemble or give the assembly's result is reported
// with the reason instead of figures.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "run8051.h"

namespace {

namespace fs = std::filesystem;
using namespace vantortest;

struct Figures {
    bool ok = false;
    std::string why;
    unsigned bytes = 0;
    std::uint64_t cycles = 0;
    int result = 0;
};

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string firstLine(const std::string& text, std::size_t limit = 200)
{
    std::string line = text.substr(0, text.find('\n'));
    return line.substr(0, limit);
}

// Bytes of the program's own code in a vantor-as listing ("LOC  OBJ  LINE
// SOURCE", a line number with "+N" for an included file, long object code
// continued on lines of address and bytes only): the lines from the one
// whose source contains `from` (itself included when `inclusive`) up to
// the one that contains `until`, outside included files and DB tables.
unsigned ownCodeBytes(const std::string& listing, const std::string& from, bool inclusive, const std::string& until)
{
    std::istringstream in(listing);
    bool counting = false;
    bool lastCounted = false;
    unsigned bytes = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("SYMBOL TABLE") != std::string::npos)
            break;
        const std::string source = line.size() > 32 ? upper(line.substr(32)) : std::string();
        if (!counting) {
            if (source.find(upper(from)) == std::string::npos)
                continue;
            counting = true;
            if (!inclusive)
                continue;
        } else if (!until.empty() && source.find(upper(until)) != std::string::npos) {
            break;
        }
        if (line.size() < 8 || !std::isxdigit(static_cast<unsigned char>(line[0])))
            continue;
        std::istringstream obj(line.substr(6, 16));
        std::string hex;
        obj >> hex;
        const unsigned n = static_cast<unsigned>(hex.size() / 2);
        const bool continuation = line.size() <= 22 || line.find_first_not_of(' ', 22) == std::string::npos;
        if (continuation) {
            bytes += lastCounted ? n : 0;
            continue;
        }
        const bool included = line.substr(22, 10).find('+') != std::string::npos;
        std::istringstream words(source);
        std::string first, second;
        words >> first >> second;
        const bool table = first == "DB" || second == "DB";
        lastCounted = !included && !table;
        bytes += lastCounted ? n : 0;
    }
    return bytes;
}

Figures measure(const Toolchain& tools, const std::string& assembly, const std::string& callText,
                const std::string& returnText, bool handWritten)
{
    Figures f;
    ScratchDir dir;
    const AsmResult as = assembleProgram(tools, dir, assembly);
    if (!as.ok) {
        f.why = "vantor-as: " + firstLine(as.messages);
        return f;
    }
    const std::optional<std::uint16_t> call = listingInstruction(as.listing, callText);
    const std::optional<std::uint16_t> back =
        handWritten ? listingSymbol(as.listing, returnText) : listingInstruction(as.listing, returnText);
    if (!call || !back) {
        f.why = "no address for '" + callText + "' or '" + returnText + "'";
        return f;
    }
    SimOptions options;
    options.maxInstructions = 50'000'000;
    options.stops = {*call};
    const SimResult before = simulate(tools, as.hexPath, options);
    options.stops = {*back};
    const SimResult after = simulate(tools, as.hexPath, options);
    if (!before.ok || !after.ok || before.stop != "breakpoint" || after.stop != "breakpoint") {
        f.why = "the run did not get through: " + firstLine(after.ok ? after.stop + " " + after.error : after.error);
        return f;
    }
    f.ok = true;
    f.cycles = after.cycles - before.cycles;
    f.result = static_cast<std::int16_t>(after.dptr);
    f.bytes = handWritten ? ownCodeBytes(as.listing, "kernel:", true, "kernel_end:")
                          : ownCodeBytes(as.listing, "SJMP\t_Start", false, "");
    return f;
}

Figures compileKernel(const Toolchain& tools, const std::string& source, const std::vector<std::string>& options)
{
    Figures f;
    ScratchDir dir;
    dir.write("kernel.c", source);
    std::vector<std::string> argv = {tools.binDir + "/vantor"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("kernel.c");
    const RunResult run = runProgram(argv, dir.path());
    const std::string messages = run.out + run.err;
    if (messages.find("is not built yet") != std::string::npos) {
        const std::size_t at = messages.find("vantor: ");
        f.why = "pending (" + firstLine(messages.substr(at == std::string::npos ? 0 : at + 8), 60) + ")";
        return f;
    }
    if (run.status != 0 || messages.find("ERROR(") != std::string::npos || !dir.exists("kernel.A51")) {
        const std::size_t at = messages.find("ERROR(");
        f.why = "vantor: " + firstLine(at == std::string::npos ? messages : messages.substr(at), 80);
        return f;
    }
    return measure(tools, dir.read("kernel.A51"), "LCALL _main", "SJMP _Start", false);
}

std::string ratio(const Figures& c, const Figures& a, bool bytes)
{
    if (!c.ok || !a.ok)
        return "-";
    const double x = bytes ? static_cast<double>(c.bytes) / a.bytes : static_cast<double>(c.cycles) / a.cycles;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", x);
    return buf;
}

int kernels(const std::string& folder)
{
    const Toolchain tools{VANTOR_BIN_DIR, VANTOR_LIB_DIR, Assembler::VantorAs};
    std::vector<fs::path> sources;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".c" && fs::exists(fs::path(e.path()).replace_extension(".a51")))
            sources.push_back(e.path());
    std::sort(sources.begin(), sources.end());
    std::printf("| kernel | asm bytes | asm cycles | C bytes | C cycles | bytes ratio | cycles ratio | C -b bytes | C -b cycles | -b bytes ratio | -b cycles ratio |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<std::string> notes;
    for (const fs::path& c : sources) {
        const std::string name = c.stem().string();
        const Figures a = measure(tools, readFile(fs::path(c).replace_extension(".a51").string()), "LCALL kernel",
                                  "done", true);
        const std::string source = readFile(c.string());
        Figures opt = compileKernel(tools, source, {});
        Figures raw = compileKernel(tools, source, {"-b"});
        for (Figures* f : {&opt, &raw})
            if (f->ok && a.ok && f->result != a.result) {
                f->ok = false;
                f->why = "wrong result " + std::to_string(f->result) + " (the assembly gives " + std::to_string(a.result) + ")";
            }
        auto cell = [](const Figures& f, bool bytes) {
            return f.ok ? std::to_string(bytes ? f.bytes : f.cycles) : std::string("-");
        };
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", name.c_str(), cell(a, true).c_str(),
                    cell(a, false).c_str(), cell(opt, true).c_str(), cell(opt, false).c_str(), ratio(opt, a, true).c_str(),
                    ratio(opt, a, false).c_str(), cell(raw, true).c_str(), cell(raw, false).c_str(),
                    ratio(raw, a, true).c_str(), ratio(raw, a, false).c_str());
        if (!a.ok)
            notes.push_back(name + " (assembly): " + a.why);
        if (!opt.ok)
            notes.push_back(name + ": " + opt.why);
        if (!raw.ok && raw.why != opt.why)
            notes.push_back(name + " -b: " + raw.why);
    }
    for (const std::string& n : notes)
        std::printf("- %s\n", n.c_str());
    return 0;
}

// One function of the large program: loops, conditions, a switch, a call
// of its predecessor in chains of ten, and arithmetic; 34 lines.
void largeFunction(std::ostream& out, int k)
{
    out << "int f" << k << "(int a, int b)\n{\n    int i;\n    int s;\n    int t;\n";
    out << "    s = a + " << k % 97 << ";\n    t = b - " << k % 13 << ";\n";
    out << "    for (i = 0; i < " << 4 + k % 5 << "; i++) {\n";
    out << "        if (s > t) {\n            s = s - t + i;\n        } else {\n            t = t - s + 2 * i;\n        }\n";
    out << "        if ((s & 1) == 0)\n            s = s / 2 + " << k % 7 << ";\n";
    out << "        while (t > 100)\n            t = t - 37;\n    }\n";
    out << "    switch (s & 3) {\n    case 0:\n        s = s + 1;\n        break;\n    case 1:\n        t = t ^ 5;\n        break;\n    default:\n        s = s - t;\n    }\n";
    if (k % 10 != 0)
        out << "    s = s + f" << k - 1 << "(t, i);\n";
    else
        out << "    s = s + i;\n";
    out << "    t = t * 3 + s % 7;\n    if (t < 0)\n        t = 0 - t;\n    return s + t;\n}\n";
}

int large(int functions, const std::string& file)
{
    std::ofstream out(file);
    out << "/* " << functions << " functions of loops, conditions, calls and arithmetic. */\n";
    for (int k = 0; k < functions; ++k)
        largeFunction(out, k);
    out << "int main()\n{\n    int r;\n    r = 0;\n";
    for (int k = 9; k < functions; k += 10)
        out << "    r = r + f" << k << "(r, " << k << ");\n";
    out << "    return r;\n}\n";
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "kernels")
        return kernels(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "large")
        return large(std::atoi(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: vantor-bench kernels DIR | vantor-bench large N FILE\n");
    return 2;
}
