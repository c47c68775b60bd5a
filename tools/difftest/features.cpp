// The names of the generator's feature switches.
#include "gen.h"

namespace vantor::difftest {

namespace {

// Indexed by a Feature's numeric value, so the order must be that of the enum; a name left out
// would shift those after it.
constexpr std::string_view kNames[kFeatureCount] = {
    "addsub", "mul", "divmod", "unary", "compare", "logic", "cond", "shift", "bitwise", "cast", "compound",
    "incdec", "if", "loops", "switch", "goto", "calls", "reentrant", "arrays", "structs", "pointers", "spaces",
};

} // namespace

std::string_view featureName(Feature f) { return kNames[static_cast<unsigned>(f)]; }

// Words apply left to right from an empty set, so "all,-goto" drops goto but "-goto,all" keeps it.
// `out` is written only on success.
bool parseFeatures(std::string_view text, Features& out, std::string& error)
{
    Features f;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view word = text.substr(0, comma);
        // Without the npos test, npos + 1 would wrap to 0 and the last word would be read forever.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        bool remove = false;
        if (!word.empty() && word.front() == '-') {
            remove = true;
            word.remove_prefix(1);
        }
        if (word == "all") {
            f.bits = remove ? 0 : Features::all().bits;
            continue;
        }
        if (word == "none") {
            f.bits = 0;
            continue;
        }
        bool found = false;
        for (unsigned i = 0; i < kFeatureCount; ++i)
            if (kNames[i] == word) {
                f.set(static_cast<Feature>(i), !remove);
                found = true;
            }
        // An empty word matches no name: "mul,,shift" fails with an empty `error`, while "mul,"
        // passes because the loop ends first.
        if (!found) {
            error = std::string(word);
            return false;
        }
    }
    out = f;
    return true;
}

// Names come in enum order, and parseFeatures reads the result back to the same set, "none"
// included.
std::string featureNames(Features f)
{
    std::string out;
    for (unsigned i = 0; i < kFeatureCount; ++i)
        if (f.has(static_cast<Feature>(i)))
            out += (out.empty() ? "" : ",") + std::string(kNames[i]);
    return out.empty() ? "none" : out;
}

} // namespace vantor::difftest
