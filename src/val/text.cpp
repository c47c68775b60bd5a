// Escape sequences of character and string literals: a literal's text is
// kept as the source wrote it; these give the bytes it stands for and make
// such a text again from bytes.
#include <cstdio>
#include <string>

#include "val/val.h"

namespace vantor {

namespace {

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

} // namespace vantor
