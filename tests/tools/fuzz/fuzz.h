// Mutation fuzzing of vantor (C text), vantor-as (assembly text) and
// vantor-sim (Intel HEX), one process per input under a time limit: the
// inputs are seed files changed by random edits (bytes flipped, dropped,
// repeated; tokens of the program's language put in; pieces of two seeds
// joined; numbers made huge; brackets nested deep), and each run is
// judged by how the program ended.
//
// Records: Target, Fault, Judged, Campaign.
// Operations: targetByName, mutate, runInput, runCampaign.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

enum class Target { Vantor, As, Sim };

// "vantor", "as" or "sim"; false for another name.
bool targetByName(const std::string& name, Target& out);
const char* targetName(Target t);

enum class Fault {
    None,
    Crash,       // killed by a signal (not by the time limit)
    Sanitizer,   // AddressSanitizer or UndefinedBehaviorSanitizer reported
    Hang,        // still running at the time limit
    Silent,      // a failure status with no message at all
};

const char* faultName(Fault f);

struct Judged {
    Fault fault = Fault::None;
    int status = 0;
    std::string output;   // what the program printed, cut short
};

// The input after one to four random edits; `seeds` gives the pieces that
// splicing joins.  The same arguments give the same input.
std::string mutate(Target t, const std::string& input, const std::vector<std::string>& seeds, std::uint64_t rnd);

// Runs the target program of `binDir` on one input in a scratch folder.
Judged runInput(Target t, const std::string& binDir, const std::string& input, int timeoutSeconds);

struct Campaign {
    Target target = Target::Vantor;
    std::string binDir;
    std::vector<std::string> seeds;   // texts of the seed files
    std::uint64_t seed = 1;           // of the random edits
    unsigned long count = 100;        // inputs to run (0: until `seconds`)
    double seconds = 0;               // a time budget instead of a count
    int timeoutSeconds = 10;          // per input
    std::string saveDir;              // where faulty inputs are written (none if empty)
    unsigned jobs = 1;
};

struct Tally {
    unsigned long inputs = 0;
    unsigned long faults[5] = {};           // by Fault
    std::vector<std::string> faultInputs;   // the inputs that failed
    std::vector<Judged> faultRuns;
};

Tally runCampaign(const Campaign& c);

} // namespace fuzz
