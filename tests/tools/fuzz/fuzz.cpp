// Mutations and runs of the fuzzer.
#include "fuzz.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "model.h"
#include "process.h"
#include "run8051.h"

namespace fuzz {

namespace {

using vantor::difftest::Random;

// Feeds seed files and mutated copies of them to one of three tools and picks out the runs that
// ended badly. runCampaign starts workers that draw run numbers from a shared counter; a number
// selects a seed as it stands or a text that mutate has edited one to four times, and runInput
// runs the tool on it under a time limit and judges the result. The campaign seed and run number
// fix the random choices, so an input does not depend on which thread made it. Results are
// gathered under one lock.
const std::vector<std::string> kCTokens = {
    "int ", "char ", "unsigned ", "signed ", "long ", "short ", "void ", "struct ", "union ", "enum ", "typedef ",
    "static ", "extern ", "register ", "volatile ", "const ", "xdata ", "data ", "idata ", "code ", "bit ", "sfr ",
    "sbit ", " at 0x100 ", " interrupt 2 ", " using 1 ", " reentrant ", "_xdata ", "_data ", "_code ", "_generic ",
    "if (", "else ", "while (", "for (", "do ", "switch (", "case 1:", "default:", "break;", "continue;",
    "return ", "goto l;", "l: ", "sizeof(", "{", "}", "(", ")", "[", "]", ";", ",", "=", "+", "-", "*", "/", "%",
    "<<", ">>", "&", "|", "^", "!", "~", "&&", "||", "?", ":", "==", "!=", "<", ">", "<=", ">=", "++", "--", "->",
    ".", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=", "|=", "^=", "...", "\"text\"", "'c'", "'\\n'", "0x",
    "0", "1", "255", "65535", "32768", "077", "10u", "10L", "x", "main", "\n#define M(a) a\n", "\n#include <reg51.h>\n",
    "\n#pragma include\n", "/*", "*/", "//", "\\\n", "\n", "\t",
};

// Tokens are joined with nothing between them, so the spaces and tabs here are what keep a
// mnemonic or directive apart from its operand.
const std::vector<std::string> kAsmTokens = {
    "MOV ", "MOVX ", "MOVC ", "ADD ", "ADDC ", "SUBB ", "INC ", "DEC ", "MUL ", "DIV ", "DA ", "ANL ", "ORL ", "XRL ",
    "CLR ", "CPL ", "RL ", "RLC ", "RR ", "RRC ", "SWAP ", "SETB ", "JC ", "JNC ", "JB ", "JNB ", "JBC ", "JZ ", "JNZ ",
    "CJNE ", "DJNZ ", "SJMP ", "AJMP ", "LJMP ", "JMP ", "ACALL ", "LCALL ", "CALL ", "RET", "RETI", "NOP", "PUSH ",
    "POP ", "XCH ", "XCHD ", "A", "B", "C", "AB", "R0", "R7", "@R0", "@R1", "@DPTR", "@A+DPTR", "@A+PC", "DPTR",
    "#", "#0", "#0FFH", "#LOW(", "#HIGH(", ",", "(", ")", "+", "-", "*", "/", " MOD ", " SHL ", " SHR ", " AND ",
    " OR ", " NOT ", " EQ ", "$", "'a'", "0FFFFH", "10000H", "101B", "17Q", "ACC.7", "x:", "x", "\tCSEG\t",
    "\tDSEG\t", "\tISEG\t", "\tBSEG\t", "\tXSEG\t", " AT ", "\tORG\t", " EQU ", " SET ", " DATA ", " BIT ", "\tDS\t",
    "\tDBIT\t", "\tDB\t", "\tDW\t", "\tUSING\t", "\tEND", "\t$INCLUDE(", "libs.a51)", ";", "\n", "\t",
};

// The simulator has no tokens: its list is empty and must not be picked from, so editOnce puts in
// HEX records for it instead.
const std::vector<std::string>& tokens(Target t)
{
    static const std::vector<std::string> none;
    return t == Target::Vantor ? kCTokens : t == Target::As ? kAsmTokens : none;
}

// One Intel HEX record with a right checksum: data, end, extended segment
// or extended linear address, at a random address.
std::string hexRecord(Random& r)
{
    // Data is listed three times, so three records in eight carry data.
    static const int types[] = {0, 0, 0, 1, 2, 4, 3, 5};
    const int type = types[r.below(8)];
    const int length = type == 0 ? r.range(0, 32) : type == 1 ? 0 : type == 3 || type == 5 ? 4 : 2;
    const int address = r.below(0x10000);
    std::vector<int> bytes = {length, address >> 8, address & 0xFF, type};
    for (int i = 0; i < length; ++i)
        bytes.push_back(r.below(256));
    int sum = 0;
    for (int b : bytes)
        sum += b;
    // The checksum brings the sum of all bytes to 0 modulo 256. An end record at address 0 sums to
    // 1, which gives 255 and the text ":00000001FF". The outer mask turns 256 into 0 when the sum
    // is already a multiple of 256.
    bytes.push_back((256 - (sum & 0xFF)) & 0xFF);
    std::string out = ":";
    char buf[3];
    for (int b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        out += buf;
    }
    return out + "\n";
}

// A position from 0 to the size inclusive, so that an insertion can also go at the very end and an
// empty text still has one valid position.
std::size_t at(Random& r, const std::string& s) { return static_cast<std::size_t>(r.below(static_cast<int>(s.size()) + 1)); }

void editOnce(Target t, std::string& s, const std::vector<std::string>& seeds, Random& r)
{
    const std::vector<std::string>& words = tokens(t);
    switch (r.below(10)) {
    case 0:   // change a byte
        // at() may give the size itself, which the remainder wraps to 0; the test for empty keeps
        // that remainder from dividing by zero.
        if (!s.empty())
            s[at(r, s) % s.size()] = static_cast<char>(r.below(256));
        break;
    case 1: {   // drop a piece
        const std::size_t p = at(r, s);
        // erase stops at the end of the text, so the length needs no check.
        s.erase(p, static_cast<std::size_t>(r.range(1, 32)));
        break;
    }
    case 2: {   // put in random bytes
        std::string bytes;
        for (int i = r.range(1, 8); i > 0; --i)
            bytes += static_cast<char>(r.chance(70) ? r.range(32, 126) : r.below(256));
        s.insert(at(r, s), bytes);
        break;
    }
    case 3: {   // repeat a piece
        const std::size_t p = at(r, s);
        const std::string piece = s.substr(p, static_cast<std::size_t>(r.range(1, 64)));
        s.insert(at(r, s), piece);
        break;
    }
    case 4:
    case 5: {   // put in tokens of the language, or HEX records
        // Two of the ten draws lead here, twice as many as for any other edit.
        std::string piece;
        for (int i = r.range(1, 6); i > 0; --i)
            piece += t == Target::Sim ? hexRecord(r) : r.pick(words);
        s.insert(at(r, s), piece);
        break;
    }
    case 6: {   // join the front of this input to the back of a seed
        if (seeds.empty())
            break;
        const std::string& other = r.pick(seeds);
        s = s.substr(0, at(r, s)) + other.substr(at(r, other));
        break;
    }
    case 7: {   // a huge number
        std::string digits(static_cast<std::size_t>(r.range(12, 400)), '9');
        // A run of nines would also be valid hex digits, but F gives the largest values.
        if (t == Target::Sim)
            digits = std::string(digits.size(), 'F');
        s.insert(at(r, s), digits);
        break;
    }
    case 8: {   // deep nesting or a long run of one character
        static const std::vector<std::string> opens = {"(", "{", "[", "-", "!", "*", "~", "((", "if(1)", "#"};
        const std::string open = t == Target::Sim ? std::string(":") : r.pick(opens);
        std::string run;
        for (int i = r.range(50, 3000); i > 0; --i)
            run += open;
        s.insert(at(r, s), run);
        break;
    }
    default: {   // a long name
        s.insert(at(r, s), std::string(static_cast<std::size_t>(r.range(30, 2000)), 'n'));
        break;
    }
    }
    // Checked after every edit, so that repeated pieces and joins cannot make the input grow
    // without bound.
    if (s.size() > 256 * 1024)
        s.resize(256 * 1024);
}

} // namespace

// Leaves `out` untouched when the name is unknown.
bool targetByName(const std::string& name, Target& out)
{
    if (name == "vantor")
        out = Target::Vantor;
    else if (name == "as")
        out = Target::As;
    else if (name == "sim")
        out = Target::Sim;
    else
        return false;
    return true;
}

// Gives the program's name, which targetByName does not take back for "as" and "sim".
const char* targetName(Target t) { return t == Target::Vantor ? "vantor" : t == Target::As ? "vantor-as" : "vantor-sim"; }

const char* faultName(Fault f)
{
    switch (f) {
    case Fault::None: return "none";
    case Fault::Crash: return "crash";
    case Fault::Sanitizer: return "sanitizer";
    case Fault::Hang: return "hang";
    case Fault::Silent: return "silent-failure";
    }
    return "?";
}

// The result depends on the arguments alone: the same `rnd`, input and seeds give the same text
// again.
std::string mutate(Target t, const std::string& input, const std::vector<std::string>& seeds, std::uint64_t rnd)
{
    Random r(rnd);
    std::string s = input;
    for (int i = r.range(1, 4); i > 0; --i)
        editOnce(t, s, seeds, r);
    return s;
}

// A plain refusal is no fault: a non-zero status with some message beyond the banner leaves the
// fault at its default. The input runs in a scratch directory of its own, so that parallel runs
// cannot overwrite each other's files.
Judged runInput(Target t, const std::string& binDir, const std::string& input, int timeoutSeconds)
{
    vantortest::ScratchDir dir;
    const std::string file = t == Target::Vantor ? "in.c" : t == Target::As ? "in.a51" : "in.hex";
    dir.write(file, input);
    std::vector<std::string> argv = {vantortest::findOnPath("timeout"), "-s", "KILL", std::to_string(timeoutSeconds)};
    switch (t) {
    case Target::Vantor: argv.insert(argv.end(), {binDir + "/vantor", file}); break;
    case Target::As: argv.insert(argv.end(), {binDir + "/vantor-as", file}); break;
    case Target::Sim: argv.insert(argv.end(), {binDir + "/vantor-sim", "--max", "200000", file}); break;
    }
    const auto start = std::chrono::steady_clock::now();
    const vantortest::RunResult run =
        vantortest::runProgram(argv, dir.path(), "", {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Judged j;
    j.status = run.status;
    std::string all = run.out + run.err;
    // The end of the output says how the program ended.
    j.output = all.size() <= 3000 ? all : all.substr(0, 1000) + "\n...\n" + all.substr(all.size() - 2000);
    // The banner alone is no message.
    const std::string banner = "VANTOR 8051 C Compiler";
    // `said` is the output without a leading banner line. If the banner has no line end,
    // everything goes.
    std::string said = all;
    if (said.rfind(banner, 0) == 0)
        said.erase(0, said.find('\n') == std::string::npos ? said.size() : said.find('\n') + 1);
    // Comes first because a sanitizer report usually ends the program with a failing status too,
    // and the report says more. After it, with a limit of 10 s, status 137 at 10.1 s is a hang and
    // at 0.2 s a crash.
    if (all.find("Sanitizer") != std::string::npos || all.find("runtime error:") != std::string::npos)
        j.fault = Fault::Sanitizer;
    else if (run.status == -1 || run.status == 137)
        // timeout passes a signal that ended the program on to itself: the
        // time taken tells its own kill from a crash.
        j.fault = took >= timeoutSeconds ? Fault::Hang : Fault::Crash;
    else if (run.status != 0 && said.find_first_not_of(" \t\r\n") == std::string::npos)
        j.fault = Fault::Silent;
    return j;
}

// A `count` or `seconds` of 0 means no such limit, so at least one of them must be set for the
// workers to stop.
Tally runCampaign(const Campaign& c)
{
    Tally tally;
    std::mutex lock;
    std::atomic<unsigned long> next{0};
    const auto start = std::chrono::steady_clock::now();
    auto work = [&] {
        for (;;) {
            // The atomic step gives each run a number of its own without taking the lock.
            const unsigned long k = next++;
            if (c.count != 0 && k >= c.count)
                return;
            // Looked at only between runs, so a campaign can go on past its time by as much as one
            // run takes.
            if (c.seconds > 0 &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= c.seconds)
                return;
            // A fresh generator per run, not per thread, makes run k repeatable with any number of
            // jobs. Campaign seed 2 and run 5 start it at 2000011.
            Random pick(c.seed * 1000003ull + k);
            // With no seeds, mutation starts from an empty text. The reference keeps the temporary
            // string alive to the end of this round.
            const std::string& base = c.seeds.empty() ? std::string() : c.seeds[static_cast<std::size_t>(pick.below(static_cast<int>(c.seeds.size())))];
            // The first round runs every seed as it is.
            const std::string input = k < c.seeds.size() ? c.seeds[k] : mutate(c.target, base, c.seeds, pick.next());
            // Runs outside the lock; holding it here would let only one tool run at a time.
            const Judged j = runInput(c.target, c.binDir, input, c.timeoutSeconds);
            std::lock_guard<std::mutex> hold(lock);
            ++tally.inputs;
            if (j.fault == Fault::None)
                continue;
            ++tally.faults[static_cast<int>(j.fault)];
            // Both lists grow together under the lock, so the same index in each belongs to the
            // same run. Their order is that in which runs finished, not that of the run numbers.
            tally.faultInputs.push_back(input);
            tally.faultRuns.push_back(j);
            if (!c.saveDir.empty()) {
                std::filesystem::create_directories(c.saveDir);
                // The run number keeps the names of one campaign apart, and with the seed it tells
                // which input to make again.
                const std::string name = c.saveDir + "/" + targetName(c.target) + "-" + faultName(j.fault) + "-" +
                                         std::to_string(c.seed) + "-" + std::to_string(k);
                // Binary, so that random bytes and line ends reach the file unchanged.
                std::ofstream(name + ".in", std::ios::binary) << input;
                std::ofstream(name + ".out") << "status " << j.status << "\n" << j.output;
            }
        }
    };
    std::vector<std::thread> workers;
    // At least one worker, even when `jobs` is 0.
    for (unsigned i = 0; i < std::max(1u, c.jobs); ++i)
        workers.emplace_back(work);
    // The workers use the tally, lock and counter of this call by reference, so all must end
    // before it returns.
    for (std::thread& w : workers)
        w.join();
    return tally;
}

} // namespace fuzz
