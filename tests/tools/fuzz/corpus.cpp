// The default seeds: files of the source tree by extension.
#include "corpus.h"

#include <algorithm>
#include <filesystem>

#include "gen.h"
#include "process.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// Collects the starting texts for a fuzzing target by reading whole files from fixed folders under
// the source tree. defaultSeeds picks the folders and extensions, and addFiles appends what it
// finds in sorted path order, since a directory is listed in no set order and the seeds are later
// picked by index.
void addFiles(std::vector<std::string>& out, const fs::path& folder, const std::vector<std::string>& extensions)
{
    // With an error code the iterator starts at its end for a folder that cannot be opened, so
    // that folder adds no seeds and throws nothing.
    std::error_code missing;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, missing))
        if (e.is_regular_file() &&
            std::find(extensions.begin(), extensions.end(), e.path().extension().string()) != extensions.end())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files)
        out.push_back(vantortest::readFile(f.string()));
}

} // namespace

std::vector<std::string> defaultSeeds(Target t, const std::string& top, bool generated)
{
    const fs::path root(top);
    std::vector<std::string> seeds;
    switch (t) {
    case Target::Vantor:
        addFiles(seeds, root / "examples", {".c"});
        addFiles(seeds, root / "tests/run/programs", {".c"});
        addFiles(seeds, root / "scripts/bench", {".c"});
        addFiles(seeds, root / "tests/tools/fuzz/corpus", {".c"});
        // Fixed generator seeds 1 to 3; without `generated` the loop never starts.
        for (std::uint64_t seed = 1; generated && seed <= 3; ++seed)
            seeds.push_back(vantor::difftest::generate(seed, vantor::difftest::Features::all()).vantorText());
        break;
    case Target::As:
        addFiles(seeds, root / "scripts/bench", {".a51"});
        addFiles(seeds, root / "lib", {".a51"});
        // Extensions are compared with case, so both spellings are listed.
        addFiles(seeds, root / "tests/tools/as/fixtures", {".A51", ".a51"});
        addFiles(seeds, root / "tests/tools/sim/fixtures", {".asm"});
        addFiles(seeds, root / "tests/tools/fuzz/corpus", {".a51"});
        break;
    case Target::Sim:
        addFiles(seeds, root / "tests/tools/sim/fixtures", {".hex"});
        addFiles(seeds, root / "tools/sim/bench", {".hex"});
        addFiles(seeds, root / "tests/tools/fuzz/corpus", {".hex"});
        break;
    }
    return seeds;
}

} // namespace fuzz
