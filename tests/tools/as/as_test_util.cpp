/*
 * Assembles sources held in memory and gives tests the pieces to check: code bytes, diagnostics
 * and symbol values. The remaining helpers serve tests that run real programs: make a scratch
 * folder, write sources there, run a command, then read its Intel HEX output back into an image
 * comparable with the assembler's own.
 */
#include "as_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace astest {

using namespace vantor::as;

std::unique_ptr<Program> assembleText(const std::string& main, const std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> all = files;
  all["main.a51"] = main;
  Options o;
  o.libDir = "lib";
  // Captures the texts by copy, so the reader does not depend on this function's locals once the
  // options are moved away.
  o.reader = [all](const std::string& path) -> std::optional<std::string> {
    auto it = all.find(path);
    if (it == all.end()) return std::nullopt;
    return it->second;
  };
  return assembleFile("main.a51", std::move(o));
}

std::vector<int> codeAt(const Program& p, int at, int n) {
  std::vector<int> r;
  for (int k = 0; k < n; ++k) r.push_back(p.image[at + k]);
  return r;
}

std::string diagText(const Program& p) {
  std::string s;
  for (const Diagnostic& d : p.diags) {
    s += d.file + "(" + std::to_string(d.line) + "): ";
    s += d.severity == Severity::Error ? "error: " : "warning: ";
    s += d.text + "\n";
  }
  return s;
}

int64_t symbolValue(const Program& p, const std::string& name) {
  auto it = p.symbolIndex.find(name);
  // An indexed symbol whose definedPass is still 0 counts as undefined too.
  if (it == p.symbolIndex.end() || p.symbols[it->second].definedPass == 0) {
    ADD_FAILURE() << "symbol " << name << " is not defined";
    return -1;
  }
  return p.symbols[it->second].value;
}

std::string scratchDir() {
  std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                        "/vantor-as-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* dir = mkdtemp(buf.data());
  EXPECT_NE(dir, nullptr);
  return dir ? dir : "/tmp";
}

int run(const std::string& command, std::string* out) {
  // In a chain such as "cd d && prog", the redirection applies to prog alone.
  std::string full = command + " 2>&1";
  FILE* f = popen(full.c_str(), "r");
  if (!f) return -1;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), f)) > 0)
    if (out) out->append(buf.data(), n);
  int status = pclose(f);
  // A command ended by a signal gives -1, as a failed popen does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool fileExists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

bool parseHex(const std::string& text, std::vector<int>& image) {
  image.assign(65536, -1);
  std::istringstream in(text);
  std::string line;
  auto byteAt = [&](size_t i) { return std::stoi(line.substr(i, 2), nullptr, 16); };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // The shortest record has 11 characters: colon, count (2), address (4), type (2) and checksum
    // (2).
    if (line[0] != ':' || line.size() < 11) return false;
    int n = byteAt(1);
    int addr = byteAt(3) * 256 + byteAt(5);
    int type = byteAt(7);
    if (static_cast<int>(line.size()) != 11 + 2 * n) return false;
    int sum = 0;
    // Sums the n data bytes plus count, two address bytes, type and checksum; ":00000001FF" gives
    // 1 + 255 = 256, which is 0 modulo 256.
    for (int k = 0; k < n + 5; ++k) sum += byteAt(1 + 2 * k);
    if (sum % 256 != 0) return false;
    if (type == 1) return true;
    // Other record types are checked, then skipped, so addresses stay 16-bit.
    if (type != 0) continue;
    for (int k = 0; k < n; ++k) image[(addr + k) & 0xFFFF] = byteAt(9 + 2 * k);
  }
  return false; // no end record
}

} // namespace astest
