// The string pool and the text of DB lines.  A literal's text is kept as
// the source wrote it, escape sequences included; it is decoded here into
// the bytes it stands for.  Bytes that an assembler could read otherwise
// (a quote, a backslash, which starts an escape in some assemblers, a
// double quote, control characters and bytes above 7EH) are written as
// numbers, the rest inside single quotes, so that every assembler reads
// back exactly the bytes of the literal.
#include <cstdio>
#include <string>

#include "driver/diag.h"
#include "expr/expr.h"
#include "mem/mem.h"

namespace vantor {

int strCount = 0;

namespace {

constexpr std::size_t kBytesPerLine = 60;

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// The byte of the escape sequence after the backslash at text[i]; i ends
// on the sequence's last character.
char escapedByte(std::string_view text, std::size_t& i)
{
    const char c = i + 1 < text.size() ? text[++i] : '\\';
    switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'v': return '\v';
    case 'x': {
        int value = 0;
        while (i + 1 < text.size() && digitValue(text[i + 1]) < 16)
            value = value * 16 + digitValue(text[++i]);
        return static_cast<char>(value & 0xFF);
    }
    default: break;
    }
    if (c >= '0' && c <= '7') {
        int value = c - '0';
        for (int n = 1; n < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++n)
            value = value * 8 + (text[++i] - '0');
        return static_cast<char>(value & 0xFF);
    }
    return c;   // \\ \' \" \? and any other character stand for themselves
}

bool isQuotable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E && c != '\'' && c != '\\' && c != '"';
}

} // namespace

std::string decodeText(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes += text[i] == '\\' ? escapedByte(text, i) : text[i];
    return bytes;
}

std::string encodeText(std::string_view bytes)
{
    std::string text;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '"') {
            text += '\\';
            text += ch;
        } else if (c >= 0x20 && c <= 0x7E) {
            text += ch;
        } else {
            // Three octal digits: a digit after it is never taken in.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            text += escape;
        }
    }
    return text;
}

void printBytes(std::FILE* out, std::string_view bytes)
{
    for (std::size_t start = 0; start < bytes.size(); start += kBytesPerLine) {
        const std::size_t end = start + kBytesPerLine < bytes.size() ? start + kBytesPerLine : bytes.size();
        std::fputs("\tDB\t", out);
        bool quoted = false;
        for (std::size_t k = start; k < end; ++k) {
            const auto c = static_cast<unsigned char>(bytes[k]);
            if (isQuotable(c)) {
                if (!quoted)
                    std::fputs(k > start ? ",'" : "'", out);
                std::fputc(c, out);
                quoted = true;
                continue;
            }
            if (quoted)
                std::fputc('\'', out);
            quoted = false;
            std::fprintf(out, k > start ? ",0%02XH" : "0%02XH", c);
        }
        std::fputs(quoted ? "'\n" : "\n", out);
    }
}

void printText(std::FILE* out, std::string_view text)
{
    printBytes(out, decodeText(text));
}

int addString(std::string_view text)
{
    if (suppressDepth > 0)
        return strCount;
    const int n = strCount++;
    std::fprintf(stringMap->oFile, "%s%d:\n", "_str_", n);
    printText(stringMap->oFile, text);
    std::fputs("\tDB\t0\n", stringMap->oFile);
    return n;
}

} // namespace vantor
