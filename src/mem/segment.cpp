// Following a segment's location counter through the text of a map, the
// way the assembler will, to learn which internal RAM the layout fills,
// and the place of the stack in the RAM left free.
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "mem/mem.h"

namespace vantor {

namespace {

constexpr int kIramSize = 256;
constexpr long kBitBytesStart = 0x20;   // bits 00H to 7FH are those of 20H to 2FH
constexpr long kBitCount = 0x80;

std::array<bool, kIramSize> iramUsed{};

// The operand after `directive` ("\tDS\t", "\tORG\t", ...) on a line, or
// null when the line has no such directive.
const char* operandOf(const char* line, const char* directive)
{
    const char* at = std::strstr(line, directive);
    return at != nullptr ? at + std::strlen(directive) : nullptr;
}

// A number as the maps write it: decimal, or hexadecimal with a trailing
// H ("00050H").  -1 when the text is no number.
long numberOf(const char* text)
{
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return -1;
    char* end = nullptr;
    const long decimal = std::strtol(text, &end, 10);
    if (*end != 'H' && *end != 'h' && !std::isxdigit(static_cast<unsigned char>(*end)))
        return decimal;
    return std::strtol(text, nullptr, 16);
}

// The word an ORG names (up to the end of the line or a blank).
std::string wordOf(const char* text)
{
    std::string word;
    while (*text != '\0' && *text != '\n' && *text != '\r' && *text != ' ' && *text != '\t' && *text != ';')
        word += *text++;
    return word;
}

} // namespace

long followSegment(std::FILE* file, long location, const std::function<void(long, long)>& reserve)
{
    std::rewind(file);
    std::map<std::string, long> names;
    char line[512];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == ';')
            continue;
        const char* ds = operandOf(line, "\tDS\t");
        if (ds == nullptr)
            ds = operandOf(line, "\tDBIT\t");
        if (ds != nullptr) {
            const long size = std::strtol(ds, nullptr, 10);
            if (size > 0) {
                reserve(location, size);
                location += size;
            }
            continue;
        }
        if (const char* equ = std::strstr(line, "\tEQU\t$"); equ != nullptr && equ != line) {
            names[std::string(line, static_cast<std::size_t>(equ - line))] = location;
            continue;
        }
        if (const char* org = operandOf(line, "\tORG\t"); org != nullptr) {
            const long number = numberOf(org);
            if (number >= 0) {
                location = number;
            } else if (auto found = names.find(wordOf(org)); found != names.end()) {
                location = found->second;
            }
        }
    }
    std::fseek(file, 0, SEEK_END);
    return location;
}

void resetIramUse()
{
    iramUsed.fill(false);
}

void markIramBytes(long address, long size)
{
    for (long a = address < 0 ? 0 : address; a < address + size && a < kIramSize; ++a)
        iramUsed[static_cast<std::size_t>(a)] = true;
}

void markIramBits(long bit, long count)
{
    for (long b = bit < 0 ? 0 : bit; b < bit + count && b < kBitCount; ++b)
        iramUsed[static_cast<std::size_t>(kBitBytesStart + b / 8)] = true;
}

// The stack grows upwards from SP + 1 until it meets a byte in use: it
// gets the longest run of free bytes at or above `lowest`, the higher of
// two runs of one length (the run that ends at the top of RAM meets no
// variable).  Without a free byte, the last byte of RAM.
int freeStackPointer(int lowest)
{
    int best = -1;
    int bestLength = 0;
    int a = lowest < 0 ? 0 : lowest;
    while (a < kIramSize) {
        if (iramUsed[static_cast<std::size_t>(a)]) {
            ++a;
            continue;
        }
        int end = a;
        while (end < kIramSize && !iramUsed[static_cast<std::size_t>(end)])
            ++end;
        if (end - a >= bestLength) {
            best = a;
            bestLength = end - a;
        }
        a = end;
    }
    return best < 0 ? kIramSize - 1 : best - 1;
}

int freeRunFrom(int address, int lowest)
{
    int room = 0;
    for (int a = address < 0 ? 0 : address; a < kIramSize && a >= lowest && !iramUsed[static_cast<std::size_t>(a)]; ++a)
        ++room;
    return room;
}

} // namespace vantor
