// The serial port (UART) of the 8051.
//
// Modes, from SM0 and SM1 in SCON:
//   0  shift register, 8 bits at 1/12 of the oscillator (one bit a cycle)
//   1  10-bit frames (start, 8 data, stop) at timer 1's overflow rate / 32
//   2  11-bit frames (start, 8 data, TB8, stop) at 1/64 of the oscillator
//   3  11-bit frames at timer 1's overflow rate / 32
// PCON's SMOD (bit 7) doubles the rate of modes 1 to 3.  A frame's time is
// taken from the mode and SMOD when it starts.
//
// TI is set once a byte's whole frame has gone out, and the byte is then
// written to the output; a program waits for TI before it writes the next
// byte (a write while a frame is in flight starts that frame over with the
// new byte, and the old one is never sent).  The receiver takes a byte
// only while REN is set and RI is clear: input waits on the line for a
// program that has not read the last byte, so none is lost.  A received
// byte lands in SBUF with RI set and, in modes 1 to 3, RB8 set (the stop
// bit, or a ninth data bit of 1).
#include "sim.h"

namespace vantor::sim {

namespace {

constexpr std::uint8_t kTI = 0x02;
constexpr std::uint8_t kRI = 0x01;
constexpr std::uint8_t kRB8 = 0x04;
constexpr std::uint8_t kSMOD = 0x80;

unsigned serialMode(const Cpu& cpu)
{
    return (cpu.sfr(sfr::SCON) >> 6) & 3u;
}

// Ticks of one frame in the current mode.
std::uint32_t frameTicks(const Cpu& cpu)
{
    const unsigned mode = serialMode(cpu);
    const bool smod = (cpu.sfr(sfr::PCON) & kSMOD) != 0;
    switch (mode) {
    case 0: return 8 * 3;
    case 1: return 10 * (smod ? 16u : 32u);
    case 2: return 11 * (smod ? 8u : 16u);
    default: return 11 * (smod ? 16u : 32u);
    }
}

// The next byte waiting on the line, or -1 when there is none (for good).
int nextInput(Serial& serial)
{
    if (serial.inputNext < serial.input.size())
        return serial.input[serial.inputNext++];
    if (serial.source != nullptr) {
        const int byte = std::fgetc(serial.source);
        if (byte != EOF)
            return byte;
        serial.source = nullptr;
    }
    serial.moreInput = false;
    return -1;
}

// Counts `ticks` off a frame's time; true when it ends now.
bool frameEnds(std::uint32_t& left, std::uint32_t ticks)
{
    if (left == 0)
        return false;
    if (ticks < left) {
        left -= ticks;
        return false;
    }
    left = 0;
    return true;
}

} // namespace

void updateSerial(Cpu& cpu)
{
    const Serial& serial = cpu.serial;
    cpu.serial.active =
        (serial.txLeft | serial.rxLeft) != 0 || ((cpu.sfr(sfr::SCON) & 0x11) == 0x10 && serial.moreInput);
}

void startTransmit(Cpu& cpu, std::uint8_t byte)
{
    cpu.serial.txByte = byte;
    cpu.serial.txLeft = frameTicks(cpu);
    cpu.serial.active = true;
}

void advanceSerial(Cpu& cpu, unsigned cycles, unsigned overflows)
{
    Serial& serial = cpu.serial;
    const unsigned mode = serialMode(cpu);
    const std::uint32_t ticks = (mode == 0 || mode == 2) ? 3 * cycles : overflows;
    std::uint8_t& scon = cpu.sfr(sfr::SCON);
    if (frameEnds(serial.txLeft, ticks)) {
        if (serial.sink != nullptr) {
            std::fputc(serial.txByte, serial.sink);
        } else {
            serial.output.push_back(static_cast<char>(serial.txByte));
        }
        scon |= kTI;
    }
    if (frameEnds(serial.rxLeft, ticks) && !(scon & kRI)) {
        cpu.sfr(sfr::SBUF) = serial.rxByte;
        if (mode != 0)
            scon |= kRB8;
        scon |= kRI;
    }
    if (serial.rxLeft == 0 && (scon & 0x11) == 0x10 && serial.moreInput) {
        const int byte = nextInput(serial);
        if (byte >= 0) {
            serial.rxByte = static_cast<std::uint8_t>(byte);
            serial.rxLeft = frameTicks(cpu);
        }
    }
    updateSerial(cpu);
}

void feedSerial(Cpu& cpu, std::span<const std::uint8_t> bytes, std::FILE* source)
{
    Serial& serial = cpu.serial;
    serial.input.insert(serial.input.end(), bytes.begin(), bytes.end());
    if (source != nullptr)
        serial.source = source;
    serial.moreInput = serial.inputNext < serial.input.size() || serial.source != nullptr;
    updateSerial(cpu);
}

} // namespace vantor::sim
