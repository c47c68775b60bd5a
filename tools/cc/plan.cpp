// The command line of vantor-cc, the argument vectors of its steps and the
// texts it reads back (the listing's return address, vantor-sim's report).
#include "cc.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace vantor::cc {

namespace {

// vantor's options whose value may be the next argument ("-d 48").
bool takesValue(char letter)
{
    // Matters only for an argument of exactly two characters: "-d" takes the next argument, while
    // "-d48" already carries its value.
    return std::strchr("BDIYdiLlOoPprX", letter) != nullptr;
}

// The path without the extension of its last component.
std::string stem(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "lib.d/prog" stays whole. A leading dot
    // is part of the name: without a slash, npos + 1 wraps to 0, so ".prog" is matched by the same
    // test as "lib/.prog".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return path;
    return path.substr(0, dot);
}

bool parseCount(const std::string& text, std::uint64_t& value)
{
    // The whole text must be digits that fit 64 bits. from_chars takes no blanks or signs here,
    // the end check refuses "10k", and an overflowing number gives an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool isHexDigit(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Splits at blanks, tabs and commas and drops empty pieces. The views point into the caller's
// line, so they are valid only as long as its text.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ','))
            ++i;
        std::size_t begin = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',')
            ++i;
        if (i > begin)
            out.push_back(line.substr(begin, i - begin));
    }
    return out;
}

} // namespace

std::string parsePlan(const std::vector<std::string>& args, Plan& plan)
{
    std::string output; // -o given to vantor
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option or a source. False when the option is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (arg == "--run") {
            plan.run = true;
        } else if (arg == "-v" || arg == "--verbose") {
            plan.verbose = true;
        } else if (arg == "--help") {
            plan.help = true;
        } else if (arg == "--max") {
            std::string text;
            if (!value(text) || !parseCount(text, plan.maxInstructions))
                return "--max needs a decimal count";
        } else if (arg == "--serial-in") {
            if (!value(plan.serialIn) || plan.serialIn.empty())
                return "--serial-in needs a file name, or - for standard input";
        } else if (arg == "--iram-size") {
            if (!value(plan.iramSize) || (plan.iramSize != "128" && plan.iramSize != "256"))
                return "--iram-size must be 128 or 256";
        } else if (arg.starts_with("--")) {
            return "unknown option " + arg;
        } else if (arg.size() >= 2 && arg[0] == '-') {
            // Passed on as typed, with a separate value as its own argument. A lone "-" is too
            // short for this branch and is taken as the source file.
            plan.compilerOptions.push_back(arg);
            std::string optionValue = arg.substr(2);
            if (arg.size() == 2 && takesValue(arg[1])) {
                if (i + 1 >= args.size())
                    return "option " + arg + " needs a value";
                optionValue = args[++i];
                plan.compilerOptions.push_back(optionValue);
            }
            if (arg[1] == 'c' || arg[1] == 'C')
                plan.compileOnly = true;
            // The compiler gets this option too; the name is noted here because the later steps
            // work on the file it writes. The last one given wins.
            if (arg[1] == 'o' || arg[1] == 'O')
                output = optionValue;
        } else if (!plan.source.empty()) {
            return "more than one source file: '" + plan.source + "' and '" + arg + "'";
        } else {
            plan.source = arg;
        }
    }
    // Help needs no source file, so it leaves before the checks for a complete command line.
    if (plan.help)
        return "";
    if (plan.source.empty())
        return "no source file given";
    if (plan.run && plan.compileOnly)
        return "--run needs a program with its start-up code: leave out -c";
    plan.assembly = output.empty() ? stem(plan.source) + ".A51" : output;
    // Without a name from the user the compiler is told the derived one, so that it writes the
    // very file the assembler is given next.
    if (output.empty())
        plan.compilerOptions.push_back("-o" + plan.assembly);
    // The names follow the assembly file, not the source: "-o out/x.A51" with prog.c gives
    // out/x.hex and out/x.lst.
    plan.hex = stem(plan.assembly) + ".hex";
    plan.listing = stem(plan.hex) + ".lst";
    return "";
}

std::vector<std::string> compileCommand(const Plan& plan, const std::string& bin)
{
    std::vector<std::string> argv = {bin + "/vantor"};
    argv.insert(argv.end(), plan.compilerOptions.begin(), plan.compilerOptions.end());
    argv.push_back(plan.source);
    return argv;
}

std::vector<std::string> assembleCommand(const Plan& plan, const std::string& bin, const std::string& lib)
{
    return {bin + "/vantor-as", "-s", "-L", lib, plan.assembly};
}

std::vector<std::string> simulateCommand(const Plan& plan, const std::string& bin, std::uint16_t stop,
                                         const std::string& serialOut)
{
    // Four digits and the terminator fit, since a 16-bit address never needs more than FFFF.
    char address[8];
    std::snprintf(address, sizeof address, "%04X", unsigned(stop));
    return {bin + "/vantor-sim", "--stop",      address,       "--max",       std::to_string(plan.maxInstructions),
            "--iram-size",       plan.iramSize, "--serial-in", plan.serialIn, "--serial-out",
            serialOut,           plan.hex};
}

std::string callChains(std::string_view assembly)
{
    constexpr std::string_view kMark = "; deepest call chain: ";
    std::string out;
    while (!assembly.empty()) {
        std::size_t end = assembly.find('\n');
        std::string_view line = assembly.substr(0, end);
        // A last line without a newline has end at npos: substr has then taken all of the text,
        // and emptying the view ends the loop.
        assembly = end == std::string_view::npos ? std::string_view() : assembly.substr(end + 1);
        if (line.starts_with(kMark))
            out += std::string(line.substr(2)) + "\n";
    }
    return out;
}

// Listing lines of vantor-as start with the address in four hexadecimal
// digits: "0081  80F1   164    \tSJMP\t_Start".
std::optional<std::uint16_t> findReturnAddress(std::string_view listing)
{
    while (!listing.empty()) {
        std::size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        // Skips lines that do not begin with an address; the size test comes first so that the
        // five characters may be indexed.
        if (line.size() < 5 || !isHexDigit(line[0]) || !isHexDigit(line[1]) || !isHexDigit(line[2])
            || !isHexDigit(line[3]) || line[4] != ' ')
            continue;
        // Cutting at the semicolon keeps a comment that mentions the jump from being taken for the
        // jump itself.
        std::string_view code = line.substr(0, line.find(';'));
        std::vector<std::string_view> w = words(code);
        // The address, code bytes and line number come before the mnemonic, so the pair is looked
        // for at every position. Writing the bound as k + 1 also covers an empty list, where
        // size() - 1 would wrap.
        for (std::size_t k = 0; k + 1 < w.size(); ++k) {
            // The mnemonic matches in any letter case, the label only exactly as spelled. The
            // first such line decides.
            if (sameWord(w[k], "SJMP") && w[k + 1] == "_Start") {
                unsigned address = 0;
                std::from_chars(line.data(), line.data() + 4, address, 16);
                return static_cast<std::uint16_t>(address);
            }
        }
    }
    return std::nullopt;
}

// Reads "key=value" lines in any order and ignores unknown keys and lines without "=". A key that
// appears twice keeps its later text.
RunReport parseReport(std::string_view text)
{
    RunReport report;
    bool sawStop = false, sawDptr = false, sawCycles = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        // Succeeds only if the number uses up the whole value. The hexadecimal fields are plain
        // digits: "0x12" would stop at the x and count as unread.
        auto number = [&](int base, auto& into) {
            auto [ptr, error] = std::from_chars(value.data(), value.data() + value.size(), into, base);
            return error == std::errc() && ptr == value.data() + value.size();
        };
        if (key == "stop") {
            report.stop = std::string(value);
            sawStop = true;
        } else if (key == "reason") {
            report.reason = std::string(value);
        } else if (key == "pc") {
            number(16, report.pc);
        } else if (key == "dptr") {
            sawDptr = number(16, report.dptr);
        } else if (key == "instructions") {
            number(10, report.instructions);
        } else if (key == "cycles") {
            sawCycles = number(10, report.cycles);
        }
    }
    // Only these three fields are required; a missing pc, reason or instruction count leaves its
    // default and does not spoil the report.
    report.ok = sawStop && sawDptr && sawCycles;
    return report;
}

std::string formatOutcome(const RunReport& report, std::uint16_t stop, std::uint64_t maxInstructions)
{
    char text[256];
    if (report.stop == "breakpoint" && report.pc == stop) {
        // The 16 bits are shown as a signed int and in hexadecimal: a dptr of FFFF prints as "-1
        // (FFFFH)", and 002A as "42 (002AH)".
        std::snprintf(text, sizeof text, "main returned %d (%04XH) after %llu machine cycles\n",
                      static_cast<int>(static_cast<std::int16_t>(report.dptr)), unsigned(report.dptr),
                      static_cast<unsigned long long>(report.cycles));
    } else if (report.stop == "limit") {
        std::snprintf(text, sizeof text,
                      "vantor-cc: main did not return within %llu instructions (stopped at %04XH after %llu machine "
                      "cycles)\n",
                      static_cast<unsigned long long>(maxInstructions), unsigned(report.pc),
                      static_cast<unsigned long long>(report.cycles));
    } else {
        // Also reached by a breakpoint at an address other than the expected one; with no reason
        // given, the stop word itself is printed.
        std::snprintf(text, sizeof text, "vantor-cc: the program stopped at %04XH after %llu machine cycles: %s\n",
                      unsigned(report.pc), static_cast<unsigned long long>(report.cycles),
                      report.reason.empty() ? report.stop.c_str() : report.reason.c_str());
    }
    return text;
}

std::string showCommand(const std::vector<std::string>& argv)
{
    std::string out;
    for (const std::string& arg : argv) {
        if (!out.empty())
            out += ' ';
        // An empty argument is not plain, so it appears as '' instead of vanishing from the shown
        // command.
        bool plain = !arg.empty();
        for (char ch : arg)
            if (!std::isalnum(static_cast<unsigned char>(ch)) && std::strchr("_./=:+-@%,", ch) == nullptr)
                plain = false;
        if (plain) {
            out += arg;
            continue;
        }
        out += '\'';
        // A quote cannot stand inside single quotes, so the string is closed, an escaped quote
        // added and the string reopened: it's becomes 'it'\''s'.
        for (char ch : arg)
            out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        out += '\'';
    }
    return out;
}

} // namespace vantor::cc
