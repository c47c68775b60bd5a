// Helpers of the simulator tests: a fresh part, machine state written as
// "key=value" words, and the fixture folder.
//
// State words (hexadecimal values): a b psw sp dptr pc, r0..r7 (the bank
// PSW selects at that point of the text), dXX (direct address XX: RAM
// below 80H, an SFR above), iXX (internal RAM XX, as @Ri reaches it),
// xXXXX (external RAM), cXXXX (a code byte), p0..p3 ie ip tcon tmod tl0
// th0 tl1 th1 scon t2con (those SFRs), and cycles=N (decimal).
#pragma once

#include "sim.h"

#include <memory>
#include <string>
#include <string_view>

namespace simtest {

// A part after reset with all RAM zero and an 8052's 256 bytes of RAM.
std::unique_ptr<vantor::sim::Cpu> makeCpu(unsigned iramSize = 256);

// Applies the words of `state` in order; fails the test on a bad word.
void applyState(vantor::sim::Cpu& cpu, std::string_view state);

// Path of a file in the fixture folder.
std::string fixture(std::string_view name);

// Loads a fixture's .hex into `cpu`; fails the test when it cannot.
void loadFixture(vantor::sim::Cpu& cpu, std::string_view name);

// A file with the given text in a fresh temporary folder, removed with
// the folder when the object goes.
class ScratchFile {
public:
  ScratchFile(std::string_view name, std::string_view text);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }

private:
  std::string dir_;
  std::string path_;
};

} // namespace simtest
