// Reading the main file and the files it includes into statements.
//
// $INCLUDE(name) is looked up beside the including file, then in each -I
// folder in order, then in the run-time library folder.  Included lines
// become statements in place, so the rest of the assembler sees one long
// source.  END stops the reading, also inside an included file.
#include "as.hpp"

#include <fstream>
#include <sstream>

namespace vantor::as {

namespace {

constexpr int kMaxIncludeDepth = 16;

std::optional<std::string> readFile(const Program& p, const std::string& path) {
  if (p.options.reader) return p.options.reader(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool loadFile(Program& p, const std::string& path, std::string text, int depth) {
  auto file = static_cast<uint16_t>(p.fileNames.size());
  p.fileNames.push_back(path);
  p.fileTexts.push_back(std::make_unique<std::string>(std::move(text)));
  std::string_view rest = *p.fileTexts.back();
  int line = 0;
  while (!rest.empty() && !p.sawEnd) {
    size_t eol = rest.find('\n');
    std::string_view lineText = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
    Stmt st;
    st.file = file;
    st.line = ++line;
    st.text = lineText;
    st.depth = static_cast<uint8_t>(depth);
    p.stmts.push_back(st);
    std::string includeName;
    parseLine(p, p.stmts.back(), includeName);
    const int index = static_cast<int>(p.stmts.size()) - 1;
    if (p.stmts.back().kind == StmtKind::ST_END) p.sawEnd = true;
    if (p.stmts.back().kind != StmtKind::ST_INCLUDE) continue;
    if (depth + 1 >= kMaxIncludeDepth) {
      report(p, Severity::SV_ERROR, index, "includes are nested too deeply");
      continue;
    }
    std::vector<std::string> candidates;
    if (!includeName.empty() && includeName.front() == '/') {
      candidates.push_back(includeName);
    } else {
      candidates.push_back(folderOf(path) + includeName);
      for (const std::string& dir : p.options.includeDirs) candidates.push_back(joinPath(dir, includeName));
      if (!p.options.libDir.empty()) candidates.push_back(joinPath(p.options.libDir, includeName));
    }
    bool found = false;
    for (const std::string& candidate : candidates) {
      if (auto content = readFile(p, candidate)) {
        loadFile(p, candidate, std::move(*content), depth + 1);
        found = true;
        break;
      }
    }
    if (!found) report(p, Severity::SV_ERROR, index, "cannot open include file '" + includeName + "'");
  }
  return true;
}

} // namespace

void report(Program& p, Severity s, int stmt, std::string text) {
  Diagnostic d;
  d.severity = s;
  d.stmt = stmt;
  if (stmt >= 0) {
    d.file = p.fileNames[p.stmts[stmt].file];
    d.line = p.stmts[stmt].line;
  }
  d.text = std::move(text);
  (s == Severity::SV_ERROR ? p.errors : p.warnings)++;
  p.diags.push_back(std::move(d));
}

bool loadSource(Program& p, const std::string& path) {
  auto text = readFile(p, path);
  if (!text) return false;
  loadFile(p, path, std::move(*text), 0);
  if (!p.sawEnd && !p.stmts.empty()) {
    int last = static_cast<int>(p.stmts.size()) - 1;
    while (last > 0 && p.stmts[last].depth != 0) --last;
    report(p, Severity::SV_WARNING, last, "no END statement");
  }
  return true;
}

} // namespace vantor::as
