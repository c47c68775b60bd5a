// The string pool and the text of DB lines.  A literal's text is kept as
// the source wrote it, escape sequences included; it is decoded into the
// bytes it stands for (val/text.cpp).  Bytes that an assembler could read otherwise
// (a quote, a backslash, which starts an escape in some assemblers, a
// double quote, control characters and bytes above 7EH) are written as
// numbers, the rest inside single quotes, so that every assembler reads
// back exactly the bytes of the literal.
#include <cstdio>
#include <string>

#include "driver/diag.h"
#include "expr/expr.h"
#include "mem/mem.h"
#include "val/val.h"

namespace vantor {

int strCount = 0;

namespace {

constexpr std::size_t kBytesPerLine = 60;

bool isQuotable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E && c != '\'' && c != '\\' && c != '"';
}

} // namespace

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
