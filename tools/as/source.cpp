// Reading the main file and the files it includes into statements.
//
// $INCLUDE(name) is looked up beside the including file, then in each -I
// folder in order, then in the run-time library folder.  Included lines
// become statements in place, so the rest of the assembler sees one long
// source.  END stops the reading, also inside an included file.
//
// Limits: includes nest at most kMaxIncludeDepth deep, a file that is
// already being included is refused (its chain is named), at most
// kMaxIncludedFiles files are read in all, and only regular files are read
// (a device or a folder would read forever or not at all).
#include "as.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vantor::as {

namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr int kMaxIncludedFiles = 256;

// The file's text; nullopt with the reason in why when it cannot be read.
// A name that does not exist leaves why empty, so that the next folder of
// the search is tried.
std::optional<std::string> readFile(const Program& p, const std::string& path, std::string& why)
{
    why.clear();
    if (p.options.reader)
        return p.options.reader(path);
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    if (S_ISDIR(info.st_mode)) {
        why = "'" + path + "' is a folder, not a source file";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "'" + path + "' is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open '" + path + "'";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        why = "cannot read '" + path + "'";
        return std::nullopt;
    }
    return text.str();
}

// What identifies a file: its device and inode on disk, the name itself
// for texts handed in by a reader.
std::string identity(const Program& p, const std::string& path)
{
    struct stat info { };
    if (!p.options.reader && ::stat(path.c_str(), &info) == 0)
        return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    return path;
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string joinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// The files being included, outermost first, by name and by identity.
struct Chain {
    std::vector<std::string> names;
    std::vector<std::string> ids;

    std::string text(const std::string& last) const
    {
        std::string t;
        for (const std::string& n : names)
            t += n + " -> ";
        return t + last;
    }
};

bool loadFile(Program& p, const std::string& path, std::string text, int depth, Chain& chain)
{
    auto file = static_cast<uint16_t>(p.fileNames.size());
    p.fileNames.push_back(path);
    p.fileTexts.push_back(std::make_unique<std::string>(std::move(text)));
    std::string_view rest = *p.fileTexts.back();
    int line = 0;
    while (!rest.empty() && !p.sawEnd) {
        size_t eol = rest.find('\n');
        std::string_view lineText = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        if (!lineText.empty() && lineText.back() == '\r')
            lineText.remove_suffix(1);
        Stmt st;
        st.file = file;
        st.line = ++line;
        st.text = lineText;
        st.depth = static_cast<uint8_t>(depth);
        p.stmts.push_back(st);
        std::string includeName;
        parseLine(p, p.stmts.back(), includeName);
        const int index = static_cast<int>(p.stmts.size()) - 1;
        if (p.stmts.back().kind == StmtKind::End)
            p.sawEnd = true;
        if (p.stmts.back().kind != StmtKind::Include)
            continue;
        if (depth + 1 >= kMaxIncludeDepth) {
            report(p, Severity::Error, index, "includes are nested too deeply");
            continue;
        }
        std::vector<std::string> candidates;
        if (!includeName.empty() && includeName.front() == '/') {
            candidates.push_back(includeName);
        } else {
            candidates.push_back(folderOf(path) + includeName);
            for (const std::string& dir : p.options.includeDirs)
                candidates.push_back(joinPath(dir, includeName));
            if (!p.options.libDir.empty())
                candidates.push_back(joinPath(p.options.libDir, includeName));
        }
        std::string why;
        std::optional<std::string> content;
        std::string found;
        for (const std::string& candidate : candidates) {
            content = readFile(p, candidate, why);
            if (content || !why.empty()) {
                found = candidate;
                break;
            }
        }
        if (!content) {
            report(p, Severity::Error, index, why.empty() ? "cannot open include file '" + includeName + "'" : why);
            continue;
        }
        const std::string id = identity(p, found);
        if (std::find(chain.ids.begin(), chain.ids.end(), id) != chain.ids.end()) {
            report(p, Severity::Error, index, "'" + found + "' is already being included: " + chain.text(found));
            continue;
        }
        if (static_cast<int>(p.fileNames.size()) > kMaxIncludedFiles) {
            report(p, Severity::Error, index,
                   "too many included files (more than " + std::to_string(kMaxIncludedFiles) + ")");
            continue;
        }
        chain.names.push_back(found);
        chain.ids.push_back(id);
        loadFile(p, found, std::move(*content), depth + 1, chain);
        chain.names.pop_back();
        chain.ids.pop_back();
    }
    return true;
}

} // namespace

void report(Program& p, Severity s, int stmt, std::string text)
{
    Diagnostic d;
    d.severity = s;
    d.stmt = stmt;
    if (stmt >= 0) {
        d.file = p.fileNames[p.stmts[stmt].file];
        d.line = p.stmts[stmt].line;
    }
    d.text = std::move(text);
    (s == Severity::Error ? p.errors : p.warnings)++;
    p.diags.push_back(std::move(d));
}

bool loadSource(Program& p, const std::string& path, std::string& why)
{
    auto text = readFile(p, path, why);
    if (!text) {
        if (why.empty())
            why = "cannot open '" + path + "'";
        return false;
    }
    Chain chain{{path}, {identity(p, path)}};
    loadFile(p, path, std::move(*text), 0, chain);
    if (!p.sawEnd && !p.stmts.empty()) {
        int last = static_cast<int>(p.stmts.size()) - 1;
        while (last > 0 && p.stmts[last].depth != 0)
            --last;
        report(p, Severity::Warning, last, "no END statement");
    }
    return true;
}

} // namespace vantor::as
