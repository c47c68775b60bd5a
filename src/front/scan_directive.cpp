// Directive lines left in the text by the preprocessor: "# pragma include"
// lines select run-time library parts, "#line" markers say which file and
// line the following text comes from.  Every other directive is ignored.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

#include "front/front.h"
#include "front/scan.h"
#include "mem/mem.h"

namespace vantor {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

std::size_t skipBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

std::size_t skipWord(std::string_view text, std::size_t at)
{
    while (at < text.size() && !isBlank(text[at]) && !isLineEnd(text[at]))
        ++at;
    return at;
}

// "# pragma WORD include NAME": the word after "#" is "pragma"; when the
// next one begins with "include", the one after that names a library part,
// which is written as an assembler symbol set to 1.
void pragmaLine(std::string_view line)
{
    std::size_t at = skipWord(line, 0);
    at = skipWord(line, skipBlanks(line, at));
    at = skipBlanks(line, at);
    if (line.substr(at, 7) != "include")
        return;
    at = skipBlanks(line, skipWord(line, at));
    const std::size_t end = skipWord(line, at);
    const std::string name(line.substr(at, std::min(end - at, kPragmaNameLength)));
    if (name.empty() || pragmaFile == nullptr)
        return;
    std::fprintf(pragmaFile, "%s\tSET\t1\n", name.c_str());
}

// "#line N "name"": the main file is named "standard input"; lines of any
// other file are not counted.  The marker line itself was counted already,
// so N is the number of the line after it.
void lineMarker(std::string_view line)
{
    std::size_t at = 0;
    while (at < line.size() && !std::isdigit(static_cast<unsigned char>(line[at])))
        ++at;
    if (at == line.size())
        return;   // no number: the counter stays as it is
    long long number = 0;
    for (int digits = 0; digits < 11 && at < line.size() &&
                         std::isdigit(static_cast<unsigned char>(line[at]));
         ++digits, ++at)
        number = number * 10 + (line[at] - '0');
    const int counter = number > INT_MAX ? INT_MAX : static_cast<int>(number);
    const std::size_t quote = line.find('"', at);
    if (quote == std::string_view::npos) {
        if (inMainFile)
            lineNumber = counter;
        return;
    }
    if (line.substr(quote).starts_with("\"standard input\"")) {
        inMainFile = true;
        lineNumber = counter;
    } else {
        // The marker that enters an included file stands in place of the
        // #include line, which counted already: the included text keeps
        // that line's number rather than the next one's.
        if (inMainFile && lineNumber > 1)
            --lineNumber;
        inMainFile = false;
    }
}

} // namespace

void scanDirective(std::string_view line)
{
    if (line.starts_with("# pragma"))
        pragmaLine(line);
    else if (line.starts_with("#line"))
        lineMarker(line);
}

} // namespace vantor
