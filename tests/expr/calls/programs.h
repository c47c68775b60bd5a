// Whole C programs compiled, assembled and run in the simulator in every
// storage scheme: the small and the large model, automatics on a stack
// (-a), and each of them with the optimiser off (-b).  Internal RAM and
// the first 1K of external RAM are dumped, so that a test can read
// any variable or parameter cell by the name the listing gives it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run8051.h"

namespace vantortest {

struct Scheme {
    const char* what;
    std::vector<std::string> options;
};

// The schemes every program runs in.
const std::vector<Scheme>& allSchemes();
// Those that keep parameters and locals of non-reentrant functions in
// overlaid cells (no -a).
const std::vector<Scheme>& overlaySchemes();

// Compiles and runs `source` with the scheme's options; dumps 0 (internal
// RAM 00H-FFH) and 1 (external RAM 0000H-03FFH).
CRun runProgram(const std::string& source, const Scheme& scheme, std::uint64_t maxInstructions = 2'000'000);

// `count` bytes of the object the listing names `symbol`, from internal
// RAM, or from external RAM when `external` is set.
std::vector<std::uint8_t> bytesOf(const CRun& run, const std::string& symbol, int count, bool external);

// The same, the space read from the listing's symbol table (XDATA is
// external RAM, DATA and IDATA internal RAM).
std::vector<std::uint8_t> bytesOf(const CRun& run, const std::string& symbol, int count);

// True when the scheme keeps overlaid cells in external RAM (-mL).
bool cellsAreExternal(const Scheme& scheme);

} // namespace vantortest
