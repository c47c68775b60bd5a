// vantor-cc: C to HEX in one command, and optionally a simulated run (see
// cc.h).  A failed step stops the chain: its own messages have been shown,
// vantor-cc adds one line naming the step and exits with status 1.
#include "cc.h"
#include "home.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using namespace vantor::cc;

// Reports the failed step and hands back the exit status, so a caller can end with "return
// stopped(...)".
int stopped(const std::string& text)
{
    std::fprintf(stderr, "vantor-cc: %s\n", text.c_str());
    return kExitStepFailed;
}

// A file that cannot be opened reads as empty text, so a missing listing shows up in runHex as one
// without a return address.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Outcome step(const Plan& plan, const std::vector<std::string>& argv, bool capture)
{
    if (plan.verbose)
        std::fprintf(stderr, "+ %s\n", showCommand(argv).c_str());
    return runProgram(argv, capture);
}

// A fresh file for the serial output of the run; empty on failure.
std::string serialFile()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vantor-cc-serial-XXXXXX";
    // mkstemp replaces the six X in place, so path must be a writable string, and it creates the
    // file at once. Only the name is needed, hence the close.
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return path;
}

int runHex(const Plan& plan, const std::string& bin)
{
    const std::optional<std::uint16_t> stop = findReturnAddress(readAll(plan.listing));
    if (!stop)
        return stopped("no 'SJMP _Start' in " + plan.listing + ": the program has no start-up code to return to");
    const std::string serial = serialFile();
    if (serial.empty())
        return stopped("cannot create a temporary file for the serial output");
    // The simulator's report is captured from its standard output while the serial bytes go to
    // their own file, so the two do not mix.
    const Outcome sim = step(plan, simulateCommand(plan, bin, *stop, serial), true);
    const std::string sent = readAll(serial);
    // Removed before the checks below, so that none of their early returns leaves the file behind.
    std::remove(serial.c_str());
    if (sim.status != 0)
        return stopped("running " + plan.hex + " failed");
    const RunReport report = parseReport(sim.out);
    if (!report.ok)
        return stopped("vantor-sim's report could not be read:\n" + sim.out);
    std::fwrite(sent.data(), 1, sent.size(), stdout);
    // Serial output without a final newline would otherwise run into the outcome line.
    if (!sent.empty() && sent.back() != '\n')
        std::fputc('\n', stdout);
    const std::string outcome = formatOutcome(report, *stop, plan.maxInstructions);
    // Both parts must hold: a breakpoint at another address does not count as main's return.
    // formatOutcome makes the same test, so change the two together.
    const bool returned = report.stop == "breakpoint" && report.pc == *stop;
    std::fputs(outcome.c_str(), returned ? stdout : stderr);
    return returned ? kExitOk : kExitNotFinished;
}

} // namespace

int main(int argc, char** argv)
{
    Plan plan;
    const std::string error = parsePlan(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), plan);
    // Help is checked before the error: for "--help --bogus" parsePlan sets help and then returns
    // an error, yet the usage text goes to standard output with status 0.
    if (plan.help) {
        std::fputs(std::string(kUsage).c_str(), stdout);
        return kExitOk;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "vantor-cc: %s\n%s", error.c_str(), std::string(kUsage).c_str());
        return kExitUsage;
    }
    const std::string bin = vantor::home::executableDir();
    const std::string lib = vantor::home::dataDir();
    if (bin.empty() || lib.empty())
        return stopped("cannot find the run-time library: share/vantor beside the folder of vantor-cc");

    if (step(plan, compileCommand(plan, bin), false).status != 0)
        return stopped("compiling " + plan.source + " failed");
    if (plan.compileOnly)
        return kExitOk;
    if (step(plan, assembleCommand(plan, bin, lib), false).status != 0)
        return stopped("assembling " + plan.assembly + " failed");
    // Read only after the assembler has ended, so the chains are printed below its memory summary.
    std::fputs(callChains(readAll(plan.assembly)).c_str(), stdout);
    if (!plan.run)
        return kExitOk;
    return runHex(plan, bin);
}
