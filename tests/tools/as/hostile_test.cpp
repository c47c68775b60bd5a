// vantor-as on input a hostile user or a broken script hands it: every row
// runs the program in a fresh folder and checks the message, the exit
// status and what became of each file.
#include "as_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The path comes from a macro that the build has to define. It is pasted into a shell command
// without quotes, so it must not contain blanks.
const std::string kAs = VANTOR_AS_EXE;
// The smallest source that assembles without errors or warnings, for rows where the trouble lies
// in the file names and not in the text.
const std::string kSmall = "\tnop\n\tEND\n";

// What a row expects of one file after the run.
enum class After { Unchanged, Absent, Present };

// The name is relative to the scratch folder of the row.
struct FileCheck {
  const char* name;
  After after;
};

// The setup builds the folder, args are what the shell passes on, and the remaining members say
// what must hold after the run.
struct HostileCase {
  const char* name;
  // Runs before the contents are recorded, so what it writes is the state that Unchanged refers
  // to.
  std::function<void(const std::string& dir)> setup;
  const char* args;     // after the program name, run in the folder
  int status;
  const char* message;  // a line of the output, or its leading part
  std::vector<FileCheck> files;
};

// Writes into the scratch folder whatever the current directory is; the test process itself does
// not change into that folder.
void put(const std::string& dir, const std::string& name, const std::string& text) {
  astest::writeFile(dir + "/" + name, text);
}

// With no options the output names come from the source name, e.A51 giving e.hex and e.lst, so a
// source called e.hex or e.lst collides with its own output. The row with ./e.A51 needs the files
// compared and not just their spellings. Rows that refuse one output also check that the other was
// not left behind.
const HostileCase kCases[] = {
    {"HexNamedLikeTheSource", [](const std::string& d) { put(d, "e.hex", kSmall); }, "e.hex", 1,
     "vantor-as: error: the HEX file 'e.hex' would overwrite the source", {{"e.hex", After::Unchanged}}},
    {"ListingNamedLikeTheSource", [](const std::string& d) { put(d, "e.lst", kSmall); }, "e.lst", 1,
     "vantor-as: error: the listing 'e.lst' would overwrite the source", {{"e.lst", After::Unchanged}}},
    {"OutputOptionNamesTheSource", [](const std::string& d) { put(d, "e.A51", kSmall); }, "-o e.A51 e.A51", 1,
     "vantor-as: error: the HEX file 'e.A51' would overwrite the source",
     {{"e.A51", After::Unchanged}, {"e.lst", After::Absent}}},
    {"OutputOptionNamesTheSourceAnotherWay", [](const std::string& d) { put(d, "e.A51", kSmall); },
     "-l ./e.A51 e.A51", 1, "vantor-as: error: the listing './e.A51' would overwrite the source",
     {{"e.A51", After::Unchanged}, {"e.hex", After::Absent}}},
    {"BothOutputsOneFile", [](const std::string& d) { put(d, "e.A51", kSmall); }, "-o x -l x e.A51", 1,
     "vantor-as: error: the HEX file and the listing are both 'x'", {{"x", After::Absent}}},
    {"OutputOverAnIncludedFile",
     [](const std::string& d) {
       // The clash with part.inc can be known only once the source has been read and its includes
       // are found, so this check cannot be made from the command line alone.
       put(d, "m.A51", "$INCLUDE(part.inc)\n\tEND\n");
       put(d, "part.inc", "\tnop\n");
     },
     "-l part.inc m.A51", 1, "vantor-as: error: 'part.inc' would overwrite the included file 'part.inc'",
     {{"part.inc", After::Unchanged}, {"m.hex", After::Absent}}},
    {"HexOnAFullDevice",
     [](const std::string& d) {
       put(d, "e.A51", kSmall);
       // On Linux /dev/full can be opened but refuses writes for lack of space, so the program has
       // to notice a failed write and not just a failed open. Present then refers to the link
       // itself.
       fs::create_symlink("/dev/full", d + "/full.hex");
     },
     "-o full.hex e.A51", 1, "vantor-as: error: cannot write 'full.hex'", {{"full.hex", After::Present}}},
    {"ListingOnAFullDevice",
     [](const std::string& d) {
       put(d, "e.A51", kSmall);
       // An old HEX file is put in place so that Absent means something: when the listing fails, a
       // leftover from an earlier run must not pass for the new result.
       put(d, "e.hex", "old\n");
       fs::create_symlink("/dev/full", d + "/e.lst");
     },
     "e.A51", 1, "vantor-as: error: cannot write 'e.lst': no HEX file written", {{"e.hex", After::Absent}}},
    {"FolderAsSource", [](const std::string& d) { fs::create_directory(d + "/adir"); }, "adir", 1,
     "vantor-as: error: 'adir' is a folder, not a source file", {{"adir.hex", After::Absent}, {"adir.lst", After::Absent}}},
    {"DeviceAsSource", [](const std::string&) {}, "/dev/zero", 1,
     "vantor-as: error: '/dev/zero' is not a regular file", {}},
    {"DeviceIncluded", [](const std::string& d) { put(d, "z.A51", "$INCLUDE(/dev/zero)\n\tEND\n"); }, "z.A51", 1,
     "z.A51(1): error: '/dev/zero' is not a regular file", {{"z.hex", After::Absent}, {"z.lst", After::Present}}},
    {"FolderIncluded",
     [](const std::string& d) {
       put(d, "z.A51", "$INCLUDE(sub)\n\tEND\n");
       fs::create_directory(d + "/sub");
     },
     "z.A51", 1, "z.A51(1): error: 'sub' is a folder, not a source file", {{"z.hex", After::Absent}}},
    {"FileIncludesItself",
     [](const std::string& d) { put(d, "si.A51", "\tnop\n$INCLUDE(si.A51)\n$INCLUDE(si.A51)\n$INCLUDE(si.A51)\n\tEND\n"); },
     "si.A51", 1, "si.A51(3): error: 'si.A51' is already being included: si.A51 -> si.A51",
     {{"si.A51", After::Unchanged}, {"si.hex", After::Absent}}},
    {"IncludeLoopOfTwo",
     [](const std::string& d) {
       put(d, "m.A51", "$INCLUDE(a.inc)\n\tEND\n");
       put(d, "a.inc", "$INCLUDE(b.inc)\n");
       put(d, "b.inc", "\tnop\n$INCLUDE(a.inc)\n");
     },
     "m.A51", 1, "b.inc(2): error: 'a.inc' is already being included: m.A51 -> a.inc -> b.inc -> a.inc", {}},
    {"IncludeTreeTooLarge",
     [](const std::string& d) {
       // Each level includes the next one twice: 2^12 files without a loop.
       put(d, "m.A51", "$INCLUDE(l0.inc)\n\tEND\n");
       // No file includes itself here, directly or through others, so the loop check stays silent
       // and the limit on the number of files has to stop the run.
       for (int k = 0; k < 12; ++k)
         put(d, "l" + std::to_string(k) + ".inc",
             "$INCLUDE(l" + std::to_string(k + 1) + ".inc)\n$INCLUDE(l" + std::to_string(k + 1) + ".inc)\n");
       // The innermost file must exist; without it the first descent would end in an error about a
       // missing include.
       put(d, "l12.inc", "\tnop\n");
     },
     "m.A51", 1, "error: too many included files (more than 256)", {{"m.hex", After::Absent}}},
};

class Hostile : public testing::TestWithParam<HostileCase> {};

// Works in a fixed order: set up the folder, record the files that must survive, run the program,
// then compare. The checks are EXPECTs, so a wrong status still lets the file checks and the
// clean-up run.
TEST_P(Hostile, RefusedWithoutHarm) {
  const HostileCase& c = GetParam();
  const std::string dir = astest::scratchDir();
  c.setup(dir);
  std::map<std::string, std::string> before;
  // Only files marked Unchanged are read here, since the others may not exist yet or may be links
  // to a device.
  for (const FileCheck& f : c.files)
    if (f.after == After::Unchanged) before[f.name] = astest::readFile(dir + "/" + f.name);
  std::string out;
  // The timeout turns a hang, such as endless reading from /dev/zero, into a failure: timeout ends
  // with status 124 when it has to stop the program, and the rows expect 1.
  EXPECT_EQ(astest::run("cd " + dir + " && timeout 20 " + kAs + " " + c.args, &out), c.status) << out;
  EXPECT_NE(out.find(c.message), std::string::npos) << "expected: " << c.message << "\ngot:\n" << out;
  for (const FileCheck& f : c.files) {
    const std::string path = dir + "/" + f.name;
    struct stat info {};
    // lstat looks at the entry itself and does not follow links, so a link to /dev/full counts as
    // present for as long as the link is there.
    const bool exists = ::lstat(path.c_str(), &info) == 0;
    switch (f.after) {
      case After::Unchanged: EXPECT_EQ(astest::readFile(path), before[f.name]) << f.name; break;
      case After::Absent: EXPECT_FALSE(exists) << f.name; break;
      case After::Present: EXPECT_TRUE(exists) << f.name; break;
    }
  }
  // Removes links as links, so the devices they point to are not touched.
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Table, Hostile, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& i) { return std::string(i.param.name); });

// Nesting far beyond the bound, as generated input has it, is one error at
// its line instead of the end of the stack.
TEST(HostileDepth, DeepExpressionsAreOneErrorAtTheirLine) {
  // A plain sum has no parentheses but still counts as nested, one level for each operator. With
  // 25000 terms it goes far past the limit of 200, just as the 20000 parentheses and the 20000
  // minus signs do.
  std::string sum = "1";
  for (int k = 1; k < 25000; ++k) sum += "+1";
  const std::string lines[] = {
      "\tMOV A,#" + std::string(20000, '(') + "1" + std::string(20000, ')') + "\n",
      "\tMOV A,#" + sum + "\n",
      "\tMOV A,#" + std::string(20000, '-') + "1\n",
  };
  for (const std::string& line : lines) {
    auto p = astest::assembleText("\tnop\n" + line + "\tEND\n");
    EXPECT_EQ(astest::diagText(*p), "main.a51(2): error: expression nested too deeply (more than 200 levels)\n");
  }
}

// A symbol name longer than any buffer keeps its whole name and its own
// line in the symbol table.
TEST(HostileListing, LongSymbolNameKeepsItsLine) {
  // 300 characters are far wider than the name column of the table, so padding cannot apply and
  // the name has to push the other columns to the right.
  const std::string name(300, 'x');
  auto p = astest::assembleText(name + "\tEQU\t1\ny\tEQU\t2\n\tEND\n");
  const std::string lst = vantor::as::formatListing(*p, "main.a51");
  // The newlines at both ends of the pattern make it a complete line, so a name that was cut or
  // wrapped would not match.
  EXPECT_NE(lst.find("\n" + name + "  NUMB   0001H  NOT USED\n"), std::string::npos) << lst;
  // The short name after it must still be padded to the usual column, which shows that the long
  // one did not disturb the lines around it.
  EXPECT_NE(lst.find("\ny                                NUMB   0002H  NOT USED\n"), std::string::npos) << lst;
}

} // namespace
