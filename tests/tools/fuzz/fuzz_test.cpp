// The fuzzer: the judge of a run, the edits, and a short fixed campaign
// against each program of this build (the sanitizer tree's programs when
// the tests run there).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "corpus.h"
#include "fuzz.h"
#include "process.h"

namespace {

using fuzz::Fault;
using fuzz::Target;

// A stand-in for vantor: a shell script that ends the way a row says.
TEST(FuzzJudge, EachEndOfARunHasItsName)
{
    const struct {
        const char* script;
        Fault fault;
    } rows[] = {
        {"echo 'in.c(1): ERROR( 7) *** syntax error'; exit 1", Fault::None},
        {"exit 0", Fault::None},
        {"exit 3", Fault::Silent},
        {"echo 'VANTOR 8051 C Compiler Version 1.30 (Alpha)'; exit 1", Fault::Silent},
        {"kill -SEGV $$", Fault::Crash},
        {"sleep 30", Fault::Hang},
        {"echo 'in.c:3:5: runtime error: signed integer overflow' >&2; exit 1", Fault::Sanitizer},
        {"echo '==1==ERROR: AddressSanitizer: heap-buffer-overflow' >&2; exit 1", Fault::Sanitizer},
    };
    for (const auto& row : rows) {
        vantortest::ScratchDir bin;
        const std::string path = bin.write("vantor", std::string("#!/bin/sh\n") + row.script + "\n");
        ::chmod(path.c_str(), 0755);
        const fuzz::Judged j = fuzz::runInput(Target::Vantor, bin.path(), "int x;\n", 1);
        EXPECT_EQ(j.fault, row.fault) << row.script << " -> " << fuzz::faultName(j.fault) << " (status " << j.status << ")";
    }
}

TEST(FuzzEdits, TheSameArgumentsGiveTheSameInput)
{
    const std::vector<std::string> seeds = {"int a;\nvoid main() { a = 1; }\n", "char b[4];\n"};
    for (std::uint64_t r = 1; r <= 50; ++r) {
        const std::string once = fuzz::mutate(Target::Vantor, seeds[0], seeds, r);
        EXPECT_EQ(once, fuzz::mutate(Target::Vantor, seeds[0], seeds, r));
        EXPECT_LE(once.size(), 256u * 1024u);
    }
    EXPECT_NE(fuzz::mutate(Target::Vantor, seeds[0], seeds, 1), fuzz::mutate(Target::Vantor, seeds[0], seeds, 2));
}

// The fixed corpus: every seed file as it is, and every input the fuzzer
// once found a fault with (corpus/, kept when the fault was fixed; the
// generator's programs are the differential tester's to run): no
// crash, no hang, no sanitizer report and no failure without a message.
// The C seeds that use code generation not built yet are left out: the
// places that are not built give up their operands in ways the finished
// code will not, and the check after each function stops the debug build
// there.
TEST(FuzzCampaign, FixedCorpusRunsClean)
{
    for (Target t : {Target::Vantor, Target::As, Target::Sim}) {
        fuzz::Campaign c;
        c.target = t;
        c.binDir = VANTOR_BIN_DIR;
        for (const std::string& seed : fuzz::defaultSeeds(t, VANTOR_SOURCE_DIR, false))
            if (t != Target::Vantor ||
                fuzz::runInput(t, c.binDir, seed, 30).output.find("is not built yet") == std::string::npos)
                c.seeds.push_back(seed);
        ASSERT_FALSE(c.seeds.empty()) << fuzz::targetName(t);
        c.count = c.seeds.size();
        c.timeoutSeconds = 30;
        c.jobs = 2;
        const fuzz::Tally tally = fuzz::runCampaign(c);
        EXPECT_EQ(tally.inputs, c.count);
        for (std::size_t i = 0; i < tally.faultInputs.size(); ++i)
            ADD_FAILURE() << fuzz::targetName(t) << ": " << fuzz::faultName(tally.faultRuns[i].fault) << " (status "
                          << tally.faultRuns[i].status << ")\n--- output ---\n" << tally.faultRuns[i].output
                          << "\n--- input (first 20000 bytes) ---\n" << tally.faultInputs[i].substr(0, 20000);
    }
}

} // namespace
