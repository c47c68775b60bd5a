// Assembling and running library driver programs.
#include "driver.h"

#include <cstdio>
#include <filesystem>

#include "process.h"

namespace vantortest {

// Only the low byte is used, so callers can pass a wider value: 0xFFF9 gives 0F9H. The leading 0
// keeps the assembler from reading a number such as F9H as a symbol.
std::string hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0%02XH", value & 0xFF);
    return text;
}

std::string hex4(unsigned value)
{
    // The longest text, such as 0FFFFH, takes six characters and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "0%04XH", value & 0xFFFF);
    return text;
}

// `body` must define the label DONE. On failure `ok` stays false and `detail` names the step;
// `sim` is filled only once the simulator has run.
DriverRun runDriver(const std::string& body, const std::string& library, const std::vector<MemoryRange>& dumps,
                    std::uint64_t maxInstructions)
{
    const Toolchain tools = defaultToolchain();
    DriverRun run;
    ScratchDir dir;
    const std::string text = body + "\t$INCLUDE(" + library + ")\n\tEND\n";
    dir.write("drv.a51", text);
    for (const auto& entry : std::filesystem::directory_iterator(tools.libDir)) {
        if (entry.path().extension() == ".a51")
            dir.write(entry.path().filename().string(), readFile(entry.path().string()));
    }
    const AsmResult assembled = assemble(tools, dir.path(), "drv.a51");
    if (!assembled.ok) {
        run.detail = "assemble failed:\n" + assembled.messages + "\n--- driver ---\n" + text;
        return run;
    }
    // The address of DONE shifts with the length of the driver, so it is read from the listing.
    const std::optional<std::uint16_t> done = listingSymbol(assembled.listing, "DONE");
    if (!done) {
        run.detail = "no label DONE in the listing";
        return run;
    }
    SimOptions options;
    options.stops = {*done};
    options.maxInstructions = maxInstructions;
    options.dumps = dumps;
    run.sim = simulate(tools, assembled.hexPath, options);
    // A run stopped by anything but the breakpoint at DONE, such as the instruction limit, may
    // have left its results incomplete.
    if (!run.sim.ok || run.sim.stop != "breakpoint") {
        run.detail = "run failed: " + run.sim.error + "\n" + run.sim.report + "--- driver ---\n" + text;
        return run;
    }
    run.ok = true;
    return run;
}

} // namespace vantortest
