// Reset, code loading, timers and the interrupt system of the simulated
// part.  The instruction loop itself is in execute.cpp; it calls in here
// only when a timer runs or interrupts are enabled.
#include "sim.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace vantor::sim {

namespace {

// splitmix64: a small generator whose every seed, 0 included, gives a
// well-mixed stream, so RAM contents depend only on --seed.
struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

template <std::size_t N>
void fillRandom(std::array<std::uint8_t, N>& bytes, Random& random)
{
    for (std::size_t i = 0; i < N; i += 8) {
        std::uint64_t word = random.next();
        for (std::size_t k = 0; k < 8 && i + k < N; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
}

// Where the request flag behind each vector lives, in polling order.
struct RequestFlag {
    std::uint8_t sfr;
    std::uint8_t mask;      // flags that request this vector
    std::uint8_t raiseMask; // flag an injected request sets
    bool clearedOnEntry;    // hardware clears the flag when vectoring
};
constexpr std::array<RequestFlag, 6> kRequests = {{
    {sfr::TCON, 0x02, 0x02, true},   // IE0
    {sfr::TCON, 0x20, 0x20, true},   // TF0
    {sfr::TCON, 0x08, 0x08, true},   // IE1
    {sfr::TCON, 0x80, 0x80, true},   // TF1
    {sfr::SCON, 0x03, 0x01, false},  // RI or TI, cleared by the routine
    {sfr::T2CON, 0xC0, 0x80, false}, // TF2 or EXF2, cleared by the routine
}};

// `cycles` machine cycles of a 13-bit (mode 0), 16-bit (mode 1) or 8-bit
// auto-reload (mode 2) timer; returns the number of overflows.  In mode 0
// the low five bits of TL are a prescaler for TH; the upper three bits of
// TL keep their value.
unsigned countTimer(std::uint8_t& tl, std::uint8_t& th, unsigned mode, unsigned cycles)
{
    unsigned overflows = 0;
    switch (mode) {
    case 0: {
        unsigned v = (unsigned(th) << 5 | (tl & 0x1Fu)) + cycles;
        overflows = v >> 13;
        th = static_cast<std::uint8_t>(v >> 5);
        tl = static_cast<std::uint8_t>((tl & 0xE0) | (v & 0x1F));
        break;
    }
    case 1: {
        unsigned v = (unsigned(th) << 8 | tl) + cycles;
        overflows = v >> 16;
        th = static_cast<std::uint8_t>(v >> 8);
        tl = static_cast<std::uint8_t>(v);
        break;
    }
    case 2:
        for (unsigned i = 0; i < cycles; ++i) {
            if (++tl == 0) {
                tl = th;
                ++overflows;
            }
        }
        break;
    default: break;
    }
    return overflows;
}

// An 8-bit counter of timer 0 in mode 3 (TL0 or TH0).
bool countByte(std::uint8_t& t, unsigned cycles)
{
    unsigned v = t + cycles;
    t = static_cast<std::uint8_t>(v);
    return v > 0xFF;
}

} // namespace

void resetCpu(Cpu& cpu, unsigned iramSize, bool zero, std::uint64_t seed)
{
    cpu.iramSize = iramSize;
    if (zero) {
        cpu.iram.fill(0);
        cpu.xram.fill(0);
    } else {
        Random random{seed};
        fillRandom(cpu.iram, random);
        fillRandom(cpu.xram, random);
    }
    cpu.sfrs.fill(0);
    cpu.sfr(sfr::SP) = 0x07;
    for (std::uint8_t port : {sfr::P0, sfr::P1, sfr::P2, sfr::P3})
        cpu.sfr(port) = 0xFF;
    cpu.code.fill(0xFF);
    cpu.marks.fill(kMarkUnloaded);
    cpu.pc = 0;
    cpu.instructions = 0;
    cpu.cycles = 0;
    cpu.inService = 0;
    cpu.irqBlocked = false;
    cpu.fault = Fault::None;
    cpu.faultOperand = 0;
    cpu.injections.clear();
    cpu.nextInjection = 0;
    cpu.serial = Serial{};
}

void loadCode(Cpu& cpu, std::uint16_t addr, std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t byte : bytes) {
        cpu.code[addr] = byte;
        cpu.marks[addr] = static_cast<std::uint8_t>(cpu.marks[addr] & ~kMarkUnloaded);
        ++addr;
    }
}

void setStop(Cpu& cpu, std::uint16_t addr)
{
    cpu.marks[addr] |= kMarkStop;
}

bool isVector(std::uint16_t vector)
{
    return std::find(kVectors.begin(), kVectors.end(), vector) != kVectors.end();
}

void raiseRequest(Cpu& cpu, std::uint16_t vector)
{
    for (std::size_t i = 0; i < kVectors.size(); ++i) {
        if (kVectors[i] == vector)
            cpu.sfr(kRequests[i].sfr) |= kRequests[i].raiseMask;
    }
}

void scheduleInterrupt(Cpu& cpu, std::uint16_t vector, std::uint64_t count)
{
    Injection injection{count, vector};
    auto at =
        std::upper_bound(cpu.injections.begin() + static_cast<std::ptrdiff_t>(cpu.nextInjection), cpu.injections.end(),
                         injection, [](const Injection& a, const Injection& b) { return a.count < b.count; });
    cpu.injections.insert(at, injection);
}

// Timers count machine cycles (C/T = 0) while TRx is set and, with GATE
// set, the INTx pin (P3.2, P3.3) is high.  Counter mode (C/T = 1) counts
// edges on the T0 and T1 pins, which nothing drives here, so it stands
// still.  Timer 0 in mode 3 splits into TL0 (timer 0's controls, TF0) and
// TH0 (TR1, TF1); timer 1 then runs without TR1 and raises no flag, but
// its overflows still clock the serial port.  Timer 1 in mode 3 holds its
// count.
void advanceTimers(Cpu& cpu, unsigned cycles)
{
    std::uint8_t tmod = cpu.sfr(sfr::TMOD);
    std::uint8_t& tcon = cpu.sfr(sfr::TCON);
    std::uint8_t p3 = cpu.sfr(sfr::P3);
    unsigned mode0 = tmod & 0x03;
    unsigned mode1 = (tmod >> 4) & 0x03;
    bool gate0 = !(tmod & 0x08) || (p3 & 0x04);
    bool gate1 = !(tmod & 0x80) || (p3 & 0x08);
    bool timer0 = !(tmod & 0x04);
    bool timer1 = !(tmod & 0x40);

    bool run0 = (tcon & 0x10) && gate0 && timer0;
    unsigned overflows1 = 0;
    if (mode0 == 3) {
        if (run0 && countByte(cpu.sfr(sfr::TL0), cycles))
            tcon |= 0x20;
        if ((tcon & 0x40) && countByte(cpu.sfr(sfr::TH0), cycles))
            tcon |= 0x80;
        if (mode1 != 3 && gate1 && timer1)
            overflows1 = countTimer(cpu.sfr(sfr::TL1), cpu.sfr(sfr::TH1), mode1, cycles);
    } else {
        if (run0 && countTimer(cpu.sfr(sfr::TL0), cpu.sfr(sfr::TH0), mode0, cycles))
            tcon |= 0x20;
        bool run1 = (tcon & 0x40) && gate1 && timer1 && mode1 != 3;
        if (run1)
            overflows1 = countTimer(cpu.sfr(sfr::TL1), cpu.sfr(sfr::TH1), mode1, cycles);
        if (overflows1 != 0)
            tcon |= 0x80;
    }
    if (cpu.serial.active)
        advanceSerial(cpu, cycles, overflows1);
}

// A request is taken when EA, its enable bit and its flag are set, and no
// routine of the same or a higher level is in service.  High-priority
// requests (IP) win over low ones; within a level the polling order of
// kVectors decides.  The caller has checked EA and the one-instruction
// hold-off after RETI and writes to IE or IP.
void pollInterrupts(Cpu& cpu)
{
    unsigned requests = 0;
    for (std::size_t i = 0; i < kRequests.size(); ++i) {
        if (cpu.sfr(kRequests[i].sfr) & kRequests[i].mask)
            requests |= 1u << i;
    }
    requests &= cpu.sfr(sfr::IE) & 0x3Fu;
    if (requests == 0)
        return;
    unsigned high = requests & cpu.sfr(sfr::IP);
    std::uint8_t level;
    if (high != 0) {
        if (cpu.inService & kServiceHigh)
            return;
        requests = high;
        level = kServiceHigh;
    } else {
        if (cpu.inService != 0)
            return;
        level = kServiceLow;
    }
    unsigned source = static_cast<unsigned>(std::countr_zero(requests));
    cpu.push(static_cast<std::uint8_t>(cpu.pc));
    cpu.push(static_cast<std::uint8_t>(cpu.pc >> 8));
    if (cpu.fault != Fault::None)
        return;
    const RequestFlag& flag = kRequests[source];
    if (flag.clearedOnEntry)
        cpu.sfr(flag.sfr) &= static_cast<std::uint8_t>(~flag.mask);
    cpu.inService |= level;
    cpu.pc = kVectors[source];
    // The hardware call takes two machine cycles, during which timers run.
    cpu.cycles += 2;
    advanceTimers(cpu, 2);
}

std::string faultText(const Cpu& cpu)
{
    char text[64];
    switch (cpu.fault) {
    case Fault::UndefinedOpcode: return "undefined opcode A5";
    case Fault::UnloadedCode: std::snprintf(text, sizeof text, "no code loaded at %04X", unsigned(cpu.pc)); return text;
    case Fault::IndirectRange:
        std::snprintf(text, sizeof text, "indirect address %02X beyond internal RAM of %u bytes",
                      unsigned(cpu.faultOperand), cpu.iramSize);
        return text;
    case Fault::None: break;
    }
    return "";
}

} // namespace vantor::sim
