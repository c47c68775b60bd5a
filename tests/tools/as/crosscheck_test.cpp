// Cross-check against mcu8051ide used as an assembler: a generated table of
// every opcode and addressing mode (and a page of directives and
// expressions) must give identical bytes from both assemblers.  The table
// avoids what mcu8051ide does differently on purpose: '?' in names, names
// that differ only by case, and the generic jmp/call, which it sizes from
// a first pass that does not follow ORG.  Two readings differ and are left
// out: mcu8051ide binds SHL and SHR looser than + and - (ASM51 binds them as
// tightly as *), and inside a DB list it moves $ along the items (here $ is
// the start of the statement, as for every other statement).
#include "as_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const char* const kDirect[] = {"00H", "30H", "7FH", "80H", "0E0H", "0FFH", "ACC", "B", "PSW", "SP", "DPL",
                               "DPH", "P0", "P1", "P2", "P3", "IE", "SBUF", "vx", "vx+1", "AR3"};
const char* const kImm[] = {"0", "1", "7FH", "80H", "0FFH", "'a'", "LOW(1234H)", "HIGH(1234H)", "255", "101B"};
const char* const kBits[] = {"00H", "7FH", "20H.0", "2FH.7", "ACC.7", "P1.0", "B.3", "CY", "EA", "TI", "vbit",
                             "0F7H"};
const char* const kArith[] = {"add", "addc", "subb", "orl", "anl", "xrl"};

// The instruction table, with a label every few lines so that relative
// jumps always have a near target behind (lN) and ahead (lN+1).
std::string instructionTable() {
  std::vector<std::string> lines;
  auto add = [&](std::string s) { lines.push_back(std::move(s)); };
  for (const char* s : {"nop", "rr A", "rrc A", "rl A", "rlc A", "ret", "reti", "inc A", "dec A", "inc DPTR",
                        "jmp @A+DPTR", "movc A,@A+PC", "movc A,@A+DPTR", "div AB", "mul AB", "clr A", "cpl A",
                        "clr C", "setb C", "cpl C", "swap A", "da A", "movx A,@DPTR", "movx @DPTR,A",
                        "mov DPTR,#0", "mov DPTR,#1234H", "mov DPTR,#0FFFFH", "mov DPTR,#far1"})
    add(s);
  for (int n = 0; n < 8; ++n) {
    std::string r = "R" + std::to_string(n);
    for (const char* op : kArith) add(std::string(op) + " A," + r);
    for (const char* f : {"inc %", "dec %", "mov A,%", "mov %,A", "xch A,%", "mov %,#5AH", "mov 30H,%",
                          "mov %,31H", "cjne %,#3,@", "djnz %,@"}) {
      std::string s = f;
      s.replace(s.find('%'), 1, r);
      add(s);
    }
  }
  for (int i = 0; i < 2; ++i) {
    std::string r = "@R" + std::to_string(i);
    for (const char* op : kArith) add(std::string(op) + " A," + r);
    for (const char* f : {"inc %", "dec %", "mov A,%", "mov %,A", "xch A,%", "xchd A,%", "mov %,#0C3H",
                          "mov 30H,%", "mov %,31H", "movx A,%", "movx %,A", "cjne %,#3,@"}) {
      std::string s = f;
      s.replace(s.find('%'), 1, r);
      add(s);
    }
  }
  for (const char* d : kDirect) {
    std::string x = d;
    for (const char* op : kArith) add(std::string(op) + " A," + x);
    for (const char* op : {"orl", "anl", "xrl"}) {
      add(std::string(op) + " " + x + ",A");
      add(std::string(op) + " " + x + ",#55H");
    }
    for (const char* f : {"inc ", "dec ", "push ", "pop ", "mov A,", "xch A,"}) add(f + x);
    add("cjne A," + x + ",@");
    add("djnz " + x + ",@");
    add("mov " + x + ",A");
    add("mov " + x + ",#0AAH");
    add("mov " + x + ",30H");
    add("mov 30H," + x);
  }
  for (const char* i : kImm) {
    std::string x = std::string("#") + i;
    for (const char* op : kArith) add(std::string(op) + " A," + x);
    add("mov A," + x);
    add("cjne A," + x + ",@");
  }
  for (const char* b : kBits) {
    std::string x = b;
    for (const char* f : {"clr ", "setb ", "cpl ", "anl C,", "anl C,/", "orl C,", "orl C,/", "mov C,"}) add(f + x);
    add("mov " + x + ",C");
    for (const char* j : {"jb ", "jnb ", "jbc "}) add(j + x + ",@");
  }
  for (const char* j : {"sjmp", "jc", "jnc", "jz", "jnz"}) {
    add(std::string(j) + " @");
    add(std::string(j) + " $");
  }
  for (const char* j : {"ljmp", "lcall"}) {
    add(std::string(j) + " far1");
    add(std::string(j) + " 0");
    add(std::string(j) + " 0FFFFH");
  }

  std::string out = "vx\tDATA\t40H\nvbit\tBIT\t21H.5\n\tUSING\t2\n\tCSEG\tAT\t0\n";
  int label = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k % 12 == 0) out += "l" + std::to_string(label++) + ":\n";
    std::string s = lines[k];
    size_t at = s.rfind('@');
    if (at != std::string::npos && at + 1 == s.size()) // alternately the label behind and ahead
      s.replace(at, 1, "l" + std::to_string(k % 2 ? label - 1 : label));
    out += "\t" + s + "\n";
  }
  out += "l" + std::to_string(label) + ":\n\tnop\n";
  // ajmp and acall into every 256-byte part of one 2K page.
  out += "\tORG\t3000H\n";
  for (int page = 0; page < 8; ++page) {
    char t[16];
    std::snprintf(t, sizeof t, "3%X%02XH", page, page * 0x21 + 3);
    out += std::string("\tajmp\t") + t + "\n\tacall\t" + t + "\n";
  }
  out += "\tORG\t0F000H\nfar1:\tnop\n";
  return out;
}

// Directives and expressions that both assemblers read the same way.
std::string directiveTable() {
  return "\tDSEG\tAT\t30H\nd1:\tDS\t2\nd2:\tDS\t1\n"
         "\tCSEG\tAT\t4000H\n"
         "k1\tEQU\t1234H\nk2\tSET\t7\nport\tDATA\t90H\nled\tBIT\t93H\n"
         "tab:\tDB\tLOW(tab),HIGH(tab),002H\n"
         "\tDB\t'hello',0\n\tDB\t'a\\nb\\tc\\\\d\\'e'\n\tDB\t'it''s'\n"
         "\tDB\t2 SHL 3,17 MOD 5,NOT 0FFFEH,HIGH 1234H,LOW(k1),(3+4)*2,10/3\n"
         "\tDB\t0F0H AND 3CH,0F0H OR 0FH,0FFH XOR 0AAH,101B,17O,17Q,'A',10D\n"
         "\tDB\t1+2*3,HIGH(k1+100H),k2,d1,d2,d1+1\n\tDB\t$-tab\n"
         "\tDW\t1234H\n\tDW\ttab\n\tDW\t0\n"
         "\tmov\tport,#k2\n\tsetb\tled\n\tmov\td2,d1\n\tmov\tA,#HIGH(k1)\n"
         "\tUSING\t1\n\tmov\tA,AR0\n\tpush\tAR7\n\tUSING\t0\n\tpop\tAR1\n"
         "\tmov\tR0,#d1\n\tmov\tDPTR,#tab\n\tsjmp\t$\n";
}

void crossCheck(const std::string& name, const std::string& source) {
  ASSERT_EQ(astest::run("command -v mcu8051ide"), 0) << "mcu8051ide is missing: apt-get install mcu8051ide";
  auto mine = astest::assembleText(source);
  ASSERT_EQ(mine->errors, 0) << astest::diagText(*mine);
  std::string dir = astest::scratchDir();
  std::string file = dir + "/" + name + ".asm";
  astest::writeFile(file, source);
  std::string out;
  int status = astest::run("cd " + dir + " && mcu8051ide --nocolor --no-sim --no-bin --assemble " + name + ".asm", &out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(out.find("Syntax error"), std::string::npos) << out;
  std::vector<int> theirs;
  ASSERT_TRUE(astest::parseHex(astest::readFile(dir + "/" + name + ".hex"), theirs));
  int mismatches = 0;
  for (int a = 0; a < 65536 && mismatches < 10; ++a) {
    if (mine->image[a] == theirs[a]) continue;
    ++mismatches;
    std::string line;
    for (size_t i = 0; i < mine->stmts.size(); ++i) {
      const auto& pl = mine->placed[i];
      if (pl.nbytes && a >= pl.address && a < pl.address + pl.nbytes) line = std::string(mine->stmts[i].text);
    }
    ADD_FAILURE() << "at " << std::hex << a << ": vantor-as " << mine->image[a] << ", mcu8051ide " << theirs[a]
                  << "  (" << line << ")";
  }
  int count = 0;
  for (int a = 0; a < 65536; ++a) count += theirs[a] >= 0;
  EXPECT_GT(count, 0);
  fs::remove_all(dir);
}

TEST(CrossCheck, EveryOpcodeAndAddressingMode) {
  std::string src = instructionTable() + "\tEND\n";
  // Every opcode but the undefined 0A5H appears in the table.
  auto p = astest::assembleText(src);
  std::vector<bool> seen(256, false);
  for (const auto& pl : p->placed)
    if (pl.nbytes) seen[p->code[pl.bytes]] = true;
  for (int op = 0; op < 256; ++op) {
    if (op == 0xA5) continue;
    EXPECT_TRUE(seen[op]) << "opcode " << std::hex << op << " is not in the table";
  }
  crossCheck("opcodes", src);
}

TEST(CrossCheck, DirectivesAndExpressions) { crossCheck("directives", directiveTable() + "\tEND\n"); }

} // namespace
