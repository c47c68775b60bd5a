/*
 * Supplies the option sets the run tests loop over, runs a C program under one of them, and turns
 * the resulting memory dumps into bytes that can be looked up by symbol name. A symbol's address
 * comes from the listing and its contents from the simulator's dumps, so both halves of a CRun are
 * needed. The order and start addresses of the dumps requested in runProgram are what bytesOf
 * relies on.
 */
#include "programs.h"

#include <algorithm>

namespace vantortest {

const std::vector<Scheme>& allSchemes()
{
    static const std::vector<Scheme> schemes = {
        {"small model", {}},
        {"small model, optimiser off", {"-b"}},
        {"large model", {"-mL"}},
        {"large model, optimiser off", {"-mL", "-b"}},
        {"stacked automatics", {"-a"}},
        {"stacked automatics, optimiser off", {"-a", "-b"}},
        {"large model, stacked automatics", {"-mL", "-a"}},
        {"large model, stacked automatics, optimiser off", {"-mL", "-a", "-b"}},
    };
    return schemes;
}

const std::vector<Scheme>& overlaySchemes()
{
    static const std::vector<Scheme> schemes = [] {
        std::vector<Scheme> out;
        for (const Scheme& s : allSchemes()) {
            // Options are compared as whole strings, so a scheme has to list -a as a separate
            // element to be left out here.
            if (std::find(s.options.begin(), s.options.end(), "-a") == s.options.end())
                out.push_back(s);
        }
        return out;
    }();
    return schemes;
}

bool cellsAreExternal(const Scheme& scheme)
{
    return std::find(scheme.options.begin(), scheme.options.end(), "-mL") != scheme.options.end();
}

CRun runProgram(const std::string& source, const Scheme& scheme, std::uint64_t maxInstructions)
{
    CProgram program;
    program.source = source;
    program.options = scheme.options;
    program.stopAt = StopAt::MainReturn;
    // bytesOf takes dump 0 as internal and dump 1 as external RAM, and uses addresses directly as
    // indexes, so both ranges must start at 0.
    program.dumps = {{Space::Iram, 0x00, 0xFF}, {Space::Xram, 0x0000, 0x03FF}};
    program.maxInstructions = maxInstructions;
    return runC(defaultToolchain(), program);
}

std::vector<std::uint8_t> bytesOf(const CRun& run, const std::string& symbol, int count, bool external)
{
    std::vector<std::uint8_t> out;
    const auto address = listingSymbol(run.listing, symbol);
    const std::size_t dump = external ? 1 : 0;
    // The failure is recorded without stopping the test; the empty result then also differs from
    // any non-empty expectation.
    if (!address.has_value() || run.sim.dumps.size() <= dump) {
        ADD_FAILURE() << "no " << symbol << " in the listing or no dump";
        return out;
    }
    const auto& bytes = run.sim.dumps[dump];
    for (int k = 0; k < count; ++k) {
        const std::size_t at = static_cast<std::size_t>(*address) + static_cast<std::size_t>(k);
        // Bytes beyond the dump read as 0, which keeps the result at count bytes.
        out.push_back(at < bytes.size() ? bytes[at] : 0);
    }
    return out;
}

std::vector<std::uint8_t> bytesOf(const CRun& run, const std::string& symbol, int count)
{
    // vantor-as lists "NAME   TYPE   VALUE" after "SYMBOL TABLE".
    const std::size_t table = run.listing.find("SYMBOL TABLE");
    bool external = false;
    if (table != std::string::npos) {
        // The leading newline and trailing space match the whole name, so looking for _s does not
        // stop at _sa.
        std::size_t at = run.listing.find("\n" + symbol + " ", table);
        if (at != std::string::npos) {
            const std::size_t end = run.listing.find('\n', at + 1);
            const std::string line = run.listing.substr(at + 1, end - at - 1);
            external = line.find(" XDATA ") != std::string::npos;
        }
    }
    return bytesOf(run, symbol, count, external);
}

} // namespace vantortest
