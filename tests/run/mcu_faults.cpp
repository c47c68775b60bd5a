// The cross-check's corrections of mcu8051ide's copy of a program.
#include "mcu_faults.h"

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <vector>

namespace vantortest {

namespace {

// A text that ends in a newline gives a last empty line, and empty text gives one empty line, so
// joinLines restores the input exactly.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = text.find('\n', at);
        out.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            return out;
        at = end + 1;
    }
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0)
            out += '\n';
        out += lines[k];
    }
    return out;
}

// Where the comment of a line starts (its length when it has none); a ';'
// inside quoted text does not start one.
std::size_t codeEnd(std::string_view line)
{
    bool quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        // Inside quotes a backslash takes the next character with it, so an escaped quote does not
        // end the text.
        if (line[k] == '\\' && quoted)
            ++k;
        else if (line[k] == '\'')
            quoted = !quoted;
        else if (line[k] == ';' && !quoted)
            return k;
    }
    return line.size();
}

// The cast matters: isalpha is undefined for a negative char.
bool symbolStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '?';
}

bool symbolChar(char c)
{
    return symbolStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The code part of a line with every symbol found in `aliases` replaced.
std::string replaceSymbols(std::string_view code, const std::map<std::string, std::string>& aliases)
{
    std::string out;
    std::size_t k = 0;
    while (k < code.size()) {
        if (code[k] == '\'') {
            std::size_t j = k + 1;
            while (j < code.size() && code[j] != '\'')
                j += code[j] == '\\' ? 2 : 1;
            // Steps past the closing quote; the clamp covers text with no closing quote, or a last
            // backslash that moved j beyond the end.
            j = std::min(j + 1, code.size());
            out.append(code.substr(k, j - k));
            k = j;
        } else if (symbolChar(code[k])) {
            // Takes the longest run, so an alias for B2 leaves B2X alone. A run that starts with a
            // digit is a number and is never looked up.
            std::size_t j = k;
            while (j < code.size() && symbolChar(code[j]))
                ++j;
            const std::string word(code.substr(k, j - k));
            const auto alias = symbolStart(code[k]) ? aliases.find(word) : aliases.end();
            out += alias != aliases.end() ? alias->second : word;
            k = j;
        } else {
            out += code[k++];
        }
    }
    return out;
}

// Group 1 ends at the A and group 2 keeps the blanks after the comma.
const std::regex kSwapComma(R"(^(\s*(?:[A-Za-z_?][A-Za-z0-9_?]*:)?\s*swap\s+A)\s*,(\s*)$)", std::regex::icase);
// Matches only a bare "$"; an EQU of any other expression is no origin.
const std::regex kOrigin(R"(^([A-Za-z_?][A-Za-z0-9_?]*)(\s+EQU\s+\$\s*)$)", std::regex::icase);
// The operand may not start with '@', which leaves "jmp @A+DPTR" as it is.
const std::regex kGenericJump(R"(^(\s*(?:[A-Za-z_?][A-Za-z0-9_?]*:)?\s*)(jmp|call)(\s+[^@\s].*)$)", std::regex::icase);

// The first code byte vantor-as listed for each line of the main file.
// Listing lines: LOC (5 columns), a blank, OBJ (16), a blank, the line
// number (5), "+N" for an included file (2), two blanks, the source.
std::map<int, unsigned> firstBytes(std::string_view listing)
{
    std::map<int, unsigned> out;
    for (const std::string& line : splitLines(listing)) {
        // Skips lines of included files, whose "+N" stands in columns 28 and 29, and lines with no
        // code byte, such as the heading.
        if (line.size() < 30 || line.substr(28, 2) != "  " || !std::isxdigit(static_cast<unsigned char>(line[6])) ||
            !std::isxdigit(static_cast<unsigned char>(line[7])))
            continue;
        const std::string number = line.substr(23, 5);
        if (number.find_first_not_of(' ') == std::string::npos ||
            number.find_first_not_of(" 0123456789") != std::string::npos)
            continue;
        // emplace keeps the first entry for a number, so a later line with the same number does
        // not replace the opcode.
        out.emplace(std::stoi(number), static_cast<unsigned>(std::stoul(line.substr(6, 2), nullptr, 16)));
    }
    return out;
}

} // namespace

std::string dropSwapComma(std::string_view text)
{
    std::vector<std::string> lines = splitLines(text);
    for (std::string& line : lines) {
        const std::size_t end = codeEnd(line);
        std::smatch match;
        // A named copy, because the match holds iterators into it.
        const std::string code = line.substr(0, end);
        if (std::regex_match(code, match, kSwapComma))
            line = match[1].str() + match[2].str() + line.substr(end);
    }
    return joinLines(lines);
}

// One pass from top to bottom: the first definition keeps its name, and each repeat changes the
// alias for the lines from there to the next repeat. A closing ORG thus goes back to the origin of
// its own block.
std::string renameSiblingOrigins(std::string_view text)
{
    std::vector<std::string> lines = splitLines(text);
    std::set<std::string> defined;
    std::map<std::string, int> repeats;
    std::map<std::string, std::string> aliases;
    for (std::string& line : lines) {
        const std::size_t end = codeEnd(line);
        const std::string code = line.substr(0, end);
        std::smatch match;
        if (std::regex_match(code, match, kOrigin)) {
            const std::string name = match[1].str();
            if (!defined.insert(name).second) {
                // The second definition of B2 becomes B2QSIB1, the third B2QSIB2.
                aliases[name] = name + "QSIB" + std::to_string(++repeats[name]);
                line = aliases[name] + match[2].str() + line.substr(end);
                continue;
            }
        }
        line = replaceSymbols(code, aliases) + line.substr(end);
    }
    return joinLines(lines);
}

// Expects the listing of this same text, since jumps are looked up by line number. Problems are
// appended; the caller clears the string.
std::string fixGenericJumps(std::string_view text, std::string_view listing, std::string& problems)
{
    std::vector<std::string> lines = splitLines(text);
    std::map<int, unsigned> bytes;
    bool listed = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t end = codeEnd(lines[k]);
        const std::string code = lines[k].substr(0, end);
        std::smatch match;
        if (!std::regex_match(code, match, kGenericJump))
            continue;
        if (!listed) {
            bytes = firstBytes(listing);
            listed = true;
        }
        const int number = static_cast<int>(k) + 1;
        const auto found = bytes.find(number);
        // Told apart by length, as the pattern ignores case.
        const bool call = match[2].str().size() == 4;
        std::string form;
        if (found != bytes.end()) {
            // ajmp and acall carry address bits in the top three bits of the opcode, so only the
            // low five are compared: 31H & 1FH is 11H, an acall.
            const unsigned op = found->second;
            if (call)
                form = op == 0x12 ? "lcall" : (op & 0x1F) == 0x11 ? "acall" : "";
            else
                form = op == 0x02 ? "ljmp" : op == 0x80 ? "sjmp" : (op & 0x1F) == 0x01 ? "ajmp" : "";
        }
        // The line keeps its generic form and the loop goes on, so one call reports every such
        // line.
        if (form.empty()) {
            problems += "line " + std::to_string(number) + " (" + code + "): no jump in vantor-as's listing\n";
            continue;
        }
        lines[k] = match[1].str() + form + match[3].str() + lines[k].substr(end);
    }
    return joinLines(lines);
}

// Works from the inside out: jumps, swaps, then origins. No step adds or removes a line. When
// problems is not empty, the result still holds the jumps that were not resolved.
std::string forMcu8051ide(std::string_view text, std::string_view listing, std::string& problems)
{
    return renameSiblingOrigins(dropSwapComma(fixGenericJumps(text, listing, problems)));
}

} // namespace vantortest
