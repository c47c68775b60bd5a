// vantor-sim: loads an Intel HEX file, runs it and prints the final state.
// What the program sends through the serial port goes to standard output
// as it is sent (or to the --serial-out file), before the final state; the
// receiver reads the --serial-in file, or standard input for "-", a byte at
// a time as the program takes them.  Exit status 0 when the program ran
// (whatever stopped it), 2 for bad arguments or a file that cannot be
// loaded, read or written.
#include "sim.h"

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    using namespace vantor::sim;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    Options options;
    std::string error = parseOptions(args, options);
    if (!error.empty()) {
        std::fprintf(stderr, "vantor-sim: %s\n%s\n", error.c_str(), std::string(kUsage).c_str());
        return 2;
    }
    auto cpu = std::make_unique<Cpu>();
    resetCpu(*cpu, options.iramSize, options.zero, options.seed);
    error = loadIntelHexFile(*cpu, options.file);
    if (!error.empty()) {
        std::fprintf(stderr, "vantor-sim: %s\n", error.c_str());
        return 2;
    }
    std::FILE* input = nullptr;
    if (options.serialIn == "-") {
        input = stdin;
    } else if (!options.serialIn.empty()) {
        input = std::fopen(options.serialIn.c_str(), "rb");
        if (input == nullptr) {
            std::fprintf(stderr, "vantor-sim: cannot read serial input '%s'\n", options.serialIn.c_str());
            return 2;
        }
    }
    std::FILE* output = stdout;
    if (!options.serialOut.empty()) {
        output = std::fopen(options.serialOut.c_str(), "wb");
        if (output == nullptr) {
            std::fprintf(stderr, "vantor-sim: cannot write serial output '%s'\n", options.serialOut.c_str());
            return 2;
        }
    }
    cpu->serial.sink = output;
    if (input != nullptr)
        feedSerial(*cpu, {}, input);
    for (std::uint16_t addr : options.stops)
        setStop(*cpu, addr);
    for (const Injection& irq : options.irqs)
        scheduleInterrupt(*cpu, irq.vector, irq.count);
    Stop stop = runCpu(*cpu, options.maxInstructions);
    if (output != stdout && std::fclose(output) != 0) {
        std::fprintf(stderr, "vantor-sim: writing serial output '%s' failed\n", options.serialOut.c_str());
        return 2;
    }
    std::string report = formatReport(*cpu, stop, options.dumps);
    std::fwrite(report.data(), 1, report.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vantor-sim: cannot write the report\n");
        return 2;
    }
    return 0;
}
