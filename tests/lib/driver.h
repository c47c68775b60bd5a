// Driver programs for the run-time library: an assembly text that ends by
// including libs.a51 or libx.a51, assembled beside copies of lib/*.a51 and
// run in vantor-sim until it reaches the label DONE.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run8051.h"

namespace vantortest {

struct DriverRun {
    bool ok = false;
    std::string detail;   // the failed step with its messages, and the driver
    SimResult sim;
};

// `body` is the driver without the library include and END; `library` is
// "libs.a51" or "libx.a51".
DriverRun runDriver(const std::string& body, const std::string& library, const std::vector<MemoryRange>& dumps,
                    std::uint64_t maxInstructions = 5'000'000);

std::string hex2(unsigned value);   // "0%02XH", as an operand
std::string hex4(unsigned value);   // "0%04XH"

} // namespace vantortest
