// Host and target runs of generated programs, and the reducer.
#include "runner.h"

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "process.h"

namespace vantor::difftest {

using vantortest::CProgram;
using vantortest::CRun;
using vantortest::RunResult;
using vantortest::ScratchDir;
using vantortest::Step;

// Runs one generated program natively under sanitizers and through the 8051 toolchain, and shrinks
// a program that fails. runHost yields the value that the caller hands to runTarget; each works in
// a scratch directory of its own and reports in an Outcome how far its run got. reduceFailure ties
// the two together: it gives reduce a test that repeats both runs on a candidate, and failureMark
// keeps one compile error from turning into another while the program shrinks.
const char* verdictName(Verdict v)
{
    switch (v) {
    case Verdict::Same: return "same";
    case Verdict::Differs: return "differs";
    case Verdict::Unsupported: return "unsupported";
    case Verdict::CompileError: return "compile-error";
    case Verdict::CompileHang: return "compile-hang";
    case Verdict::AssembleError: return "assemble-error";
    case Verdict::RunError: return "run-error";
    case Verdict::HostError: return "host-error";
    }
    return "?";
}

Outcome runHost(const Program& program, const std::string& cc)
{
    Outcome out;
    ScratchDir dir;
    dir.write("prog.c", program.hostText());
    // -fno-sanitize-recover=all makes an undefined operation end the program; by default the
    // undefined behaviour checks print a report and carry on with some value.
    const RunResult built = vantortest::runProgram(
        {cc, "-std=c11", "-O0", "-g", "-w", "-fsanitize=undefined,address", "-fno-sanitize-recover=all", "-o", "prog", "prog.c"},
        dir.path());
    if (built.status != 0) {
        out.verdict = Verdict::HostError;
        out.detail = "the host compiler failed:\n" + built.out + built.err;
        return out;
    }
    const RunResult ran = vantortest::runProgram({dir.file("prog")}, dir.path(), "", {"ASAN_OPTIONS=detect_leaks=0"});
    // Text on the error stream counts as a failure even when the status is 0.
    if (ran.status != 0 || !ran.err.empty()) {
        out.verdict = Verdict::HostError;
        out.detail = "the host program failed (status " + std::to_string(ran.status) + "):\n" + ran.err;
        return out;
    }
    // The verdict keeps its default, Same, which here says only that the host gave a value:
    // nothing has been compared yet.
    out.expected = std::atoi(ran.out.c_str());
    return out;
}

// The checks go from the most specific to the most general, and the first that matches decides:
// hang, unsupported, compile error, then whatever runA51 reports. A later check relies on the
// earlier ones having returned.
Outcome runTarget(const Program& program, const vantortest::Toolchain& tools,
                  const std::vector<std::string>& options, int expected, int compileSeconds)
{
    Outcome out;
    out.expected = expected;
    // The compiler runs under a time limit, so that a compiler that loops
    // is reported instead of stopping the whole run.
    ScratchDir dir;
    dir.write("prog.c", program.vantorText());
    // Everything after the time limit is the command that timeout runs, so the options must go in
    // before the source name. Slot 0 is replaced by the full path below.
    std::vector<std::string> argv = {"timeout", "-s", "KILL", std::to_string(compileSeconds), tools.binDir + "/vantor"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("prog.c");
    argv[0] = vantortest::findOnPath("timeout");
    const auto start = std::chrono::steady_clock::now();
    const RunResult compiled = vantortest::runProgram(argv, dir.path());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string messages = compiled.out + compiled.err;
    // timeout passes on the signal that ended the compiler: the time taken
    // tells its own kill from a crash.
    if ((compiled.status == 137 || compiled.status == -1) && took >= compileSeconds) {
        out.verdict = Verdict::CompileHang;
        out.detail = "vantor did not finish within " + std::to_string(compileSeconds) + " s\n" + messages;
        return out;
    }
    // Has to come before the status test, which would count a non-zero exit with this message as
    // CompileError.
    if (messages.find("is not built yet") != std::string::npos) {
        out.verdict = Verdict::Unsupported;
        out.detail = messages;
        return out;
    }
    // Any error makes the compiler exit with status 1 (warnings alone give
    // 0), and it still writes what it compiled: a syntax error has no
    // "ERROR" in its message, so the status is what tells.
    if (compiled.status != 0 || messages.find("ERROR") != std::string::npos || !dir.exists("prog.A51")) {
        out.verdict = Verdict::CompileError;
        out.detail = "vantor exited with status " + std::to_string(compiled.status) + "\n" + messages;
        return out;
    }
    CProgram settings;
    settings.maxInstructions = 20'000'000;
    const CRun run = vantortest::runA51(tools, dir.read("prog.A51"), settings);
    // Only a finished run returns from inside the switch; the failed steps set a verdict and share
    // the copy of the detail below.
    switch (run.failed) {
    case Step::None:
        out.actual = run.mainValue();
        out.verdict = out.actual == expected ? Verdict::Same : Verdict::Differs;
        if (out.verdict == Verdict::Differs)
            out.detail = "main returned " + std::to_string(out.actual) + ", the host " + std::to_string(expected);
        return out;
    case Step::Compile:
    case Step::Assemble: out.verdict = Verdict::AssembleError; break;
    case Step::Run: out.verdict = Verdict::RunError; break;
    }
    out.detail = run.detail;
    return out;
}

namespace {

// The lines of `p` without the unit that starts at line `first`.
Program without(const Program& p, std::size_t first)
{
    Program q = p;
    const std::size_t last = static_cast<std::size_t>(p.lines[first].last);
    const int removed = static_cast<int>(last - first + 1);
    q.lines.erase(q.lines.begin() + static_cast<long>(first), q.lines.begin() + static_cast<long>(last) + 1);
    // Units after it, and units that held it, end that much earlier.
    for (Line& l : q.lines)
        if (l.last >= static_cast<int>(last))
            l.last -= removed;
    return q;
}

// Looks for `name` as a whole word outside lines first to last, so a function that only calls
// itself counts as unused. Searching for "g1" passes over "g10" but finds "g1;".
bool mentions(const Program& p, const std::string& name, std::size_t first, std::size_t last)
{
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        if (i >= first && i <= last)
            continue;
        const std::string& text = p.lines[i].vantor;
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
            const bool before = at > 0 && word(text[at - 1]);
            const bool after = at + name.size() < text.size() && word(text[at + name.size()]);
            if (!before && !after)
                return true;
        }
    }
    return false;
}

} // namespace

// Gives an empty mark for other verdicts, so that reduceFailure then compares the verdicts alone.
std::string failureMark(const Outcome& o)
{
    if (o.verdict != Verdict::CompileError)
        return {};
    const std::string& d = o.detail;
    const std::size_t error = d.find("ERROR(");
    if (error != std::string::npos) {
        const std::size_t close = d.find(')', error);
        if (close != std::string::npos)
            return d.substr(error, close + 1 - error);
    }
    const std::size_t check = d.find("internal check failed");
    if (check != std::string::npos)
        return "internal check failed";
    if (d.find("syntax error") != std::string::npos)
        return "syntax error";
    // runTarget puts the exit status on the first line of the detail, so the mark is then a text
    // such as "vantor exited with status 1".
    return d.substr(0, d.find('\n'));
}

Program reduceFailure(const Program& program, const vantortest::Toolchain& tools, const std::string& cc,
                      const std::vector<std::string>& options, const Outcome& failure, int compileSeconds)
{
    const std::string mark = failureMark(failure);
    return reduce(program, [&](const Program& q) {
        const Outcome host = runHost(q, cc);
        if (host.verdict != Verdict::Same)
            return false;
        const Outcome target = runTarget(q, tools, options, host.expected, compileSeconds);
        return target.verdict == failure.verdict && failureMark(target) == mark;
    });
}

// Greedy: a removal is kept as soon as stillFails accepts it, and passes repeat until one removes
// nothing. Each kept removal shortens the program, so this ends. The starting program itself is
// never tested and comes back unchanged if no candidate passes.
Program reduce(const Program& program, const std::function<bool(const Program&)>& stillFails)
{
    Program best = program;
    for (bool changed = true; changed;) {
        changed = false;
        // Largest units first: whole functions, then statements from the
        // end of the program back, then globals nothing uses any more.
        for (std::size_t i = best.lines.size(); i-- > 0;) {
            if (i >= best.lines.size())
                continue;
            // A reference into `best`: it must not be used once `best` is replaced below.
            const Line& l = best.lines[i];
            if (l.kind == LineKind::Pinned)
                continue;
            // Saves a pointless pair of runs while the name is still in use. When its last use
            // goes, this pass or the next one can take the unit out.
            if ((l.kind == LineKind::Function || l.kind == LineKind::Global) &&
                mentions(best, l.name, i, static_cast<std::size_t>(l.last)))
                continue;
            Program q = without(best, i);
            if (stillFails(q)) {
                best = std::move(q);
                changed = true;
            }
        }
    }
    return best;
}

} // namespace vantor::difftest
