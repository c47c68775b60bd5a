// Intel HEX loading: data records (type 00) go into code memory; an
// end-of-file record (01) must close the file.  Extended address records
// (02, 04) are accepted only with a zero base, since code memory ends at
// 0FFFFH; start address records (03, 05) are ignored.  Every record's
// checksum is verified.
#include "sim.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace vantor::sim {

namespace {

int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

std::string lineError(unsigned line, std::string_view text)
{
    return "line " + std::to_string(line) + ": " + std::string(text);
}

// Decodes the hex pairs after ':' into bytes; false on a bad digit or an
// odd count.
bool decodeRecord(std::string_view digits, std::vector<std::uint8_t>& bytes)
{
    if (digits.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        int high = hexDigit(digits[i]);
        int low = hexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

} // namespace

std::string loadIntelHex(Cpu& cpu, std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    unsigned lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line[0] != ':')
            return lineError(lineNumber, "record does not start with ':'");
        if (!decodeRecord(line.substr(1), bytes) || bytes.size() < 5)
            return lineError(lineNumber, "malformed record");
        std::size_t count = bytes[0];
        if (bytes.size() != count + 5)
            return lineError(lineNumber, "record length does not match its byte count");
        std::uint8_t sum = 0;
        for (std::uint8_t byte : bytes)
            sum = static_cast<std::uint8_t>(sum + byte);
        if (sum != 0)
            return lineError(lineNumber, "checksum mismatch");
        unsigned addr = unsigned(bytes[1]) << 8 | bytes[2];
        switch (bytes[3]) {
        case 0x00:
            if (addr + count > kCodeSize)
                return lineError(lineNumber, "data beyond 64 KB of code memory");
            loadCode(cpu, static_cast<std::uint16_t>(addr), std::span<const std::uint8_t>(bytes).subspan(4, count));
            break;
        case 0x01: return "";
        case 0x02:
        case 0x04:
            if (count != 2)
                return lineError(lineNumber, "malformed extended address record");
            if (bytes[4] != 0 || bytes[5] != 0)
                return lineError(lineNumber, "extended address beyond 64 KB of code memory");
            break;
        case 0x03:
        case 0x05: break;
        default: return lineError(lineNumber, "unknown record type");
        }
    }
    return "no end-of-file record";
}

std::string loadIntelHexFile(Cpu& cpu, const std::string& path)
{
    // Only a regular file of sensible size is read: a device would be read
    // forever, and 64 KB of code take well under a megabyte of records.
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return "cannot open " + path;
    if (S_ISDIR(info.st_mode))
        return path + " is a folder, not a HEX file";
    if (!S_ISREG(info.st_mode))
        return path + " is not a regular file";
    if (info.st_size > kMaxHexFileSize)
        return path + " is larger than " + std::to_string(kMaxHexFileSize >> 20)
               + " MB, too large for a HEX file of 64 KB";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot open " + path;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return "cannot read " + path;
    std::string error = loadIntelHex(cpu, content.str());
    return error.empty() ? error : path + ": " + error;
}

} // namespace vantor::sim
