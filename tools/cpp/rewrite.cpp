// Line-marker and pragma rewriting for the compiler's preprocessor.
#include "rewrite.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace vantor::cpp {

namespace {

constexpr std::string_view mainMarker = "#line 1 \"standard input\"\n";

// A GNU line marker: "# N "file" flags...".  Returns false for any other
// line; on success `number` and `file` hold its line and quoted name.
bool parseMarker(std::string_view text, std::string_view& number, std::string_view& file)
{
    // For the line # 12 "a.h" 2 the digits end at position 4, the quotes are at 5 and 9, and
    // number is "12", file "a.h". The flags after the closing quote are ignored.
    if (text.size() < 3 || text[0] != '#' || text[1] != ' ')
        return false;
    std::size_t pos = 2;
    const std::size_t digits = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos == digits || pos + 1 >= text.size() || text[pos] != ' ' || text[pos + 1] != '"')
        return false;
    number = text.substr(digits, pos - digits);
    const std::size_t open = pos + 1;
    std::size_t close = open + 1;
    while (close < text.size() && text[close] != '"') {
        // A backslash hides the character after it, so an escaped quote does not end the name. The
        // escapes stay in file and go unchanged into the #line text.
        if (text[close] == '\\')
            ++close;
        ++close;
    }
    if (close >= text.size())
        return false;
    file = text.substr(open + 1, close - open - 1);
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// The text with every run of blanks as one space and none at either end.
std::string squeezeBlanks(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (isSpace(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace

void OutputRewriter::source(std::string_view text)
{
    sourceLines_.clear();
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view one = text.substr(0, end);
        // Lines are stored without their line ending, so a CR LF source compares and prints like
        // one with LF alone.
        if (!one.empty() && one.back() == '\r')
            one.remove_suffix(1);
        sourceLines_.emplace_back(one);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::string OutputRewriter::start()
{
    lastMarker_ = mainMarker;
    afterMarker_ = true;
    pendingBlanks_ = 0;
    return std::string(mainMarker);
}

std::string OutputRewriter::line(std::string_view text)
{
    std::string_view number;
    std::string_view file;
    if (parseMarker(text, number, file)) {
        const long n = file == "<stdin>" ? std::strtol(std::string(number).c_str(), nullptr, 10) : 0;
        // mainLine_ is the 1-based source line that the next text line comes from; 0 means the
        // text is from a header or unknown, and no source line is looked up.
        mainLine_ = n > 0 && n < INT_MAX ? static_cast<int>(n) : 0;
        if (file == "<built-in>" || file == "<command-line>" || number == "0")
            return {};
        std::string marker = "#line ";
        marker += number;
        marker += " \"";
        marker += file == "<stdin>" ? std::string_view("standard input") : file;
        marker += "\"\n";
        // Blank lines held back before a marker can be dropped, because the marker sets the line
        // number anew.
        pendingBlanks_ = 0;
        // With no text since the last marker, an identical one would set the same position again.
        if (afterMarker_ && marker == lastMarker_)
            return {};
        afterMarker_ = true;
        lastMarker_ = marker;
        return marker;
    }
    // The source's own line when cpp changed nothing but its blanks.
    std::string_view own = text;
    if (mainLine_ > 0) {
        const auto at = static_cast<std::size_t>(mainLine_ - 1);
        // Directive lines are excluded and the rest compared with blanks squeezed: "a  =\tb;" in
        // the source replaces cpp's "a = b;". A line with an expanded macro differs and keeps
        // cpp's text.
        if (!text.empty() && at < sourceLines_.size() && !text.starts_with("#")
            && squeezeBlanks(sourceLines_[at]) == squeezeBlanks(text))
            own = sourceLines_[at];
        // Counts each text line, blank or replaced or not, or the following lines would be
        // compared with the wrong source line.
        ++mainLine_;
    }
    text = own;
    // Blanks after a marker wait until text follows. Two of them and then "int x;" come out
    // together as two newlines and the line, so its number stays right.
    if (text.empty() && afterMarker_) {
        ++pendingBlanks_;
        return {};
    }
    std::string out(static_cast<std::size_t>(pendingBlanks_), '\n');
    pendingBlanks_ = 0;
    afterMarker_ = false;
    if (text.substr(0, 7) == "#pragma")
        return out + "# pragma" + std::string(text.substr(7)) + "\n";
    return out + std::string(text) + "\n";
}

std::vector<std::string> cppArguments(const std::vector<std::string>& options, const std::string& includeDir)
{
    // -undef and -nostdinc shut out the host's predefined macros and its header folders, so only
    // the folders listed below are searched.
    std::vector<std::string> args = {"cpp", "-undef", "-nostdinc"};
    bool lineComments = false;
    std::vector<std::string> rest;
    for (const std::string& option : options) {
        // Arguments that are not options, and letters the switch does not know, are dropped
        // without a message.
        if (option.size() < 2 || option[0] != '-')
            continue;
        const std::string text = option.substr(2);
        switch (option[1]) {
        case 'D': rest.push_back("-D" + text); break;
        case 'I': rest.push_back("-I" + text); break;
        case 'Y':
            rest.push_back("-isystem");
            rest.push_back(text);
            break;
        case 'B': lineComments = true; break;
        default: break;
        }
    }
    // Without -B the C90 rules apply, under which cpp reports // comments.
    args.push_back(lineComments ? "-std=c99" : "-std=c90");
    args.insert(args.end(), rest.begin(), rest.end());
    if (!includeDir.empty()) {
        // Added after the user's folders, so a header of the same name in a -I or -Y folder is
        // found first.
        args.push_back("-isystem");
        args.push_back(includeDir);
    }
    // The single dash makes cpp read the source from standard input, which is why its markers name
    // "<stdin>".
    args.push_back("-");
    return args;
}

} // namespace vantor::cpp
