// Splits one source line into tokens (see the Tok records in as.h).
#include "as.h"

#include <cctype>

namespace vantor::as {

namespace {

bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '?';
}

bool isNameChar(char c)
{
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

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

// A number is a run of letters and digits that starts with a digit; its last
// letter gives the base.
bool lexNumber(std::string_view run, int64_t& value, std::string& error)
{
    int base = 10;
    std::string_view digits = run;
    switch (std::toupper(static_cast<unsigned char>(run.back()))) {
    case 'H':
        base = 16;
        digits.remove_suffix(1);
        break;
    case 'B':
        base = 2;
        digits.remove_suffix(1);
        break;
    case 'O':
    case 'Q':
        base = 8;
        digits.remove_suffix(1);
        break;
    case 'D':
        base = 10;
        digits.remove_suffix(1);
        break;
    default: break;
    }
    value = 0;
    for (char c : digits) {
        int d = digitValue(c);
        if (d >= base) {
            error = "bad number '" + std::string(run) + "'";
            return false;
        }
        value = value * base + d;
        if (value > 0xFFFFFFFFLL) {
            error = "number '" + std::string(run) + "' is too large";
            return false;
        }
    }
    return true;
}

// One C escape after a backslash at s[i]; i is left on its last character.
char lexEscape(std::string_view s, size_t& i)
{
    char c = s[i];
    switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'v': return '\v';
    case 'x': {
        int v = 0;
        int n = 0;
        while (n < 2 && i + 1 < s.size() && digitValue(s[i + 1]) < 16) {
            v = v * 16 + digitValue(s[++i]);
            ++n;
        }
        return static_cast<char>(v);
    }
    default: break;
    }
    if (c >= '0' && c <= '7') {
        int v = c - '0';
        int n = 1;
        while (n < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
            v = v * 8 + (s[++i] - '0');
            ++n;
        }
        return static_cast<char>(v);
    }
    return c; // \\ \' \" \? and anything else stand for themselves
}

// A quoted text starting at s[i]; i ends after the closing quote.  A quote
// directly followed by a letter or digit is kept as part of the text, so the
// C text it's, which the compiler copies as it is, still reads as one text.
bool lexText(std::string_view s, size_t& i, std::string& out, std::string& error)
{
    char q = s[i++];
    while (i < s.size()) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            ++i;
            out += lexEscape(s, i);
            ++i;
        } else if (c == q) {
            if (i + 1 < s.size() && (s[i + 1] == q || isNameChar(s[i + 1]))) {
                out += q;
                i += s[i + 1] == q ? 2 : 1;
            } else {
                ++i;
                return true;
            }
        } else {
            out += c;
            ++i;
        }
    }
    error = "text without its closing quote";
    return false;
}

} // namespace

bool isPunct(const Token& t, std::string_view punct)
{
    return t.kind == Tok::Punct && t.text == punct;
}

bool lexLine(std::string_view s, std::vector<Token>& out, std::string& error)
{
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == ';')
            break;
        Token t;
        size_t start = i;
        if (isNameStart(c)) {
            while (i < s.size() && isNameChar(s[i]))
                ++i;
            t.kind = Tok::Name;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < s.size() && std::isalnum(static_cast<unsigned char>(s[i])))
                ++i;
            t.kind = Tok::Number;
            if (!lexNumber(s.substr(start, i - start), t.num, error))
                return false;
        } else if (c == '\'' || c == '"') {
            t.kind = Tok::Text;
            if (!lexText(s, i, t.str, error))
                return false;
        } else if (std::string_view("#@/,:()+-*.$=<>").find(c) != std::string_view::npos) {
            t.kind = Tok::Punct;
            ++i;
            if (i < s.size() && ((c == '<' && (s[i] == '=' || s[i] == '>')) || (c == '>' && s[i] == '=')))
                ++i;
        } else {
            error = std::string("unexpected character '") + c + "'";
            return false;
        }
        t.text = s.substr(start, i - start);
        out.push_back(std::move(t));
    }
    out.push_back(Token{});
    return true;
}

} // namespace vantor::as
