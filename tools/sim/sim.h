// vantor-sim: an instruction-accurate 8051/8052 simulator.
//
// The record is `Cpu`: code memory (64 KB), internal RAM (128 or 256
// bytes), the special function registers (80H to 0FFH, direct addressing
// only), external RAM (64 KB), the program counter and the instruction and
// machine-cycle counts.  Internal RAM at 80H and above is reached only
// indirectly (@R0, @R1, the stack); a direct address of 80H or above always
// means an SFR.
//
// Operations: reset the part, load code (bytes or an Intel HEX file), mark
// stop addresses, schedule interrupt requests by instruction count, run,
// and format the final state; plus the command line of the program.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::sim {

inline constexpr std::size_t kCodeSize = 0x10000;
inline constexpr std::size_t kXramSize = 0x10000;
inline constexpr std::uint64_t kDefaultMaxInstructions = 10'000'000;

// Addresses of the special function registers the simulator gives meaning
// to; every other address from 80H to 0FFH is a plain byte.
namespace sfr {
inline constexpr std::uint8_t P0 = 0x80;
inline constexpr std::uint8_t SP = 0x81;
inline constexpr std::uint8_t DPL = 0x82;
inline constexpr std::uint8_t DPH = 0x83;
inline constexpr std::uint8_t PCON = 0x87;
inline constexpr std::uint8_t TCON = 0x88; // TF1 TR1 TF0 TR0 IE1 IT1 IE0 IT0
inline constexpr std::uint8_t TMOD = 0x89; // GATE C/T M1 M0, timer 1 high
inline constexpr std::uint8_t TL0 = 0x8A;
inline constexpr std::uint8_t TL1 = 0x8B;
inline constexpr std::uint8_t TH0 = 0x8C;
inline constexpr std::uint8_t TH1 = 0x8D;
inline constexpr std::uint8_t P1 = 0x90;
inline constexpr std::uint8_t SCON = 0x98; // ... TI (bit 1) RI (bit 0)
inline constexpr std::uint8_t SBUF = 0x99;
inline constexpr std::uint8_t P2 = 0xA0;
inline constexpr std::uint8_t IE = 0xA8; // EA - ET2 ES ET1 EX1 ET0 EX0
inline constexpr std::uint8_t P3 = 0xB0;
inline constexpr std::uint8_t IP = 0xB8;    // - - PT2 PS PT1 PX1 PT0 PX0
inline constexpr std::uint8_t T2CON = 0xC8; // TF2 (bit 7) EXF2 (bit 6) ...
inline constexpr std::uint8_t PSW = 0xD0;
inline constexpr std::uint8_t ACC = 0xE0;
inline constexpr std::uint8_t B = 0xF0;
} // namespace sfr

// Bits of PSW.
namespace psw {
inline constexpr std::uint8_t CY = 0x80;  // carry
inline constexpr std::uint8_t AC = 0x40;  // auxiliary carry (out of bit 3)
inline constexpr std::uint8_t F0 = 0x20;  // user flag
inline constexpr std::uint8_t RS1 = 0x10; // register bank select, high
inline constexpr std::uint8_t RS0 = 0x08; // register bank select, low
inline constexpr std::uint8_t OV = 0x04;  // overflow
inline constexpr std::uint8_t P = 0x01;   // parity of ACC, odd number of ones
} // namespace psw

// The six interrupt vectors, in the order the part polls them.
inline constexpr std::array<std::uint16_t, 6> kVectors = {
    0x0003, // external 0 (IE0)
    0x000B, // timer 0 (TF0)
    0x0013, // external 1 (IE1)
    0x001B, // timer 1 (TF1)
    0x0023, // serial port (RI or TI)
    0x002B, // timer 2 (TF2 or EXF2)
};

// Per-address marks of code memory.
inline constexpr std::uint8_t kMarkStop = 0x01;     // stop before executing here
inline constexpr std::uint8_t kMarkUnloaded = 0x02; // no byte was loaded here

enum class Stop {
    Breakpoint, // the program counter reached a stop address
    Limit,      // the instruction limit was reached
    Error,      // an instruction could not run; see `Cpu::fault`
};

enum class Fault : std::uint8_t {
    None,
    UndefinedOpcode, // opcode A5H
    UnloadedCode,    // execution reached an address no byte was loaded at
    IndirectRange,   // indirect access above the internal RAM of an 8051
};

// An interrupt request raised when the instruction count reaches `count`.
struct Injection {
    std::uint64_t count;
    std::uint16_t vector;
};

// The serial port's state besides SCON and SBUF.  SBUF is two registers:
// a write hands a byte to the transmitter, a read gives the receive
// buffer, which is what sfrs[SBUF] holds.  A frame's time is counted in
// ticks: in modes 0 and 2 a machine cycle is 3 ticks (a tick is four
// oscillator periods); in modes 1 and 3 a tick is one overflow of timer 1.
struct Serial {
    std::uint32_t txLeft = 0; // ticks until the frame in flight is sent; 0: idle
    std::uint8_t txByte = 0;
    std::uint32_t rxLeft = 0; // ticks until the frame arriving is in; 0: idle
    std::uint8_t rxByte = 0;
    std::vector<std::uint8_t> input; // bytes still to come in on RXD, first
    std::size_t inputNext = 0;
    std::FILE* source = nullptr; // then these, read one at a time when needed
    bool moreInput = false;      // input or source may still give a byte
    std::string output;          // bytes sent, when `sink` is null
    std::FILE* sink = nullptr;   // else each byte sent is written here
    bool active = false;         // see updateSerial
};

// In-service levels of the interrupt system.
inline constexpr std::uint8_t kServiceLow = 0x01;
inline constexpr std::uint8_t kServiceHigh = 0x02;

struct Cpu;
// A write to SBUF: the byte goes out in a frame of the mode SCON sets.
void startTransmit(Cpu& cpu, std::uint8_t byte);
void updateSerial(Cpu& cpu);

struct Cpu {
    std::array<std::uint8_t, kCodeSize> code{};
    std::array<std::uint8_t, kCodeSize> marks{}; // kMark* bits per address
    std::array<std::uint8_t, kXramSize> xram{};
    std::array<std::uint8_t, 256> iram{};
    std::array<std::uint8_t, 128> sfrs{}; // SFR at address 80H + index
    unsigned iramSize = 256;              // 128 for an 8051
    std::uint16_t pc = 0;
    std::uint64_t instructions = 0;
    std::uint64_t cycles = 0;   // machine cycles
    std::uint8_t inService = 0; // kService* bits
    bool irqBlocked = false;    // the last instruction was RETI or wrote IE/IP
    Fault fault = Fault::None;
    std::uint8_t faultOperand = 0;     // the address of IndirectRange
    std::vector<Injection> injections; // sorted by count
    std::size_t nextInjection = 0;
    Serial serial;

    std::uint8_t& sfr(std::uint8_t addr) { return sfrs[addr - 0x80u]; }
    std::uint8_t sfr(std::uint8_t addr) const { return sfrs[addr - 0x80u]; }
    std::uint8_t& acc() { return sfrs[sfr::ACC - 0x80u]; }
    std::uint8_t& pswByte() { return sfrs[sfr::PSW - 0x80u]; }
    // R0 to R7 of the bank that RS1 and RS0 select.
    std::uint8_t& reg(unsigned n) { return iram[(sfrs[sfr::PSW - 0x80u] & (psw::RS1 | psw::RS0)) | n]; }
    std::uint16_t dptr() const { return static_cast<std::uint16_t>(sfr(sfr::DPH) << 8 | sfr(sfr::DPL)); }
    void setDptr(std::uint16_t v)
    {
        sfr(sfr::DPH) = static_cast<std::uint8_t>(v >> 8);
        sfr(sfr::DPL) = static_cast<std::uint8_t>(v);
    }

    // Direct addresses below 80H are internal RAM, the rest are SFRs.
    std::uint8_t readDirect(std::uint8_t addr) const { return addr < 0x80 ? iram[addr] : sfrs[addr - 0x80u]; }
    void writeDirect(std::uint8_t addr, std::uint8_t v)
    {
        if (addr < 0x80) {
            iram[addr] = v;
            return;
        }
        if (addr == sfr::SBUF) {
            startTransmit(*this, v);
            return;
        }
        sfrs[addr - 0x80u] = v;
        // A write to IE or IP lets one more instruction run before any
        // interrupt is taken.
        if (addr == sfr::IE || addr == sfr::IP)
            irqBlocked = true;
        if (addr == sfr::SCON)
            updateSerial(*this);
    }
    // Indirect addresses reach all of internal RAM and never the SFRs.
    std::uint8_t readIndirect(std::uint8_t addr)
    {
        if (addr >= iramSize)
            return indirectFault(addr);
        return iram[addr];
    }
    void writeIndirect(std::uint8_t addr, std::uint8_t v)
    {
        if (addr >= iramSize) {
            indirectFault(addr);
            return;
        }
        iram[addr] = v;
    }
    std::uint8_t indirectFault(std::uint8_t addr)
    {
        fault = Fault::IndirectRange;
        faultOperand = addr;
        return 0;
    }
    // Bit addresses 00H to 7FH are the bits of RAM bytes 20H to 2FH; 80H to
    // 0FFH are the bits of the SFRs whose address ends in 0 or 8.
    bool readBit(std::uint8_t bit) const
    {
        std::uint8_t byte = bit < 0x80 ? iram[0x20 + (bit >> 3)] : sfrs[(bit & 0xF8) - 0x80u];
        return (byte >> (bit & 7)) & 1;
    }
    void writeBit(std::uint8_t bit, bool v)
    {
        std::uint8_t mask = static_cast<std::uint8_t>(1u << (bit & 7));
        std::uint8_t addr =
            bit < 0x80 ? static_cast<std::uint8_t>(0x20 + (bit >> 3)) : static_cast<std::uint8_t>(bit & 0xF8);
        std::uint8_t byte = readDirect(addr);
        writeDirect(addr, v ? byte | mask : byte & ~mask);
    }
    void push(std::uint8_t v)
    {
        std::uint8_t sp = ++sfr(sfr::SP);
        writeIndirect(sp, v);
    }
    std::uint8_t pop()
    {
        std::uint8_t v = readIndirect(sfr(sfr::SP));
        --sfr(sfr::SP);
        return v;
    }
    // A code byte as MOVC and dumps see it: unloaded bytes read as 0FFH, as
    // erased memory does.
    std::uint8_t codeByte(std::uint16_t addr) const { return (marks[addr] & kMarkUnloaded) ? 0xFF : code[addr]; }
};

// Power-on state: internal and external RAM hold pseudo-random bytes from
// `seed` (zeros when `zero`), SFRs their reset values (SP 07H, P0 to P3
// 0FFH, the rest 0), the program counter 0, no code loaded, no stops.
void resetCpu(Cpu& cpu, unsigned iramSize, bool zero, std::uint64_t seed);

// Stores bytes into code memory from `addr` on (wrapping at 64 KB).
void loadCode(Cpu& cpu, std::uint16_t addr, std::span<const std::uint8_t> bytes);

// Loads an Intel HEX text into code memory; returns an error text, or an
// empty string when the text was loaded.
std::string loadIntelHex(Cpu& cpu, std::string_view text);
// Largest HEX file read: every 64 KB image fits many times over.
inline constexpr long long kMaxHexFileSize = 16LL << 20;
// Reads a regular file of at most kMaxHexFileSize bytes; the message when
// it cannot be loaded, else empty.
std::string loadIntelHexFile(Cpu& cpu, const std::string& path);

void setStop(Cpu& cpu, std::uint16_t addr);

// True when `vector` is one of kVectors.
bool isVector(std::uint16_t vector);
// Sets the request flag behind `vector`: IE0, TF0, IE1, TF1, RI or TF2.
void raiseRequest(Cpu& cpu, std::uint16_t vector);
// Raises the request of `vector` once `count` instructions have run.
void scheduleInterrupt(Cpu& cpu, std::uint16_t vector, std::uint64_t count);

// Runs until a stop address is reached (before it executes), `maxInstructions`
// instructions have run in total, or an instruction faults.  On a fault the
// program counter is left at the faulting instruction.
Stop runCpu(Cpu& cpu, std::uint64_t maxInstructions);

// Counts `cycles` machine cycles on timers 0 and 1 (modes 0 to 3) and
// raises TF0 and TF1 on overflow; the serial port's frames move on with
// them.
void advanceTimers(Cpu& cpu, unsigned cycles);

// Sets Serial::active: true while the serial port has a frame in flight
// or its receiver waits, enabled with RI clear, for input that may come.
// Then every instruction's cycles must reach it.  Called whenever one of
// those conditions may have changed (SCON and SBUF writes, new input).
void updateSerial(Cpu& cpu);
// Moves the serial port's frames on by `cycles` machine cycles, during
// which timer 1 overflowed `overflows` times: a frame sent is written out
// and sets TI, a frame received fills SBUF and sets RI, and a receiver
// that is enabled with RI clear starts on the next input byte.
void advanceSerial(Cpu& cpu, unsigned cycles, unsigned overflows);
// Gives the receiver its bytes (after any given before) and, when they
// are used up, those of `source` (may be null).
void feedSerial(Cpu& cpu, std::span<const std::uint8_t> bytes, std::FILE* source = nullptr);
// Takes the most urgent enabled request if the priority state allows:
// pushes the program counter, jumps to the vector and spends two cycles.
void pollInterrupts(Cpu& cpu);

// The text printed after "reason=" for a fault.
std::string faultText(const Cpu& cpu);

// Machine cycles of each opcode (1, 2 or 4).
extern const std::array<std::uint8_t, 256> kCycles;

// ---- The command line ----

enum class Space { Iram, Xram, Code };

struct Dump {
    Space space;
    std::uint16_t lo;
    std::uint16_t hi;
};

struct Options {
    std::vector<std::uint16_t> stops;
    std::uint64_t maxInstructions = kDefaultMaxInstructions;
    std::uint64_t seed = 0;
    bool zero = false;
    unsigned iramSize = 256;
    std::vector<Injection> irqs;
    std::vector<Dump> dumps;
    std::string serialIn;  // the receiver's input: a file, "-" for standard input, empty for none
    std::string serialOut; // where bytes sent go: a file, or empty (or "-") for standard output
    std::string file;
};

inline constexpr std::string_view kUsage = "usage: vantor-sim [--stop ADDR]... [--max N] [--seed N] [--zero] "
                                           "[--iram-size 128|256] [--irq VECTOR@COUNT]... [--dump SPACE:LO-HI]... "
                                           "[--serial-in FILE|-] [--serial-out FILE|-] FILE.hex";

// Parses the arguments after the program name; returns an error text, or
// an empty string when `options` is complete.
std::string parseOptions(std::span<const std::string_view> args, Options& options);

// The lines printed when the run ends, each ending in a newline.
std::string formatReport(const Cpu& cpu, Stop stop, std::span<const Dump> dumps);

} // namespace vantor::sim
