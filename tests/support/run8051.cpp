// Compiling, assembling and simulating 8051 programs for tests.
#include "run8051.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "process.h"

namespace vantortest {

namespace fs = std::filesystem;

namespace {

// Names the run-time library and the start-up code define for generated
// code; renamed case-sensitively so that C names cannot fold onto them.
constexpr std::string_view kLibraryNames[] = {
    "_SP", "_SPX", "_PSW", "_P2", "_ACC", "_B", "_DPL", "_DPH", "_Start",
};
// _ACC becomes QR_ACC. Compiled C names such as _acc keep their leading underscore, so the two
// differ even when case is ignored.
constexpr std::string_view kRenamePrefix = "QR";

// The question mark counts as part of a name, so that renameWord gets such a label whole. The cast
// keeps characters above 127 from reaching isalnum as negative values.
bool isSymbolChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '?';
}

// The word must not be empty, since its first character is read. The library names are compared
// with case, so _ACC is renamed and _acc is not; in other names each question mark becomes QQ, as
// in L?1 to LQQ1.
std::string renameWord(std::string_view word)
{
    if (std::isdigit(static_cast<unsigned char>(word.front())) != 0)
        return std::string(word);   // a number such as 0FFH
    for (std::string_view name : kLibraryNames) {
        if (word == name)
            return std::string(kRenamePrefix) + std::string(word);
    }
    std::string out;
    for (char c : word) {
        if (c == '?')
            out += "QQ";
        else
            out += c;
    }
    return out;
}

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Blanks and tabs collapsed to one blank, ends trimmed, upper case.
std::string normalise(std::string_view text)
{
    // A blank is only remembered here and written before the next visible character. Leading and
    // trailing blanks therefore vanish: "  mov\tA,#1 " gives "MOV A,#1".
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// The results are views into `text`, which must outlive them. A final newline adds no empty line:
// "a\nb\n" gives two lines.
std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// Accepts hex digits only, without sign, prefix or H suffix: "1F" gives 1 * 16 + 15 = 31. Empty
// text fails and leaves `value` alone, while a bad character fails after `value` has been changed,
// so callers must look at the result or know the text is good.
bool parseHex(std::string_view text, unsigned& value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0)
            return false;
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) != 0
                                                       ? c - '0'
                                                       : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
    }
    return true;
}

std::string hexByte(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// Keeps the low 16 bits and pads to four digits, so 0x30 gives 0030 and a -2 converted to unsigned
// gives FFFE.
std::string hexWord(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

std::string bytesText(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty())
            out += ' ';
        out += hexByte(b);
    }
    return out;
}

// The names of kLibraryNames (renamed) that a program defines itself, as a
// program with "sfr ACC = 0xE0;" does: the library's own definition of them
// is left out of the copy, since both stand for the same register.
std::vector<std::string> ownDefinitions(std::string_view program)
{
    // Expects text that has already been through renameForAssembler, because it looks for the
    // prefixed names. Only a name in the first column counts as a definition.
    std::vector<std::string> out;
    for (std::string_view line : lines(program)) {
        for (std::string_view name : kLibraryNames) {
            const std::string renamed = std::string(kRenamePrefix) + std::string(name);
            if (line.substr(0, renamed.size()) != renamed || line.size() == renamed.size())
                continue;
            // The character after the name has to end it; otherwise a line defining QR_SPX would
            // also count as one for QR_SP.
            const char next = line[renamed.size()];
            if (next == ':' || next == ' ' || next == '\t')
                out.push_back(renamed);
        }
    }
    return out;
}

// Leaves out library lines that begin with one of `names` followed by a blank or tab. With no
// names the text comes back with its lines unchanged, each ended by a newline.
std::string dropDefinitions(std::string_view library, const std::vector<std::string>& names)
{
    std::string out;
    for (std::string_view line : lines(library)) {
        bool drop = false;
        for (const std::string& name : names) {
            if (line.substr(0, name.size()) == name && line.size() > name.size() &&
                (line[name.size()] == ' ' || line[name.size()] == '\t'))
                drop = true;
        }
        if (!drop) {
            out.append(line);
            out += '\n';
        }
    }
    return out;
}

const char* stepName(Step step)
{
    switch (step) {
    case Step::None:
        return "none";
    case Step::Compile:
        return "compile";
    case Step::Assemble:
        return "assemble";
    case Step::Run:
        return "run";
    }
    return "";
}

// The C source and the state of the run, shown with every failure.
std::string context(const CRun& run)
{
    // The C source is preferred; a run made from assembly alone has none, so its assembly is shown
    // instead.
    std::string out = run.source.empty() ? "--- assembly ---\n" + run.assembly : "--- C source ---\n" + run.source;
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    if (run.failed != Step::None) {
        out += "--- failed step: ";
        out += stepName(run.failed);
        out += " ---\n" + run.detail;
        if (!run.detail.empty() && run.detail.back() != '\n')
            out += '\n';
    }
    return out;
}

std::string dirOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

} // namespace

// Returns the first executable match in PATH order, or an empty string when there is none. An
// unset PATH falls back to the usual system directories.
std::string findOnPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        // An empty PATH entry stands for the current directory.
        const std::string full = (dir.empty() ? std::string(".") : dir) + "/" + std::string(name);
        if (::access(full.c_str(), X_OK) == 0)
            return full;
        if (colon == std::string_view::npos)
            return "";
        rest.remove_prefix(colon + 1);
    }
}

// One pass over the text that copies comments and quoted text as they are and hands each whole
// word to renameWord. Thus "mov _ACC,#1 ; _ACC" changes only the operand, to QR_ACC, and a quoted
// character keeps its value.
std::string renameForAssembler(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ';') {   // a comment runs to the end of the line
            const std::size_t end = text.find('\n', i);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            out.append(text.substr(i, stop - i));
            i = stop;
        } else if (c == '\'') {   // quoted text, with \ escapes and '' inside
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != '\n') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the text.
                if (text[j] == '\\' && j + 1 < text.size()) {
                    j += 2;
                } else if (text[j] == '\'') {
                    // Two quotes in a row stand for one inside the text; a single one closes it.
                    if (j + 1 < text.size() && text[j + 1] == '\'') {
                        j += 2;
                    } else {
                        ++j;
                        break;
                    }
                } else {
                    ++j;
                }
            }
            out.append(text.substr(i, j - i));
            i = j;
        } else if (isSymbolChar(c)) {
            // The longest run of name characters is taken, so _SPX is compared as a whole and
            // never as _SP with an X behind it.
            std::size_t j = i;
            while (j < text.size() && isSymbolChar(text[j]))
                ++j;
            out += renameWord(text.substr(i, j - i));
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Runs the chosen assembler inside `dir`, so `file` and the output names are relative to it. A
// tool that cannot be found gives ok = false with a message and no run; the listing and messages
// are filled in even when assembling fails.
AsmResult assemble(const Toolchain& tools, const std::string& dir, const std::string& file)
{
    AsmResult result;
    const std::string stem = fs::path(file).stem().string();
    std::vector<std::string> argv;
    std::string lstName;
    if (tools.assembler == Assembler::Mcu8051ide) {
        const std::string program = findOnPath("mcu8051ide");
        if (program.empty()) {
            result.messages = "mcu8051ide not found on PATH (apt-get install -y --no-install-recommends mcu8051ide)";
            return result;
        }
        argv = {program, "--nocolor", "--no-sim", "--no-bin", "--assemble", file};
        lstName = stem + ".lst";
    } else {
        const std::string program = tools.binDir + "/vantor-as";
        if (::access(program.c_str(), X_OK) != 0) {
            result.messages = program + " not found";
            return result;
        }
        argv = {program, "-L", tools.libDir, "-o", stem + ".hex", "-l", stem + ".lst", file};
        lstName = stem + ".lst";
    }
    // A HEX file left by an earlier run is removed first, because the existence of the file is
    // later taken as proof that this run succeeded.
    std::error_code ignored;
    fs::remove(fs::path(dir) / (stem + ".hex"), ignored);
    const RunResult run = runProgram(argv, dir);
    result.messages = run.out + run.err;
    result.hexPath = (fs::path(dir) / (stem + ".hex")).string();
    result.listing = readFile((fs::path(dir) / lstName).string());
    // mcu8051ide reports errors on standard output and still writes a
    // listing that claims none; its exit status and the missing HEX file
    // are what count.
    result.ok = run.status == 0 && fs::exists(result.hexPath) &&
                result.messages.find("Syntax error") == std::string::npos;
    // The status is added after `ok` has been decided, so this text cannot influence the search
    // for "Syntax error" above.
    if (run.status != 0)
        result.messages += "\n(exit status " + std::to_string(run.status) + ")";
    return result;
}

// Turns `options` into vantor-sim's command line, runs it beside the HEX file and reads its report
// of key=value lines. ok means a complete report, not that a stop address was reached: the caller
// has to look at `stop` for that.
SimResult simulate(const Toolchain& tools, const std::string& hexPath, const SimOptions& options)
{
    SimResult result;
    const std::string program = tools.binDir + "/vantor-sim";
    if (::access(program.c_str(), X_OK) != 0) {
        result.error = program + " not found";
        return result;
    }
    std::vector<std::string> argv = {program};
    for (std::uint16_t stop : options.stops) {
        argv.push_back("--stop");
        argv.push_back(hexWord(stop));
    }
    // The instruction limit bounds a program that never gets to a stop address.
    argv.push_back("--max");
    argv.push_back(std::to_string(options.maxInstructions));
    argv.push_back("--seed");
    argv.push_back(std::to_string(options.seed));
    if (options.zero)
        argv.push_back("--zero");
    argv.push_back("--iram-size");
    argv.push_back(std::to_string(options.iramSize));
    for (const MemoryRange& range : options.dumps) {
        const bool iram = range.space == Space::Iram;
        argv.push_back("--dump");
        // A range is written as space, colon and two inclusive addresses in hex, for example
        // iram:0030-0033 for four bytes.
        argv.push_back(std::string(iram ? "iram:" : range.space == Space::Xram ? "xram:" : "code:") +
                       hexWord(range.lo) + "-" + hexWord(range.hi));
    }
    // What the program sends through the serial port goes to a file of its
    // own, so that it cannot mix with the report.
    const std::string serialOut = dirOf(hexPath) + "/serial.out";
    argv.push_back("--serial-out");
    argv.push_back(serialOut);
    if (!options.serialInput.empty()) {
        // The input file is written and named only when there is input, so without it the
        // simulator gets no --serial-in option at all.
        const std::string serialIn = dirOf(hexPath) + "/serial.in";
        std::ofstream(serialIn, std::ios::binary) << options.serialInput;
        argv.push_back("--serial-in");
        argv.push_back(serialIn);
    }
    argv.push_back(hexPath);
    const RunResult run = runProgram(argv, dirOf(hexPath));
    result.report = run.out;
    result.serial = readFile(serialOut);
    if (run.status != 0) {
        result.error = "vantor-sim failed (status " + std::to_string(run.status) + "): " + run.err;
        return result;
    }
    // Counts the dumps read so far. They are matched to options.dumps by order alone, so
    // result.dumps[i] belongs to the i-th range asked for.
    std::size_t dumpIndex = 0;
    for (std::string_view line : lines(run.out)) {
        const std::size_t eq = line.find('=');
        // Lines without an equals sign are skipped, and unknown keys have no effect.
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, eq);
        const std::string_view val = line.substr(eq + 1);
        unsigned v = 0;
        if (key == "stop") {
            result.stop = std::string(val);
        } else if (key == "reason") {
            // The reason is kept in `error` even when the report is complete, so that a caller can
            // show why the run stopped where it did.
            result.error = std::string(val);
        } else if (key == "instructions") {
            // The two counters are decimal, unlike the registers, so they are handled before the
            // hex branch below.
            result.instructions = std::strtoull(std::string(val).c_str(), nullptr, 10);
        } else if (key == "cycles") {
            result.cycles = std::strtoull(std::string(val).c_str(), nullptr, 10);
        } else if (key == "r") {
            // The registers are two hex digits each with one separator, so register n starts at
            // character 3 * n; all eight need 23 characters. A shorter value leaves the remaining
            // registers as they were.
            for (int n = 0; n < 8 && 3 * n + 2 <= static_cast<int>(val.size()); ++n) {
                parseHex(val.substr(3 * n, 2), v);
                result.r[n] = static_cast<std::uint8_t>(v);
            }
        } else if (key.find('[') != std::string_view::npos) {
            std::vector<std::uint8_t> bytes;
            // The same layout as for the registers: "12 00 56" is read at positions 0, 3 and 6 and
            // gives three bytes.
            for (std::size_t k = 0; k + 2 <= val.size(); k += 3) {
                parseHex(val.substr(k, 2), v);
                bytes.push_back(static_cast<std::uint8_t>(v));
            }
            if (dumpIndex < options.dumps.size()) {
                result.dumps.push_back(std::move(bytes));
                ++dumpIndex;
            }
        } else if (parseHex(val, v)) {
            if (key == "pc")
                result.pc = static_cast<std::uint16_t>(v);
            else if (key == "a")
                result.a = static_cast<std::uint8_t>(v);
            else if (key == "b")
                result.b = static_cast<std::uint8_t>(v);
            else if (key == "psw")
                result.psw = static_cast<std::uint8_t>(v);
            else if (key == "sp")
                result.sp = static_cast<std::uint8_t>(v);
            else if (key == "dptr")
                result.dptr = static_cast<std::uint16_t>(v);
        }
    }
    // Every requested dump must have arrived, so on success a caller can index the dumps as it
    // asked for them.
    result.ok = !result.stop.empty() && dumpIndex == options.dumps.size();
    if (!result.ok && result.error.empty())
        result.error = "unreadable report:\n" + run.out;
    return result;
}

// Looks a name up in the symbol table at the end of a listing; no table, no such name or no
// address on its line gives nullopt.
std::optional<std::uint16_t> listingSymbol(std::string_view listing, std::string_view name)
{
    const std::size_t table = listing.find("SYMBOL TABLE");
    if (table == std::string_view::npos)
        return std::nullopt;
    static const std::regex address("\\b([0-9A-Fa-f]{4})H\\b");
    // An exact match is tried over the whole table before case is ignored. With _b at 0030H and _B
    // at 00F0H each name finds its own line, while a listing that prints names in upper case is
    // still searched with success in the second round.
    for (const bool exact : {true, false}) {
        const std::string wanted = exact ? std::string(name) : upper(name);
        for (std::string_view line : lines(listing.substr(table))) {
            // A blank, a tab or a dot ends the name, so dots that lead across to the address are
            // not taken as part of it.
            std::size_t end = 0;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '.')
                ++end;
            if (end == 0 || (exact ? std::string(line.substr(0, end)) : upper(line.substr(0, end))) != wanted)
                continue;
            // Only the text behind the name is searched, so a name that looks like an address
            // cannot be mistaken for one.
            const std::string rest(line.substr(end));
            std::smatch match;
            if (std::regex_search(rest, match, address)) {
                unsigned v = 0;
                parseHex(match[1].str(), v);
                return static_cast<std::uint16_t>(v);
            }
        }
    }
    return std::nullopt;
}

// Gives the address of the first listing line whose source text ends with `text`, with case and
// the amount of blank space ignored. An instruction followed by a comment on its line is therefore
// not found.
std::optional<std::uint16_t> listingInstruction(std::string_view listing, std::string_view text)
{
    const std::string wanted = normalise(text);
    const std::size_t table = listing.find("SYMBOL TABLE");
    // The symbol table is cut off; with no table the end is npos and the whole listing is
    // searched.
    for (std::string_view line : lines(listing.substr(0, table))) {
        unsigned v = 0;
        // A code line starts with four hex digits and a blank; headings and other lines are passed
        // over.
        if (line.size() < 5 || line[4] != ' ' || !parseHex(line.substr(0, 4), v))
            continue;
        // The source text is the end of the line; a label may precede it.
        std::string tail = normalise(line);
        // The match must begin at a word boundary: "CALL _MAIN" is not found inside "LCALL _MAIN",
        // though the line ends with it.
        const std::size_t colon = tail.rfind(": ");
        if (tail.size() >= wanted.size() && tail.compare(tail.size() - wanted.size(), wanted.size(), wanted) == 0 &&
            (tail.size() == wanted.size() || tail[tail.size() - wanted.size() - 1] == ' ' ||
             (colon != std::string::npos && colon + 2 == tail.size() - wanted.size())))
            return static_cast<std::uint16_t>(v);
    }
    return std::nullopt;
}

// Gathers the library, the extra files and the program in the folder asm of `dir` and assembles
// prog.A51 there. For mcu8051ide every text goes through the same renaming, since a name changed
// in one file only would no longer match its uses in the others.
AsmResult assembleProgram(const Toolchain& tools, const ScratchDir& dir, const std::string& assembly,
                          const std::vector<std::pair<std::string, std::string>>& extraFiles)
{
    const bool rename = tools.assembler == Assembler::Mcu8051ide;
    auto prepare = [&](const std::string& text) { return rename ? renameForAssembler(text) : text; };
    const std::string programText = prepare(assembly);
    // Taken from the renamed text, as ownDefinitions requires. For vantor-as the list stays empty,
    // so no library definition is dropped.
    const std::vector<std::string> own = rename ? ownDefinitions(programText) : std::vector<std::string>{};
    std::string libraryText;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(tools.libDir, missing)) {
        // The extension is compared in upper case, so both .a51 and .A51 files are taken.
        if (!entry.is_regular_file() || upper(entry.path().extension().string()) != ".A51")
            continue;
        const std::string text = dropDefinitions(prepare(readFile(entry.path().string())), own);
        dir.write("asm/" + entry.path().filename().string(), text);
        // The joined text serves only to tell whether any library source was found.
        libraryText += text;
    }
    if (missing || libraryText.empty()) {
        AsmResult result;
        result.messages = "no run-time library (*.a51) in " + tools.libDir;
        return result;
    }
    // Written after the library, so an extra file with the name of a library file replaces that
    // copy.
    for (const auto& [name, text] : extraFiles)
        dir.write("asm/" + name, prepare(text));
    dir.write("asm/prog.A51", programText);
    return assemble(tools, dir.file("asm"), "prog.A51");
}

// Reads an Intel HEX file into a 64 KB image. A cell no record writes stays -1, which tells it
// apart from a written 0 or FF. On failure `error` names the file and, for a bad record, its line,
// and the image may be partly filled.
bool readHexImage(const std::string& path, CodeImage& image, std::string& error)
{
    image.assign(0x10000, -1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CR LF line ending, which would make the record's
        // length wrong.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::string where = path + " line " + std::to_string(number);
        std::vector<unsigned> bytes;
        unsigned v = 0;
        // Starts behind the colon and stops at the first pair that is not hex; the length test
        // below then refuses the record.
        for (std::size_t k = 1; k + 2 <= line.size(); k += 2) {
            if (!parseHex(std::string_view(line).substr(k, 2), v))
                break;
            bytes.push_back(v);
        }
        // A record is a colon and an even number of digits, so its length is odd. Besides its data
        // it has five bytes: count, two for the address, type and checksum. ":00000001FF" has 11
        // characters and 5 bytes, which fits its count of 0.
        if (line[0] != ':' || line.size() % 2 == 0 || bytes.size() * 2 + 1 != line.size() || bytes.size() < 5 ||
            bytes.size() != bytes[0] + 5u) {
            error = where + ": not an Intel HEX record";
            return false;
        }
        // The checksum byte is part of the sum, which must come to 0 modulo 256: for
        // ":00000001FF", 01 + FF = 100H.
        unsigned sum = 0;
        for (unsigned b : bytes)
            sum += b;
        if ((sum & 0xFF) != 0) {
            error = where + ": bad checksum";
            return false;
        }
        // The end record finishes the reading; lines after it are not looked at.
        if (bytes[3] == 1)
            return true;
        // Only data records are left to accept, so the types for extended addresses are refused
        // and the image needs no more than 16 address bits.
        if (bytes[3] != 0) {
            error = where + ": record type " + std::to_string(bytes[3]);
            return false;
        }
        // The address has its high byte first: 01 and 20 give 1 * 256 + 32 = 0120H. Data that runs
        // past FFFFH wraps to 0, which keeps the index inside the image.
        const unsigned at = bytes[1] * 256 + bytes[2];
        for (unsigned k = 0; k < bytes[0]; ++k)
            image[(at + k) & 0xFFFF] = static_cast<int>(bytes[4 + k]);
    }
    // A file that just stops is taken as truncated, even if each of its records was good.
    error = path + ": no end record";
    return false;
}

namespace {

// Writes what runC or runA51 was given to the run suite's collection
// folder (VANTOR_RUN_SUITE_DIR), one folder per distinct program: the C
// source (prog.c) or the assembly (prog.A51), the compiler options (one a
// line), the extra files (under extra/) and the name of the test that ran
// it (test).
void collect(std::string_view kind, const std::string& text, const CProgram& program)
{
    // Without the variable nothing is collected, which is how an ordinary test run goes.
    const char* where = std::getenv("VANTOR_RUN_SUITE_DIR");
    if (where == nullptr || *where == 0)
        return;
    std::uint64_t hash = 14695981039346656037ULL;   // FNV-1a over everything written
    auto mix = [&hash](std::string_view part) {
        for (char c : part) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
        // A separator after each part makes the parts' borders count, so "ab" and "c" do not hash
        // like "a" and "bc".
        hash ^= 0xFF;
        hash *= 1099511628211ULL;
    };
    mix(kind);
    mix(text);
    std::string options;
    for (const std::string& option : program.options) {
        mix(option);
        options += option + "\n";
    }
    for (const auto& [name, extra] : program.extraFiles) {
        mix(name);
        mix(extra);
    }
    char name[32];
    // The hash is the folder's name, so a program run twice lands in the same folder and is stored
    // once. Seed, dumps and stop point are not hashed: runs that differ only in those share a
    // folder, and the last one's test name stays.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    const fs::path folder = fs::path(where) / name;
    std::error_code failed;
    fs::create_directories(folder / "extra", failed);
    auto put = [](const fs::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    };
    put(folder / (std::string("prog.") + std::string(kind)), text);
    put(folder / "options", options);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // There is no current test when this is called outside of one; the name is then empty.
    put(folder / "test", test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "");
    for (const auto& [file, extra] : program.extraFiles)
        put(folder / "extra" / file, extra);
}

// Assembles run.assembly with the run-time library and runs it to the
// program's stop point; fills in the rest of `run`.
void assembleAndRun(const Toolchain& tools, const CProgram& program, const ScratchDir& dir, CRun& run)
{
    // Must be the same choice as in assembleProgram, because the names looked up in the listing
    // below have to be spelled as that step wrote them.
    const bool rename = tools.assembler == Assembler::Mcu8051ide;
    auto prepare = [&](const std::string& text) { return rename ? renameForAssembler(text) : text; };
    const AsmResult assembled = assembleProgram(tools, dir, run.assembly, program.extraFiles);
    // Stored before the result is checked, so a failed run still carries its listing.
    run.listing = assembled.listing;
    if (!assembled.ok) {
        run.failed = Step::Assemble;
        run.detail = assembled.messages + "\n--- assembly ---\n" + run.assembly;
        return;
    }

    // Run until the chosen point.
    const std::string start = rename ? std::string(kRenamePrefix) + "_Start" : "_Start";
    std::optional<std::uint16_t> stop;
    std::string stopName;
    // The stop point is found by its text in the listing, not by a fixed address, since the
    // addresses depend on the program. MainReturn and MainCall look for an instruction, Label for
    // a symbol.
    switch (program.stopAt) {
    case StopAt::MainReturn:
        stopName = "SJMP " + start;
        stop = listingInstruction(run.listing, stopName);
        break;
    case StopAt::MainCall:
        stopName = "LCALL _main";
        stop = listingInstruction(run.listing, stopName);
        break;
    case StopAt::Label:
        stopName = program.stopLabel;
        // The label goes through the same renaming as the program; `stopName` keeps the caller's
        // spelling for messages.
        stop = listingSymbol(run.listing, prepare(program.stopLabel));
        break;
    }
    // Without an address there is nothing to stop at, so this counts as a failure of the run step
    // although assembling went well.
    if (!stop) {
        run.failed = Step::Run;
        run.detail = "no address for the stop point '" + stopName + "' in the listing\n--- assembly ---\n" +
                     run.assembly;
        return;
    }
    SimOptions options;
    options.stops = {*stop};
    options.maxInstructions = program.maxInstructions;
    options.seed = program.seed;
    options.iramSize = program.iramSize;
    options.dumps = program.dumps;
    options.serialInput = program.serialInput;
    run.sim = simulate(tools, assembled.hexPath, options);
    // A complete report is not enough: a run that ended for another reason, such as the
    // instruction limit, has not reached the point whose state the test wants to check.
    if (!run.sim.ok || run.sim.stop != "breakpoint") {
        run.failed = Step::Run;
        run.detail = run.sim.ok ? "the program did not reach '" + stopName + "' (" + hexWord(*stop) +
                                      "H): stop=" + run.sim.stop + " " + run.sim.error + "\n" + run.sim.report
                                : run.sim.error;
        run.detail += "\n--- assembly ---\n" + run.assembly;
    }
}

} // namespace

// Compiles, assembles and runs a C program in a scratch directory that is gone on return, so
// everything a test may look at is copied into the result. The first step that fails is recorded
// in `failed`, with the details, and ends the work.
CRun runC(const Toolchain& tools, const CProgram& program)
{
    CRun run;
    run.source = program.source;
    ScratchDir dir;
    dir.write("prog.c", program.source);
    for (const auto& [name, text] : program.extraFiles)
        dir.write(name, text);

    // Compile.
    const std::string compiler = tools.binDir + "/vantor";
    std::vector<std::string> argv = {compiler};
    argv.insert(argv.end(), program.options.begin(), program.options.end());
    argv.push_back("prog.c");
    const RunResult compiled = runProgram(argv, dir.path());
    run.compilerOutput = compiled.out + compiled.err;
    run.assembly = dir.read("prog.A51");
    // Status 1 is let through here because the compiler can report errors and still write its
    // output; the block below decides whether those errors were expected.
    if (!dir.exists("prog.A51") || (compiled.status != 0 && compiled.status != 1)) {
        run.failed = Step::Compile;
        run.detail = "vantor exited with status " + std::to_string(compiled.status) + "\n" + run.compilerOutput;
        return run;
    }
    if (compiled.status == 1) {
        // Takes the number out of messages such as "ERROR(  1)", blanks included. Warnings do not
        // match and so never fail a program here.
        static const std::regex error("ERROR\\(\\s*([0-9]+)\\)");
        std::string unexpected;
        for (auto it = std::sregex_iterator(run.compilerOutput.begin(), run.compilerOutput.end(), error);
             it != std::sregex_iterator(); ++it) {
            const int number = std::stoi((*it)[1].str());
            if (std::find(program.allowedErrors.begin(), program.allowedErrors.end(), number) ==
                program.allowedErrors.end())
                unexpected += " " + std::to_string(number);
        }
        // A message with "token ->" fails the program whatever numbers allowedErrors holds.
        if (!unexpected.empty() || run.compilerOutput.find("token ->") != std::string::npos) {
            run.failed = Step::Compile;
            run.detail = "unexpected errors:" + unexpected + "\n" + run.compilerOutput;
            return run;
        }
    }

    // Collected before assembling, so a program that compiled is kept even if a later step fails.
    collect("c", program.source, program);
    assembleAndRun(tools, program, dir, run);
    return run;
}

// Runs given assembly without the compile step. settings.source is only carried along for failure
// messages, which show it in place of the assembly when it is not empty.
CRun runA51(const Toolchain& tools, const std::string& assembly, const CProgram& settings)
{
    CRun run;
    run.source = settings.source;
    run.assembly = assembly;
    ScratchDir dir;
    assembleAndRun(tools, settings, dir, run);
    // Collected only once it has assembled, so texts meant to be refused by the assembler stay out
    // of the suite; a run that failed later is still kept.
    if (run.failed != Step::Assemble)
        collect("A51", assembly, settings);
    return run;
}

::testing::AssertionResult succeeded(const CRun& run)
{
    // Says only that the steps went through and the stop point was reached; main's value is not
    // compared.
    if (run.failed == Step::None)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << context(run);
}

// Reads the value from the first line that loads _SP in the compiler's assembly, which must be
// spelled with exactly these tabs and capitals. Returns -1 when there is no such line or its
// number is not in the expected form.
int startupStackPointer(std::string_view assembly)
{
    constexpr std::string_view kLine = "\tMOV\t_SP,#";
    const std::size_t at = assembly.find(kLine);
    if (at == std::string_view::npos)
        return -1;
    // Four characters hold up to three hex digits and the H that must follow them: "01FH" gives
    // 31, with `end` left at the H. A longer number has no H within reach and gives -1.
    const std::string digits(assembly.substr(at + kLine.size(), 4));
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 16);
    return end != nullptr && *end == 'H' ? static_cast<int>(value) : -1;
}

::testing::AssertionResult returnsValue(const CRun& run, int expected)
{
    // The result registers mean nothing unless the program reached its stop point, so a failed
    // step is reported first; the checks below do the same.
    if (run.failed != Step::None)
        return ::testing::AssertionFailure() << context(run);
    // Reduced to a signed 16-bit value, so a test may write either form: 0xA55A becomes -23206,
    // the same bits read as an int of the 8051 program.
    const int want = static_cast<std::int16_t>(expected);
    if (run.mainValue() == want)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << context(run) << "main returned " << run.mainValue() << " (DPTR "
                                         << hexWord(run.sim.dptr) << "H), expected " << want << " ("
                                         << hexWord(static_cast<unsigned>(want)) << "H)\n";
}

::testing::AssertionResult serialOutputIs(const CRun& run, std::string_view expected)
{
    if (run.failed != Step::None)
        return ::testing::AssertionFailure() << context(run);
    // The whole output has to match, so extra characters at the end fail as well.
    if (run.sim.serial == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << context(run) << "the serial output was\n\"" << run.sim.serial
                                         << "\"\nexpected\n\"" << expected << "\"\n";
}

::testing::AssertionResult memoryIs(const CRun& run, std::size_t index, const std::vector<std::uint8_t>& expected)
{
    if (run.failed != Step::None)
        return ::testing::AssertionFailure() << context(run);
    // `index` counts the ranges in the program's `dumps`, from 0.
    if (index >= run.sim.dumps.size())
        return ::testing::AssertionFailure() << context(run) << "no memory dump number " << index << "\n";
    const std::vector<std::uint8_t>& got = run.sim.dumps[index];
    if (got == expected)
        return ::testing::AssertionSuccess();
    std::string where;
    // Goes up to the longer of the two, so a difference in length is found too: 12 00 against 12
    // 00 56 differs first at byte 2.
    for (std::size_t k = 0; k < std::max(got.size(), expected.size()); ++k) {
        if (k >= got.size() || k >= expected.size() || got[k] != expected[k]) {
            where = "first difference at byte " + std::to_string(k);
            break;
        }
    }
    return ::testing::AssertionFailure() << context(run) << "memory dump " << index << ": " << where
                                         << "\n  expected " << bytesText(expected) << "\n  actual   "
                                         << bytesText(got) << "\n";
}

::testing::AssertionResult cyclesWithin(const CRun& run, std::uint64_t lo, std::uint64_t hi)
{
    if (run.failed != Step::None)
        return ::testing::AssertionFailure() << context(run);
    // Both bounds are included, so equal bounds ask for an exact count.
    if (run.sim.cycles >= lo && run.sim.cycles <= hi)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << context(run) << "cycles " << run.sim.cycles << ", expected " << lo
                                         << " to " << hi << "\n";
}

} // namespace vantortest
