// State words and fixtures for the simulator tests (see harness.h).
#include "harness.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace simtest {

using namespace vantor::sim;

namespace {

// Puts a simulated part into a known state and gives the tests their files. A test usually takes a
// part from makeCpu, then sets registers and memory with applyState or loads a program with
// loadFixture. The fatal checks in these helpers leave only the helper, so the calling test goes
// on after a failure.
const std::map<std::string_view, std::uint8_t> kSfrNames = {
    {"p0", sfr::P0},     {"p1", sfr::P1},     {"p2", sfr::P2},   {"p3", sfr::P3},
    {"ie", sfr::IE},     {"ip", sfr::IP},     {"tcon", sfr::TCON}, {"tmod", sfr::TMOD},
    {"tl0", sfr::TL0},   {"th0", sfr::TH0},   {"tl1", sfr::TL1}, {"th1", sfr::TH1},
    {"scon", sfr::SCON}, {"t2con", sfr::T2CON}, {"a", sfr::ACC}, {"b", sfr::B},
    {"psw", sfr::PSW},   {"sp", sfr::SP},
};

bool parseHex(std::string_view text, unsigned& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be used up: "12G4" stops at G and is refused, as are an empty text and a
  // 0x prefix.
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::unique_ptr<Cpu> makeCpu(unsigned iramSize) {
  auto cpu = std::make_unique<Cpu>();
  resetCpu(*cpu, iramSize, true, 0);
  return cpu;
}

void applyState(Cpu& cpu, std::string_view state) {
  while (!state.empty()) {
    std::size_t space = state.find(' ');
    std::string_view word = state.substr(0, space);
    state = space == std::string_view::npos ? std::string_view() : state.substr(space + 1);
    // Two spaces in a row give an empty word, which is skipped.
    if (word.empty()) continue;
    std::size_t eq = word.find('=');
    ASSERT_NE(eq, std::string_view::npos) << "state word without '=': " << word;
    std::string_view key = word.substr(0, eq);
    std::string_view text = word.substr(eq + 1);
    unsigned value = 0;
    // Handled before the hexadecimal parse because it is decimal: cycles=10 is ten, while pc=10 is
    // sixteen.
    if (key == "cycles") {
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cpu.cycles);
      ASSERT_TRUE(error == std::errc() && end == text.data() + text.size()) << word;
      continue;
    }
    ASSERT_TRUE(parseHex(text, value)) << "bad value in " << word;
    // Byte-sized targets take the low eight bits, so a=1FF stores FF; pc and dptr take sixteen
    // bits from value.
    auto byte = static_cast<std::uint8_t>(value);
    unsigned addr = 0;
    // Full names must be tried before the one-letter prefixes: "ie" would otherwise read as
    // internal RAM address 0EH.
    if (auto named = kSfrNames.find(key); named != kSfrNames.end()) {
      cpu.sfr(named->second) = byte;
    } else if (key == "pc") {
      cpu.pc = static_cast<std::uint16_t>(value);
    } else if (key == "dptr") {
      cpu.setDptr(static_cast<std::uint16_t>(value));
    } else if (key.size() == 2 && key[0] == 'r' && key[1] >= '0' && key[1] <= '7') {
      // "psw=10 r0=C3" writes address 10H, while "r0=C3 psw=10" writes address 00H.
      cpu.reg(static_cast<unsigned>(key[1] - '0')) = byte;
    } else if (key[0] == 'd' && parseHex(key.substr(1), addr) && addr < 0x100) {
      // The split at 80H makes d90 the port P1, where i90 is the RAM byte at the same address.
      if (addr < 0x80) cpu.iram[addr] = byte; else cpu.sfr(static_cast<std::uint8_t>(addr)) = byte;
    } else if (key[0] == 'i' && parseHex(key.substr(1), addr) && addr < 0x100) {
      cpu.iram[addr] = byte;
    } else if (key[0] == 'x' && parseHex(key.substr(1), addr) && addr < 0x10000) {
      cpu.xram[addr] = byte;
    } else if (key[0] == 'c' && parseHex(key.substr(1), addr) && addr < 0x10000) {
      std::uint8_t one[1] = {byte};
      loadCode(cpu, static_cast<std::uint16_t>(addr), one);
    } else {
      FAIL() << "unknown state word " << word;
    }
  }
}

std::string fixture(std::string_view name) { return std::string(VANTOR_SIM_FIXTURES) + "/" + std::string(name); }

void loadFixture(Cpu& cpu, std::string_view name) {
  std::string error = loadIntelHexFile(cpu, fixture(name));
  ASSERT_EQ(error, "");
}

ScratchFile::ScratchFile(std::string_view name, std::string_view text) {
  // mkdtemp overwrites the X characters in place, so the pattern must be a writable string;
  // afterwards it holds the folder's real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "vantor-sim-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
  dir_ = pattern;
  path_ = dir_ + "/" + std::string(name);
  // The unnamed stream closes at the end of this statement, so the text is on file before another
  // reader opens it.
  std::ofstream(path_, std::ios::binary) << text;
}

ScratchFile::~ScratchFile() {
  // The overload with an error code does not throw, which matters in a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

} // namespace simtest
