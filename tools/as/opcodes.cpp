// The 8051 instruction set: one row per mnemonic and addressing mode with
// its opcode, and the encoder that turns a matched row into bytes.
//
// Operand bytes follow the opcode in the order the operands are written,
// except "mov direct,direct", which stores the source address first.  The
// generic "jmp" and "call" have no row of their own: they become sjmp, ajmp
// or ljmp (acall or lcall), the shortest that reaches the target.
#include "as.h"

#include <algorithm>
#include <cstdio>

namespace vantor::as {

namespace {

// What one operand of a row must be and how it is encoded. slotMatches, slotSize and encodeInstr
// each switch on it, so a new value needs a case in all three. Several values accept the same
// operand kind: S_DIRECT, S_BIT, S_REL and the two address slots all match a plain expression, so
// two rows of one mnemonic must differ in some other slot or in their operand count.
enum class Slot : uint8_t {
    S_A,
    S_AB,
    S_C,
    S_DPTR,
    S_AT_DPTR,
    S_AT_A_DPTR,
    S_AT_A_PC,
    S_AT_RI, // @R0/@R1: added to the opcode
    S_RN,    // R0..R7: added to the opcode
    S_IMM8,
    S_IMM16,
    S_DIRECT,
    S_BIT,
    S_NOTBIT,
    S_REL,    // signed 8-bit offset from the next instruction
    S_ADDR11, // ajmp/acall: 2K page address, high bits in the opcode
    S_ADDR16,
    S_NONE,
};

// A mnemonic's index here is its number throughout the encoder: findMnemonic returns it,
// Stmt::mnemonic holds it and the rows of kForms compare against it. Names are upper case and
// letters only, which the lower-casing in matchInstr relies on.
constexpr std::string_view kMnemonics[] = {
    "ACALL", "ADD",  "ADDC", "AJMP", "ANL",  "CALL", "CJNE", "CLR",  "CPL", "DA",   "DEC",   "DIV",
    "DJNZ",  "INC",  "JB",   "JBC",  "JC",   "JMP",  "JNB",  "JNC",  "JNZ", "JZ",   "LCALL", "LJMP",
    "MOV",   "MOVC", "MOVX", "MUL",  "NOP",  "ORL",  "POP",  "PUSH", "RET", "RETI", "RL",    "RLC",
    "RR",    "RRC",  "SETB", "SJMP", "SUBB", "SWAP", "XCH",  "XCHD", "XRL",
};

// Compile-time lookup, so kForms can name its mnemonics instead of numbering them. A misspelt name
// gives -1, which the static_assert below the table turns into a build error.
constexpr int mn(std::string_view name)
{
    for (size_t i = 0; i < std::size(kMnemonics); ++i)
        if (kMnemonics[i] == name)
            return static_cast<int>(i);
    return -1;
}

// One encoding. The opcode is a base value for register and 11-bit address slots, which put bits
// of the operand into it: "add a,R3" is 28H + 3 = 2BH. Slots are filled from s1 on, because
// matchInstr counts operands up to the first S_NONE.
struct Form {
    int mnem;
    uint8_t opcode;
    Slot s1 = Slot::S_NONE, s2 = Slot::S_NONE, s3 = Slot::S_NONE;
};

using S = Slot;

// Every instruction of the 8051, by mnemonic.
constexpr Form kForms[] = {
    {mn("ACALL"), 0x11, S::S_ADDR11},
    {mn("ADD"), 0x24, S::S_A, S::S_IMM8},
    {mn("ADD"), 0x25, S::S_A, S::S_DIRECT},
    {mn("ADD"), 0x26, S::S_A, S::S_AT_RI},
    {mn("ADD"), 0x28, S::S_A, S::S_RN},
    {mn("ADDC"), 0x34, S::S_A, S::S_IMM8},
    {mn("ADDC"), 0x35, S::S_A, S::S_DIRECT},
    {mn("ADDC"), 0x36, S::S_A, S::S_AT_RI},
    {mn("ADDC"), 0x38, S::S_A, S::S_RN},
    {mn("AJMP"), 0x01, S::S_ADDR11},
    {mn("ANL"), 0x52, S::S_DIRECT, S::S_A},
    {mn("ANL"), 0x53, S::S_DIRECT, S::S_IMM8},
    {mn("ANL"), 0x54, S::S_A, S::S_IMM8},
    {mn("ANL"), 0x55, S::S_A, S::S_DIRECT},
    {mn("ANL"), 0x56, S::S_A, S::S_AT_RI},
    {mn("ANL"), 0x58, S::S_A, S::S_RN},
    {mn("ANL"), 0x82, S::S_C, S::S_BIT},
    {mn("ANL"), 0xB0, S::S_C, S::S_NOTBIT},
    {mn("CJNE"), 0xB4, S::S_A, S::S_IMM8, S::S_REL},
    {mn("CJNE"), 0xB5, S::S_A, S::S_DIRECT, S::S_REL},
    {mn("CJNE"), 0xB6, S::S_AT_RI, S::S_IMM8, S::S_REL},
    {mn("CJNE"), 0xB8, S::S_RN, S::S_IMM8, S::S_REL},
    {mn("CLR"), 0xC2, S::S_BIT},
    {mn("CLR"), 0xC3, S::S_C},
    {mn("CLR"), 0xE4, S::S_A},
    {mn("CPL"), 0xB2, S::S_BIT},
    {mn("CPL"), 0xB3, S::S_C},
    {mn("CPL"), 0xF4, S::S_A},
    {mn("DA"), 0xD4, S::S_A},
    {mn("DEC"), 0x14, S::S_A},
    {mn("DEC"), 0x15, S::S_DIRECT},
    {mn("DEC"), 0x16, S::S_AT_RI},
    {mn("DEC"), 0x18, S::S_RN},
    {mn("DIV"), 0x84, S::S_AB},
    {mn("DJNZ"), 0xD5, S::S_DIRECT, S::S_REL},
    {mn("DJNZ"), 0xD8, S::S_RN, S::S_REL},
    {mn("INC"), 0x04, S::S_A},
    {mn("INC"), 0x05, S::S_DIRECT},
    {mn("INC"), 0x06, S::S_AT_RI},
    {mn("INC"), 0x08, S::S_RN},
    {mn("INC"), 0xA3, S::S_DPTR},
    {mn("JB"), 0x20, S::S_BIT, S::S_REL},
    {mn("JBC"), 0x10, S::S_BIT, S::S_REL},
    {mn("JC"), 0x40, S::S_REL},
    {mn("JMP"), 0x73, S::S_AT_A_DPTR},
    {mn("JNB"), 0x30, S::S_BIT, S::S_REL},
    {mn("JNC"), 0x50, S::S_REL},
    {mn("JNZ"), 0x70, S::S_REL},
    {mn("JZ"), 0x60, S::S_REL},
    {mn("LCALL"), 0x12, S::S_ADDR16},
    {mn("LJMP"), 0x02, S::S_ADDR16},
    {mn("MOV"), 0x74, S::S_A, S::S_IMM8},
    {mn("MOV"), 0xE5, S::S_A, S::S_DIRECT},
    {mn("MOV"), 0xE6, S::S_A, S::S_AT_RI},
    {mn("MOV"), 0xE8, S::S_A, S::S_RN},
    {mn("MOV"), 0xF5, S::S_DIRECT, S::S_A},
    {mn("MOV"), 0x75, S::S_DIRECT, S::S_IMM8},
    {mn("MOV"), 0x85, S::S_DIRECT, S::S_DIRECT},
    {mn("MOV"), 0x86, S::S_DIRECT, S::S_AT_RI},
    {mn("MOV"), 0x88, S::S_DIRECT, S::S_RN},
    {mn("MOV"), 0xF6, S::S_AT_RI, S::S_A},
    {mn("MOV"), 0x76, S::S_AT_RI, S::S_IMM8},
    {mn("MOV"), 0xA6, S::S_AT_RI, S::S_DIRECT},
    {mn("MOV"), 0xF8, S::S_RN, S::S_A},
    {mn("MOV"), 0x78, S::S_RN, S::S_IMM8},
    {mn("MOV"), 0xA8, S::S_RN, S::S_DIRECT},
    {mn("MOV"), 0xA2, S::S_C, S::S_BIT},
    {mn("MOV"), 0x92, S::S_BIT, S::S_C},
    {mn("MOV"), 0x90, S::S_DPTR, S::S_IMM16},
    {mn("MOVC"), 0x93, S::S_A, S::S_AT_A_DPTR},
    {mn("MOVC"), 0x83, S::S_A, S::S_AT_A_PC},
    {mn("MOVX"), 0xE0, S::S_A, S::S_AT_DPTR},
    {mn("MOVX"), 0xE2, S::S_A, S::S_AT_RI},
    {mn("MOVX"), 0xF0, S::S_AT_DPTR, S::S_A},
    {mn("MOVX"), 0xF2, S::S_AT_RI, S::S_A},
    {mn("MUL"), 0xA4, S::S_AB},
    {mn("NOP"), 0x00},
    {mn("ORL"), 0x42, S::S_DIRECT, S::S_A},
    {mn("ORL"), 0x43, S::S_DIRECT, S::S_IMM8},
    {mn("ORL"), 0x44, S::S_A, S::S_IMM8},
    {mn("ORL"), 0x45, S::S_A, S::S_DIRECT},
    {mn("ORL"), 0x46, S::S_A, S::S_AT_RI},
    {mn("ORL"), 0x48, S::S_A, S::S_RN},
    {mn("ORL"), 0x72, S::S_C, S::S_BIT},
    {mn("ORL"), 0xA0, S::S_C, S::S_NOTBIT},
    {mn("POP"), 0xD0, S::S_DIRECT},
    {mn("PUSH"), 0xC0, S::S_DIRECT},
    {mn("RET"), 0x22},
    {mn("RETI"), 0x32},
    {mn("RL"), 0x23, S::S_A},
    {mn("RLC"), 0x33, S::S_A},
    {mn("RR"), 0x03, S::S_A},
    {mn("RRC"), 0x13, S::S_A},
    {mn("SETB"), 0xD2, S::S_BIT},
    {mn("SETB"), 0xD3, S::S_C},
    {mn("SJMP"), 0x80, S::S_REL},
    {mn("SUBB"), 0x94, S::S_A, S::S_IMM8},
    {mn("SUBB"), 0x95, S::S_A, S::S_DIRECT},
    {mn("SUBB"), 0x96, S::S_A, S::S_AT_RI},
    {mn("SUBB"), 0x98, S::S_A, S::S_RN},
    {mn("SWAP"), 0xC4, S::S_A},
    {mn("XCH"), 0xC5, S::S_A, S::S_DIRECT},
    {mn("XCH"), 0xC6, S::S_A, S::S_AT_RI},
    {mn("XCH"), 0xC8, S::S_A, S::S_RN},
    {mn("XCHD"), 0xD6, S::S_A, S::S_AT_RI},
    {mn("XRL"), 0x62, S::S_DIRECT, S::S_A},
    {mn("XRL"), 0x63, S::S_DIRECT, S::S_IMM8},
    {mn("XRL"), 0x64, S::S_A, S::S_IMM8},
    {mn("XRL"), 0x65, S::S_A, S::S_DIRECT},
    {mn("XRL"), 0x66, S::S_A, S::S_AT_RI},
    {mn("XRL"), 0x68, S::S_A, S::S_RN},
    // Rows the generic jmp and call turn into (never matched directly).
    {mn("SJMP"), 0x80, S::S_REL},
    {mn("AJMP"), 0x01, S::S_ADDR11},
    {mn("LJMP"), 0x02, S::S_ADDR16},
    {mn("ACALL"), 0x11, S::S_ADDR11},
    {mn("LCALL"), 0x12, S::S_ADDR16},
};

// The 5 is the number of generic rows closing kForms. New instructions go above those rows; adding
// or removing a generic row means changing this number too.
constexpr int kMatchedRows = static_cast<int>(std::size(kForms)) - 5;
// With form 0, 1 or 2 a jmp picks the sjmp, ajmp or ljmp row. A call starts two rows later, so
// form 1 is acall (2 + 1 = row 3) and form 2 is lcall (row 4); form 0 would land on ljmp.
constexpr int kGenericRow = kMatchedRows; // jmp: + form; call: + 2 + form

static_assert(std::all_of(std::begin(kForms), std::end(kForms), [](const Form& f) { return f.mnem >= 0; }));

// JMP also has an ordinary row, for @A+DPTR, so the mnemonic alone does not make a jump generic;
// isGenericJump looks at the operand as well.
constexpr int kJmp = mn("JMP");
constexpr int kCall = mn("CALL");

// Bytes the slot adds after the opcode. Registers and fixed operands such as A or DPTR add none,
// and an 11-bit address adds one because its upper three bits go into the opcode.
int slotSize(Slot s)
{
    switch (s) {
    case S::S_IMM8:
    case S::S_DIRECT:
    case S::S_BIT:
    case S::S_NOTBIT:
    case S::S_REL:
    case S::S_ADDR11: return 1;
    case S::S_IMM16:
    case S::S_ADDR16: return 2;
    default: return 0;
    }
}

// Compares operand kinds only, never values, so a row can be chosen while symbols are still
// undefined. Ranges are checked later, in encodeInstr.
bool slotMatches(Slot s, const Operand& o)
{
    switch (s) {
    case S::S_A: return o.kind == OpKind::A;
    case S::S_AB: return o.kind == OpKind::Ab;
    case S::S_C: return o.kind == OpKind::C;
    case S::S_DPTR: return o.kind == OpKind::Dptr;
    case S::S_AT_DPTR: return o.kind == OpKind::AtDptr;
    case S::S_AT_A_DPTR: return o.kind == OpKind::AtADptr;
    case S::S_AT_A_PC: return o.kind == OpKind::AtAPc;
    case S::S_AT_RI: return o.kind == OpKind::AtR;
    case S::S_RN: return o.kind == OpKind::Reg;
    case S::S_IMM8:
    case S::S_IMM16: return o.kind == OpKind::Imm;
    case S::S_NOTBIT: return o.kind == OpKind::Notbit;
    case S::S_DIRECT:
    case S::S_BIT:
    case S::S_REL:
    case S::S_ADDR11:
    case S::S_ADDR16: return o.kind == OpKind::Expr;
    case S::S_NONE: return false;
    }
    return false;
}

// Valid only after matchInstr has accepted the statement, since that sets form or formIndex. For a
// generic jump the answer changes as relaxJump raises form.
const Form& rowOf(const Stmt& st)
{
    if (isGenericJump(st))
        return kForms[kGenericRow + (st.mnemonic == kCall ? 2 : 0) + st.form];
    return kForms[st.formIndex];
}

// Formats a value as the source would write it, with a leading 0 and a trailing H: 255 gives 0FFH,
// -5 gives -05H. The negation is done unsigned, so even the lowest int64_t has a defined
// magnitude.
std::string hexText(int64_t v)
{
    char buf[32];
    if (v < 0)
        std::snprintf(buf, sizeof buf, "-0%llXH", 0 - static_cast<unsigned long long>(v));
    else
        std::snprintf(buf, sizeof buf, "0%llXH", static_cast<unsigned long long>(v));
    return buf;
}

// Does an ajmp/acall or sjmp-style row reach target from pc?
bool reaches(Slot s, int64_t next, int64_t target)
{
    // Offsets count from the following instruction: with next at 0102H the reach is 0082H to
    // 0181H.
    if (s == S::S_REL)
        return target - next >= -128 && target - next <= 127;
    // The page is that of the following instruction, not of the jump itself. An ajmp at 07FEH has
    // next = 0800H, so it reaches 0800H to 0FFFH and not 0700H.
    if (s == S::S_ADDR11)
        return target >= 0 && (next & 0xF800) == (target & 0xF800);
    return true;
}

} // namespace

// The comparison is exact, so the caller passes the name in upper case. A result of -1 must not be
// stored and handed to matchInstr, which indexes kMnemonics with it.
int findMnemonic(std::string_view upperName)
{
    for (size_t i = 0; i < std::size(kMnemonics); ++i)
        if (kMnemonics[i] == upperName)
            return static_cast<int>(i);
    return -1;
}

bool isGenericJump(const Stmt& st)
{
    return (st.mnemonic == kJmp || st.mnemonic == kCall) && st.nops == 1 && st.ops[0].kind == OpKind::Expr;
}

// Picks the encoding from the operand kinds and records it in the statement: form for a generic
// jump, formIndex otherwise. instrSize, relaxJump and encodeInstr depend on that choice.
bool matchInstr(Stmt& st, std::string& error)
{
    if (isGenericJump(st)) {
        st.form = st.mnemonic == kCall ? 1 : 0; // call has no short form
        return true;
    }
    for (int i = 0; i < kMatchedRows; ++i) {
        const Form& f = kForms[i];
        if (f.mnem != st.mnemonic)
            continue;
        const Slot slots[3] = {f.s1, f.s2, f.s3};
        int n = 0;
        while (n < 3 && slots[n] != S::S_NONE)
            ++n;
        // The count must agree exactly, so an instruction with too few or too many operands falls
        // through to the error.
        if (n != st.nops)
            continue;
        bool ok = true;
        for (int k = 0; k < n && ok; ++k)
            ok = slotMatches(slots[k], st.ops[k]);
        if (!ok)
            continue;
        st.formIndex = static_cast<uint16_t>(i);
        return true;
    }
    std::string name(kMnemonics[st.mnemonic]);
    for (char& c : name)
        c = static_cast<char>(c - 'A' + 'a');
    error = "invalid operands for '" + name + "'";
    return false;
}

// For a generic jump the size follows the current form: 2 bytes for sjmp, ajmp and acall, 3 for
// ljmp and lcall. Addresses after it are therefore settled only once its form is.
int instrSize(const Stmt& st)
{
    const Form& f = rowOf(st);
    return 1 + slotSize(f.s1) + slotSize(f.s2) + slotSize(f.s3);
}

// For generic jumps only. Raises the form until the target is in reach and tells whether it
// changed, which means later addresses may move. The form never goes back down, so repeated passes
// cannot make a jump alternate between sizes. An unknown target leaves the form as it is.
bool relaxJump(Program& p, const PassState& ps, Stmt& st, int64_t pc)
{
    Value t = evalExpr(p, ps, st.ops[0].expr);
    if (!t.known || !t.error.empty())
        return false;
    bool grew = false;
    for (;;) {
        const Form& f = rowOf(st);
        // The size is taken anew each round because it belongs to the form being tried. From
        // 0000H, a jmp to 0100H is 254 bytes from its next instruction, too far for sjmp but in
        // the page for ajmp; one to 0900H ends as ljmp. Form 2 is accepted without a test, as
        // encodeInstr checks its range.
        if (st.form >= 2 || reaches(f.s1, pc + instrSize(st), t.v))
            return grew;
        ++st.form;
        grew = true;
    }
}

// Appends the finished bytes to out, or leaves out untouched and sets error. The form must be
// final by now, since the statement is not changed here.
bool encodeInstr(Program& p, const PassState& ps, const Stmt& st, int64_t pc, std::vector<uint8_t>& out,
                 std::string& error)
{
    const Form& f = rowOf(st);
    const Slot slots[3] = {f.s1, f.s2, f.s3};
    const int64_t next = pc + instrSize(st);
    uint8_t opcode = f.opcode;
    // Collected apart from out because a slot may still alter the opcode, which has to be written
    // first.
    std::vector<uint8_t> args;
    for (int k = 0; k < st.nops; ++k) {
        const Operand& o = st.ops[k];
        Slot s = slots[k];
        if (s == S::S_AT_RI || s == S::S_RN) {
            opcode = static_cast<uint8_t>(opcode + o.reg);
            continue;
        }
        if (slotSize(s) == 0)
            continue;
        Value v = evalExpr(p, ps, o.expr);
        // An undefined symbol arrives here as an error text too, so it stops the encoding.
        if (!v.error.empty()) {
            error = v.error;
            return false;
        }
        int64_t x = v.v;
        switch (s) {
        case S::S_IMM8:
            // Negative values are refused rather than truncated: -1 fails, while its low byte,
            // 0FFH, passes.
            if (x < 0 || x > 0xFF) {
                error = "immediate value " + hexText(x) + " out of range (0 to 0FFH)";
                return false;
            }
            args.push_back(static_cast<uint8_t>(x));
            break;
        case S::S_IMM16:
        case S::S_ADDR16:
            if (x < 0 || x > 0xFFFF) {
                error = (s == S::S_IMM16 ? "immediate value " : "code address ") + hexText(x)
                        + " out of range (0 to 0FFFFH)";
                return false;
            }
            // High byte first: 1234H is stored as 12H, 34H.
            args.push_back(static_cast<uint8_t>(x >> 8));
            args.push_back(static_cast<uint8_t>(x));
            break;
        case S::S_DIRECT:
            if (x < 0 || x > 0xFF) {
                error = "direct address " + hexText(x) + " out of range (0 to 0FFH)";
                return false;
            }
            args.push_back(static_cast<uint8_t>(x));
            break;
        case S::S_BIT:
        case S::S_NOTBIT:
            if (x < 0 || x > 0xFF) {
                error = "bit address " + hexText(x) + " out of range (0 to 0FFH)";
                return false;
            }
            args.push_back(static_cast<uint8_t>(x));
            break;
        case S::S_REL:
            if (!reaches(s, next, x)) {
                error = "relative jump out of range: target " + hexText(x) + " is " + std::to_string(x - next)
                        + " bytes away (-128 to 127)";
                return false;
            }
            // Stored in two's complement: a two-byte jump to itself has offset -2, stored as 0FEH.
            args.push_back(static_cast<uint8_t>(x - next));
            break;
        case S::S_ADDR11:
            if (!reaches(s, next, x)) {
                error = "target " + hexText(x) + " is outside the 2K page of " + hexText(next);
                return false;
            }
            // Address bits 8 to 10 become opcode bits 5 to 7. For ajmp to 0345H, 3 shifted left by
            // 5 is 60H, giving the bytes 61H, 45H.
            opcode = static_cast<uint8_t>(opcode | ((x >> 8) & 7) << 5);
            args.push_back(static_cast<uint8_t>(x));
            break;
        default: break;
        }
    }
    out.push_back(opcode);
    // No other row can end up with this opcode, even after register or page bits are added, so
    // args holds exactly two bytes here. "mov 30H,40H" becomes 85H, 40H, 30H.
    if (opcode == 0x85)
        std::swap(args[0], args[1]); // mov direct,direct: source first
    out.insert(out.end(), args.begin(), args.end());
    return true;
}

} // namespace vantor::as
