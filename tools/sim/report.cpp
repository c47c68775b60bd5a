// The final report, one "name=value" line each: stop, reason (errors
// only), pc, a, b, psw, sp, dptr, r (R0 to R7 of the current bank),
// instructions, cycles, then one line per dump.  Numbers are upper-case
// hexadecimal except the two counts; internal RAM addresses have two
// digits, external RAM and code addresses four.
#include "sim.h"

#include <cstdio>

namespace vantor::sim {

namespace {

void appendHex(std::string& out, unsigned value, int digits)
{
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    out += text;
}

std::string_view stopName(Stop stop)
{
    switch (stop) {
    case Stop::Breakpoint: return "breakpoint";
    case Stop::Limit: return "limit";
    case Stop::Error: return "error";
    }
    return "";
}

void appendDump(std::string& out, const Cpu& cpu, const Dump& dump)
{
    int digits = dump.space == Space::Iram ? 2 : 4;
    out += dump.space == Space::Iram ? "iram[" : dump.space == Space::Xram ? "xram[" : "code[";
    appendHex(out, dump.lo, digits);
    out += '-';
    appendHex(out, dump.hi, digits);
    out += "]=";
    for (unsigned addr = dump.lo; addr <= dump.hi; ++addr) {
        if (addr != dump.lo)
            out += ' ';
        std::uint8_t byte = dump.space == Space::Iram   ? cpu.iram[addr]
                            : dump.space == Space::Xram ? cpu.xram[addr]
                                                        : cpu.codeByte(static_cast<std::uint16_t>(addr));
        appendHex(out, byte, 2);
    }
    out += '\n';
}

} // namespace

std::string formatReport(const Cpu& cpu, Stop stop, std::span<const Dump> dumps)
{
    std::string out = "stop=";
    out += stopName(stop);
    out += '\n';
    if (stop == Stop::Error)
        out += "reason=" + faultText(cpu) + '\n';
    auto line = [&](std::string_view name, unsigned value, int digits) {
        out += name;
        out += '=';
        appendHex(out, value, digits);
        out += '\n';
    };
    line("pc", cpu.pc, 4);
    line("a", cpu.sfr(sfr::ACC), 2);
    line("b", cpu.sfr(sfr::B), 2);
    line("psw", cpu.sfr(sfr::PSW), 2);
    line("sp", cpu.sfr(sfr::SP), 2);
    line("dptr", cpu.dptr(), 4);
    out += "r=";
    unsigned bank = cpu.sfr(sfr::PSW) & (psw::RS1 | psw::RS0);
    for (unsigned n = 0; n < 8; ++n) {
        if (n != 0)
            out += ' ';
        appendHex(out, cpu.iram[bank + n], 2);
    }
    out += '\n';
    out += "instructions=" + std::to_string(cpu.instructions) + '\n';
    out += "cycles=" + std::to_string(cpu.cycles) + '\n';
    for (const Dump& dump : dumps)
        appendDump(out, cpu, dump);
    return out;
}

} // namespace vantor::sim
