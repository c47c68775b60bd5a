// vantor-difftest: generates programs from a range of seeds and runs each
// on the host and through vantor with every set of options, printing each
// difference with its seed, options and program.
//
//   vantor-difftest [--seeds A-B | --seed N] [--features LIST]
//                   [--config OPTS]... [--jobs N] [--keep DIR] [--reduce]
//                   [--print] [--host] [--cc PATH] [--time-limit S]
//
// --config takes the vantor options of one configuration, separated by
// blanks ("-mL -b"); the default is the four of the small and large model
// with and without the optimiser.  --print writes the programs instead of
// running them (--host: the host's text); --host alone runs only the host
// side (the sanitizers' check of the generator).  --time-limit is the
// compiler's time per program before it counts as hung (default 20 s).  The
// summary counts the verdicts of all runs and of each configuration.  The
// exit status is 1 when a program differed or failed.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gen.h"
#include "runner.h"

namespace {

using vantor::difftest::Outcome;
using vantor::difftest::Program;
using vantor::difftest::Verdict;

// One parsed set of settings drives the whole run. Worker threads draw seeds from an atomic
// counter, generate each program, take its value from the host run and compare every
// configuration's target run with that value. Totals and output are shared under one mutex, and
// any verdict but Same is reported and makes the exit status 1. The settings must be complete
// before the workers start, because they read them without a lock.
struct Settings {
    // Both ends are included.
    std::uint64_t first = 1, last = 100;
    vantor::difftest::Features features = vantor::difftest::Features::all();
    // An empty inner list is a configuration of its own, the compiler without options; an empty
    // outer list is replaced by the four defaults in parse.
    std::vector<std::vector<std::string>> configs;
    unsigned jobs = 1;
    // When empty, failing programs are printed to standard output instead of being saved.
    std::string keep;
    bool reduce = false;
    bool print = false;
    bool host = false;
    std::string cc;
    int compileSeconds = vantor::difftest::kCompileSeconds;
};

// Splits at any run of blanks and knows no quoting, so an option cannot contain a blank. Empty
// text gives no words, which makes --config "" the configuration without options.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::string joined(const std::vector<std::string>& options)
{
    std::string out;
    for (const std::string& o : options)
        out += (out.empty() ? "" : " ") + o;
    return out.empty() ? "(none)" : out;
}

// Returns 2, so that a bad command line can be told from status 1, a program that differed or
// failed.
int usage()
{
    std::fprintf(stderr,
                 "usage: vantor-difftest [--seeds A-B | --seed N] [--features LIST] [--config OPTS]...\n"
                 "                       [--jobs N] [--keep DIR] [--reduce] [--print [--host]] [--cc PATH]\n"
                 "                       [--time-limit S]\n");
    return 2;
}

// Returns false for an unknown option, a bad feature name, a --seeds value without a dash, or a
// range whose first seed is above its last. Repeated --config options add up; for the other
// options with a value the last one counts.
bool parse(int argc, char** argv, Settings& s)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument by advancing i, so the loop does not see it again as an option.
        // At the end of the line it gives an empty string, which makes a trailing --jobs count as
        // 1.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--seeds") {
            const std::string v = value();
            const std::size_t dash = v.find('-');
            if (dash == std::string::npos)
                return false;
            s.first = std::strtoull(v.substr(0, dash).c_str(), nullptr, 10);
            s.last = std::strtoull(v.substr(dash + 1).c_str(), nullptr, 10);
        } else if (a == "--seed") {
            s.first = s.last = std::strtoull(value().c_str(), nullptr, 10);
        } else if (a == "--features") {
            std::string error;
            if (!vantor::difftest::parseFeatures(value(), s.features, error)) {
                std::fprintf(stderr, "vantor-difftest: unknown feature '%s'\n", error.c_str());
                return false;
            }
        } else if (a == "--config") {
            s.configs.push_back(words(value()));
        } else if (a == "--jobs") {
            // The lower bound is applied before the cast: -4 becomes 1 and not a huge unsigned
            // count.
            s.jobs = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
        } else if (a == "--keep") {
            s.keep = value();
        } else if (a == "--reduce") {
            s.reduce = true;
        } else if (a == "--print") {
            s.print = true;
        } else if (a == "--host") {
            s.host = true;
        } else if (a == "--cc") {
            s.cc = value();
        } else if (a == "--time-limit") {
            s.compileSeconds = std::max(1, std::atoi(value().c_str()));
        } else {
            return false;
        }
    }
    // Filled in only after all arguments are read, so that a given --config replaces the defaults
    // and is not added to them.
    if (s.configs.empty())
        s.configs = {{}, {"-b"}, {"-mL"}, {"-mL", "-b"}};
    return s.first <= s.last;
}

// Follows the link to the running executable, so the tools are looked for beside it whatever the
// working directory. If the link cannot be read, the current directory is used.
std::string binDir()
{
    std::error_code failed;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::string(".") : self.parent_path().string();
}

} // namespace

int main(int argc, char** argv)
{
    Settings s;
    if (!parse(argc, argv, s))
        return usage();
    // Printing comes before the search for a host compiler, so it works without one, and it writes
    // the programs in seed order from a single thread.
    if (s.print) {
        for (std::uint64_t seed = s.first; seed <= s.last; ++seed) {
            const Program p = vantor::difftest::generate(seed, s.features);
            std::fputs((s.host ? p.hostText() : p.vantorText()).c_str(), stdout);
        }
        return 0;
    }
    const std::string cc = s.cc.empty() ? vantortest::findOnPath("gcc") : s.cc;
    if (cc.empty()) {
        std::fprintf(stderr, "vantor-difftest: no host compiler (gcc) on PATH\n");
        return 2;
    }
    const vantortest::Toolchain tools{binDir(), VANTOR_LIB_DIR, vantortest::kTestAssembler};
    std::printf("seeds %llu-%llu, features %s\n", static_cast<unsigned long long>(s.first),
                static_cast<unsigned long long>(s.last), vantor::difftest::featureNames(s.features).c_str());
    std::fflush(stdout);

    // Guards the totals below and everything report writes. nextSeed is atomic and needs no lock.
    std::mutex lock;
    std::atomic<std::uint64_t> nextSeed{s.first};
    // Indexed by the verdict's numeric value, as is each row of perConfig.
    std::vector<unsigned long> counts(9, 0);
    std::vector<std::vector<unsigned long>> perConfig(s.configs.size(), std::vector<unsigned long>(9, 0));
    unsigned long programs = 0, runs = 0, problems = 0;
    // Takes the lock itself, and std::mutex is not recursive, so a caller must have released it
    // first.
    auto report = [&](const Program& p, const std::vector<std::string>& options, const Outcome& o) {
        Program shown = p;
        // The reduced program's own values: taking out statements changes
        // what main returns on both sides.
        Outcome reduced = o;
        // Other verdicts, Timeout-like or host-side ones outside this list, are reported with the
        // whole program.
        const bool reducing = s.reduce && (o.verdict == Verdict::Differs || o.verdict == Verdict::CompileError ||
                                           o.verdict == Verdict::CompileHang || o.verdict == Verdict::RunError ||
                                           o.verdict == Verdict::AssembleError);
        if (reducing) {
            // Reducing runs the compilers many times, so it is done before the lock is taken and
            // the other workers go on meanwhile.
            shown = vantor::difftest::reduceFailure(p, tools, cc, options, o, s.compileSeconds);
            const Outcome host = vantor::difftest::runHost(shown, cc);
            // The target is compared with the reduced program's new host value. If the host no
            // longer accepts the program, its outcome is shown instead.
            reduced = host.verdict == Verdict::Same
                          ? vantor::difftest::runTarget(shown, tools, options, host.expected, s.compileSeconds)
                          : host;
        }
        // Held to the end of the report, so that the lines of two failures do not mix.
        std::lock_guard<std::mutex> hold(lock);
        std::printf("seed %llu options %s: %s", static_cast<unsigned long long>(p.seed), joined(options).c_str(),
                    vantor::difftest::verdictName(o.verdict));
        if (o.verdict == Verdict::Differs)
            std::printf(" (expected %d, got %d)", o.expected, o.actual);
        if (reducing) {
            std::printf("; reduced: %s", vantor::difftest::verdictName(reduced.verdict));
            if (reduced.verdict == Verdict::Differs || reduced.verdict == Verdict::Same)
                std::printf(" (expected %d, got %d)", reduced.expected, reduced.actual);
        }
        std::printf("\n");
        if (!s.keep.empty()) {
            std::filesystem::create_directories(s.keep);
            std::string tag;
            for (const std::string& o : options)
                tag += o;
            // Seed 7 with -mL -b gives "seed7_-mL-b", without options "seed7", so configurations
            // of one seed do not overwrite each other.
            const std::string base = s.keep + "/seed" + std::to_string(p.seed) + (tag.empty() ? "" : "_" + tag);
            std::ofstream(base + ".c") << shown.vantorText();
            std::ofstream(base + ".host.c") << shown.hostText();
            std::ofstream(base + ".txt") << "options " << joined(options) << "\n" << vantor::difftest::verdictName(reduced.verdict)
                                         << "\nexpected " << reduced.expected << " actual " << reduced.actual << "\n"
                                         << reduced.detail << "\n";
        } else {
            std::printf("%s", shown.vantorText().c_str());
            // For a difference the two values were printed above; other failures need the detail,
            // cut to 4000 characters.
            if (o.verdict != Verdict::Differs)
                std::printf("--- detail ---\n%s\n", reduced.detail.substr(0, 4000).c_str());
        }
        std::fflush(stdout);
    };
    auto work = [&] {
        for (;;) {
            // The atomic increment hands each seed to one worker, so seeds may finish out of
            // order.
            const std::uint64_t seed = nextSeed++;
            // The second test stops a counter that wrapped round to 0 after the largest 64-bit
            // seed.
            if (seed > s.last || seed < s.first)
                return;
            const Program p = vantor::difftest::generate(seed, s.features);
            const Outcome host = vantor::difftest::runHost(p, cc);
            {
                std::lock_guard<std::mutex> hold(lock);
                ++programs;
            }
            // Without a host value there is nothing to compare with, so the configurations are
            // skipped. The failure enters the overall counts but no configuration's row.
            if (host.verdict != Verdict::Same) {
                report(p, {"(host)"}, host);
                std::lock_guard<std::mutex> hold(lock);
                ++counts[static_cast<std::size_t>(host.verdict)];
                ++problems;
                continue;
            }
            // With --host alone, a program that passes the host run is done.
            if (s.host)
                continue;
            for (std::size_t c = 0; c < s.configs.size(); ++c) {
                const auto& options = s.configs[c];
                const Outcome o = vantor::difftest::runTarget(p, tools, options, host.expected, s.compileSeconds);
                {
                    std::lock_guard<std::mutex> hold(lock);
                    ++runs;
                    ++counts[static_cast<std::size_t>(o.verdict)];
                    ++perConfig[c][static_cast<std::size_t>(o.verdict)];
                    if (o.verdict != Verdict::Same)
                        ++problems;
                }
                // Outside the block above on purpose: its guard has released the lock that report
                // takes.
                if (o.verdict != Verdict::Same)
                    report(p, options, o);
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < s.jobs; ++j)
        workers.emplace_back(work);
    // Once all workers are joined, the totals can be read without the lock.
    for (std::thread& t : workers)
        t.join();
    std::printf("%lu programs, %lu target runs:", programs, runs);
    for (int v = 0; v < 8; ++v)
        std::printf(" %s %lu", vantor::difftest::verdictName(static_cast<Verdict>(v)), counts[static_cast<std::size_t>(v)]);
    std::printf("\n");
    if (!s.host)
        for (std::size_t c = 0; c < s.configs.size(); ++c) {
            std::printf("  options %s:", joined(s.configs[c]).c_str());
            // Verdicts that did not occur are left out here, while the summary line above shows
            // its zeros.
            for (int v = 0; v < 8; ++v)
                if (perConfig[c][static_cast<std::size_t>(v)] != 0)
                    std::printf(" %s %lu", vantor::difftest::verdictName(static_cast<Verdict>(v)), perConfig[c][static_cast<std::size_t>(v)]);
            std::printf("\n");
        }
    return problems == 0 ? 0 : 1;
}
