// vantor-sim-bench: measures the simulator core in instructions per
// second.  Runs an Intel HEX program (by default bench.hex beside this
// file, an endless loop of typical instructions) for N instructions
// (default 200,000,000) and prints the rate.
//   vantor-sim-bench [FILE.hex [N]]
#include "sim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    using namespace vantor::sim;
    std::string file = argc > 1 ? argv[1] : VANTOR_SIM_BENCH_HEX;
    std::uint64_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200'000'000ull;
    auto cpu = std::make_unique<Cpu>();
    resetCpu(*cpu, 256, false, 0);
    std::string error = loadIntelHexFile(*cpu, file);
    if (!error.empty()) {
        std::fprintf(stderr, "vantor-sim-bench: %s\n", error.c_str());
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    Stop stop = runCpu(*cpu, count);
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    if (stop != Stop::Limit) {
        std::fprintf(stderr, "vantor-sim-bench: program stopped early at %04X after %llu instructions\n",
                     unsigned(cpu->pc), static_cast<unsigned long long>(cpu->instructions));
        return 1;
    }
    double rate = static_cast<double>(cpu->instructions) / seconds.count();
    std::printf("instructions=%llu cycles=%llu seconds=%.3f\n", static_cast<unsigned long long>(cpu->instructions),
                static_cast<unsigned long long>(cpu->cycles), seconds.count());
    std::printf("instructions per second: %.1f million\n", rate / 1e6);
    return 0;
}
