// The command line of vantor-sim:
//   vantor-sim [--stop ADDR]... [--max N] [--seed N] [--zero]
//              [--iram-size 128|256] [--irq VECTOR@COUNT]...
//              [--dump SPACE:LO-HI]... [--serial-in FILE|-]
//              [--serial-out FILE|-] FILE.hex
// ADDR, VECTOR, LO and HI are hexadecimal (at most four digits, no prefix
// or suffix); N and COUNT are decimal.
#include "sim.h"

#include <charconv>

namespace vantor::sim {

namespace {

// Succeeds only when the whole text is one number that fits 64 bits. A sign, space or prefix makes
// it fail, and so does an overflow. After a false return the value may still have been
// overwritten: "12x" stores 12 before it is rejected, so callers must drop it.
bool parseNumber(std::string_view text, int base, std::uint64_t& value)
{
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops at the first character that is no digit of the base and reports no error
    // for it, so the end pointer has to be compared as well.
    return error == std::errc() && end == text.data() + text.size();
}

bool parseDecimal(std::string_view text, std::uint64_t& value)
{
    return parseNumber(text, 10, value);
}

// Hexadecimal of one to four digits.
bool parseAddress(std::string_view text, std::uint16_t& value)
{
    std::uint64_t v = 0;
    // The length limit keeps v at FFFF or below, so the cast loses nothing. "0x12" fails because
    // parsing stops at the x.
    if (text.size() > 4 || !parseNumber(text, 16, v))
        return false;
    value = static_cast<std::uint16_t>(v);
    return true;
}

// Returns an empty string on success, else the message for the user; options change only once
// every check has passed.
std::string parseIrq(std::string_view text, Options& options)
{
    std::size_t at = text.find('@');
    std::uint16_t vector = 0;
    std::uint64_t count = 0;
    // The npos test must come first, as the substr calls rely on a real position. "0003@100" gives
    // vector 3 and count 100.
    bool ok = at != std::string_view::npos && parseAddress(text.substr(0, at), vector)
              && parseDecimal(text.substr(at + 1), count);
    if (!ok)
        return "--irq needs VECTOR@COUNT, for example 0003@100";
    if (!isVector(vector))
        return "--irq vector must be 0003, 000B, 0013, 001B, 0023 or 002B";
    options.irqs.push_back({count, vector});
    return "";
}

// Follows the same convention as parseIrq. The internal RAM limit is left to parseOptions, since
// --iram-size may still follow.
std::string parseDump(std::string_view text, Options& options)
{
    constexpr std::string_view kForm = "--dump needs SPACE:LO-HI with SPACE iram, xram or code";
    std::size_t colon = text.find(':');
    std::size_t dash = text.find('-');
    // With the dash after the colon, the length of LO below cannot wrap around. In "iram:20-2F"
    // the colon is at 4 and the dash at 7, leaving two characters, "20".
    if (colon == std::string_view::npos || dash == std::string_view::npos || dash < colon)
        return std::string(kForm);
    std::string_view space = text.substr(0, colon);
    Dump dump{};
    if (space == "iram") {
        dump.space = Space::Iram;
    } else if (space == "xram") {
        dump.space = Space::Xram;
    } else if (space == "code") {
        dump.space = Space::Code;
    } else {
        return std::string(kForm);
    }
    if (!parseAddress(text.substr(colon + 1, dash - colon - 1), dump.lo)
        || !parseAddress(text.substr(dash + 1), dump.hi))
        return std::string(kForm);
    // Equal bounds are allowed and dump one byte.
    if (dump.lo > dump.hi)
        return "--dump range " + std::string(text) + " ends before it starts";
    options.dumps.push_back(dump);
    return "";
}

} // namespace

// Stops at the first bad argument and returns its message, leaving in options what was stored
// before it. --stop, --irq and --dump accumulate; for the other options that take a value the last
// one wins.
std::string parseOptions(std::span<const std::string_view> args, Options& options)
{
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // An option must be listed here to consume the next argument, which is taken whatever it
        // looks like, so "-" can be a value.
        bool takesValue = arg == "--stop" || arg == "--max" || arg == "--seed" || arg == "--iram-size" || arg == "--irq"
                          || arg == "--dump" || arg == "--serial-in" || arg == "--serial-out";
        if (takesValue && i + 1 == args.size())
            return std::string(arg) + " needs a value";
        std::string_view value = takesValue ? args[++i] : std::string_view();
        std::string error;
        if (arg == "--stop") {
            std::uint16_t addr = 0;
            if (!parseAddress(value, addr))
                return "--stop needs a hexadecimal address, for example 0123";
            options.stops.push_back(addr);
        } else if (arg == "--max") {
            if (!parseDecimal(value, options.maxInstructions))
                return "--max needs a decimal count";
        } else if (arg == "--seed") {
            if (!parseDecimal(value, options.seed))
                return "--seed needs a decimal number";
        } else if (arg == "--iram-size") {
            if (value == "128") {
                options.iramSize = 128;
            } else if (value == "256") {
                options.iramSize = 256;
            } else {
                return "--iram-size must be 128 or 256";
            }
        } else if (arg == "--irq") {
            error = parseIrq(value, options);
        } else if (arg == "--dump") {
            error = parseDump(value, options);
        } else if (arg == "--serial-in") {
            if (value.empty())
                return "--serial-in needs a file name, or - for standard input";
            options.serialIn = std::string(value);
        } else if (arg == "--serial-out") {
            if (value.empty())
                return "--serial-out needs a file name, or - for standard output";
            // Standard output is stored as an empty name, which main tests for. serialIn keeps its
            // "-", because there an empty name means no input.
            options.serialOut = value == "-" ? std::string() : std::string(value);
        } else if (arg == "--zero") {
            options.zero = true;
        } else if (arg.starts_with("-")) {
            return "unknown option " + std::string(arg);
        } else if (haveFile) {
            return "more than one file given";
        } else {
            options.file = std::string(arg);
            haveFile = true;
        }
        // Only parseIrq and parseDump report through this variable; the other branches return
        // directly.
        if (!error.empty())
            return error;
    }
    if (!haveFile)
        return "no file given";
    // Checked after the loop so that the order of --dump and --iram-size doesn't matter. Testing
    // hi is enough, as parseDump ensures lo is not above it: with 128 bytes, 7F passes and 80
    // fails.
    for (const Dump& dump : options.dumps) {
        if (dump.space == Space::Iram && dump.hi >= options.iramSize)
            return "--dump iram range goes beyond internal RAM of " + std::to_string(options.iramSize) + " bytes";
    }
    return "";
}

} // namespace vantor::sim
