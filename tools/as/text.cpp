// Small helpers on texts shared by the assembler's files.
#include "as.h"

#include <cctype>
#include <cstdio>

namespace vantor::as {

// Folds case, trims blanks and formats 16-bit values; upper and hexWord build new strings, while
// trim returns a view into its argument, which must outlive the result.
std::string upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Only s is folded, so upperWord has to be in upper case already.
bool iequals(std::string_view s, std::string_view upperWord)
{
    if (s.size() != upperWord.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != upperWord[i])
            return false;
    return true;
}

std::string_view trim(std::string_view s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string hexWord(int64_t v)
{
    char buf[24];
    // The mask keeps the low 16 bits: -1 gives FFFF and 0x12345 gives 2345.
    std::snprintf(buf, sizeof buf, "%04llX", static_cast<unsigned long long>(v) & 0xFFFFULL);
    return buf;
}

} // namespace vantor::as
