// vantor-fuzz: mutation fuzzing of vantor, vantor-as and vantor-sim, one
// process per input under a time limit.  Build the sanitizer tree and give
// its folder with --bin, so that memory errors and undefined behaviour are
// reported, not only crashes.
//
//   vantor-fuzz [--target vantor|as|sim|all] [--seconds N | --count N]
//               [--seed N] [--timeout SECONDS] [--jobs N] [--bin DIR]
//               [--corpus DIR]... [--out DIR]
//
// Every input that crashes, hangs, makes a sanitizer report or fails
// without a message is written to --out (default fuzz-out) with what the
// program printed; the summary gives the inputs run and the faults found
// per program.  The exit status is 1 when a fault was found.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus.h"
#include "fuzz.h"
#include "process.h"

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: vantor-fuzz [--target vantor|as|sim|all] [--seconds N | --count N] [--seed N]\n"
                 "                   [--timeout SECONDS] [--jobs N] [--bin DIR] [--corpus DIR]... [--out DIR]\n");
    return 2;
}

std::string ownDir()
{
    std::error_code failed;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::string(".") : self.parent_path().string();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fuzz::Target> targets = {fuzz::Target::Vantor, fuzz::Target::As, fuzz::Target::Sim};
    fuzz::Campaign base;
    base.binDir = ownDir();
    base.saveDir = "fuzz-out";
    base.count = 0;
    base.seconds = 60;
    std::vector<std::string> corpora;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return usage();
        const std::string v = argv[++i];
        if (a == "--target") {
            fuzz::Target t;
            if (v == "all")
                continue;
            if (!fuzz::targetByName(v, t))
                return usage();
            targets = {t};
        } else if (a == "--seconds") {
            base.seconds = std::atof(v.c_str());
            base.count = 0;
        } else if (a == "--count") {
            base.count = std::strtoul(v.c_str(), nullptr, 10);
            base.seconds = 0;
        } else if (a == "--seed") {
            base.seed = std::strtoull(v.c_str(), nullptr, 10);
        } else if (a == "--timeout") {
            base.timeoutSeconds = std::max(1, std::atoi(v.c_str()));
        } else if (a == "--jobs") {
            base.jobs = static_cast<unsigned>(std::max(1, std::atoi(v.c_str())));
        } else if (a == "--bin") {
            base.binDir = v;
        } else if (a == "--corpus") {
            corpora.push_back(v);
        } else if (a == "--out") {
            base.saveDir = v;
        } else {
            return usage();
        }
    }
    bool faults = false;
    for (fuzz::Target t : targets) {
        fuzz::Campaign c = base;
        c.target = t;
        c.seeds = fuzz::defaultSeeds(t, VANTOR_SOURCE_DIR, true);
        for (const std::string& dir : corpora)
            for (const auto& e : std::filesystem::directory_iterator(dir))
                if (e.is_regular_file())
                    c.seeds.push_back(vantortest::readFile(e.path().string()));
        if (base.seconds > 0)
            c.seconds = base.seconds / static_cast<double>(targets.size());
        const fuzz::Tally tally = fuzz::runCampaign(c);
        unsigned long found = 0;
        for (int f = 1; f < 5; ++f)
            found += tally.faults[f];
        std::printf("%s: %lu inputs, %lu faults (crash %lu, sanitizer %lu, hang %lu, silent-failure %lu)\n",
                    fuzz::targetName(t), tally.inputs, found, tally.faults[1], tally.faults[2], tally.faults[3],
                    tally.faults[4]);
        std::fflush(stdout);
        faults = faults || found != 0;
    }
    return faults ? 1 : 0;
}
