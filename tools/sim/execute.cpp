// The instruction loop: one switch over the 256 opcodes.
//
// Opcode map convention: in the arithmetic and logic rows, the low nibble
// selects the operand (4 #data, 5 direct, 6-7 @R0-@R1, 8-F R0-R7), so those
// rows are written once through OPERAND_CASES.  Every instruction's machine
// cycles come from kCycles; P is set from ACC after every instruction.
#include "sim.h"

namespace vantor::sim {

// Rows 0H to FH of the opcode map, sixteen columns each.
const std::array<std::uint8_t, 256> kCycles = {
    1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x: NOP AJMP LJMP RR INC
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 1x: JBC ACALL LCALL RRC DEC
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 2x: JB AJMP RET RL ADD
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 3x: JNB ACALL RETI RLC ADDC
    2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 4x: JC AJMP ORL
    2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 5x: JNC ACALL ANL
    2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 6x: JZ AJMP XRL
    2, 2, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 7x: JNZ ACALL ORL-C JMP MOV-#
    2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // 8x: SJMP AJMP ANL-C MOVC DIV MOV-dir
    2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 9x: MOV-DPTR ACALL MOV-bit MOVC SUBB
    2, 2, 1, 2, 4, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // Ax: ORL-C AJMP MOV-C INC-DPTR MUL - MOV
    2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // Bx: ANL-C ACALL CPL CJNE
    2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // Cx: PUSH AJMP CLR SWAP XCH
    2, 2, 1, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, // Dx: POP ACALL SETB DA DJNZ XCHD
    2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // Ex: MOVX AJMP CLR MOV-A
    2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // Fx: MOVX ACALL CPL MOV-from-A
};

namespace {

constexpr std::array<std::uint8_t, 256> makeParity()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned ones = 0;
        for (unsigned x = v; x != 0; x >>= 1)
            ones += x & 1;
        table[v] = static_cast<std::uint8_t>(ones & 1);
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> kParity = makeParity();

inline std::uint8_t fetch(Cpu& c)
{
    return c.code[c.pc++];
}

inline void jumpRelative(Cpu& c, std::uint8_t offset)
{
    c.pc = static_cast<std::uint16_t>(c.pc + static_cast<std::int8_t>(offset));
}

inline void call(Cpu& c, std::uint16_t target)
{
    c.push(static_cast<std::uint8_t>(c.pc));
    c.push(static_cast<std::uint8_t>(c.pc >> 8));
    c.pc = target;
}

inline std::uint16_t popAddress(Cpu& c)
{
    std::uint8_t high = c.pop();
    std::uint8_t low = c.pop();
    return static_cast<std::uint16_t>(high << 8 | low);
}

inline void setFlag(Cpu& c, std::uint8_t flag, bool on)
{
    c.pswByte() = static_cast<std::uint8_t>(on ? c.pswByte() | flag : c.pswByte() & ~flag);
}
inline bool carry(Cpu& c)
{
    return c.pswByte() & psw::CY;
}

// ADD and ADDC: CY is the carry out of bit 7, AC out of bit 3, OV is set
// when both operands have the same sign and the result another.
inline void add(Cpu& c, std::uint8_t x, unsigned carryIn)
{
    std::uint8_t a = c.acc();
    unsigned sum = a + x + carryIn;
    std::uint8_t r = static_cast<std::uint8_t>(sum);
    std::uint8_t flags = c.pswByte() & static_cast<std::uint8_t>(~(psw::CY | psw::AC | psw::OV));
    if (sum > 0xFF)
        flags |= psw::CY;
    if ((a & 0x0Fu) + (x & 0x0Fu) + carryIn > 0x0F)
        flags |= psw::AC;
    if (~(a ^ x) & (a ^ r) & 0x80)
        flags |= psw::OV;
    c.pswByte() = flags;
    c.acc() = r;
}

// SUBB: CY is the borrow into bit 7, AC the borrow into bit 3, OV is set
// when the operands differ in sign and the result's sign differs from A's.
inline void subb(Cpu& c, std::uint8_t x)
{
    std::uint8_t a = c.acc();
    unsigned borrow = carry(c) ? 1 : 0;
    std::uint8_t r = static_cast<std::uint8_t>(a - x - borrow);
    std::uint8_t flags = c.pswByte() & static_cast<std::uint8_t>(~(psw::CY | psw::AC | psw::OV));
    if (a < x + borrow)
        flags |= psw::CY;
    if ((a & 0x0Fu) < (x & 0x0Fu) + borrow)
        flags |= psw::AC;
    if ((a ^ x) & (a ^ r) & 0x80)
        flags |= psw::OV;
    c.pswByte() = flags;
    c.acc() = r;
}

// DA A: adds 6 to a low digit above 9 (or with AC) and 60H to a high digit
// above 9 (or with CY); each step may set CY but never clears it.
inline void decimalAdjust(Cpu& c)
{
    unsigned a = c.acc();
    bool cy = carry(c);
    if ((a & 0x0F) > 9 || (c.pswByte() & psw::AC)) {
        a += 0x06;
        if (a > 0xFF)
            cy = true;
        a &= 0xFF;
    }
    if ((a >> 4) > 9 || cy) {
        a += 0x60;
        if (a > 0xFF)
            cy = true;
        a &= 0xFF;
    }
    c.acc() = static_cast<std::uint8_t>(a);
    setFlag(c, psw::CY, cy);
}

// CJNE: CY is set when the first operand is below the second (unsigned);
// the jump is taken when they differ.
inline void compareJump(Cpu& c, std::uint8_t x, std::uint8_t y)
{
    std::uint8_t offset = fetch(c);
    setFlag(c, psw::CY, x < y);
    if (x != y)
        jumpRelative(c, offset);
}

// JB and JNB: jump when the bit equals `when`.
inline void jumpOnBit(Cpu& c, bool when)
{
    std::uint8_t bit = fetch(c);
    std::uint8_t offset = fetch(c);
    if (c.readBit(bit) == when)
        jumpRelative(c, offset);
}

// INC @Ri (delta 1) and DEC @Ri (delta 0FFH).
inline void addIndirect(Cpu& c, std::uint8_t addr, std::uint8_t delta)
{
    c.writeIndirect(addr, static_cast<std::uint8_t>(c.readIndirect(addr) + delta));
}

// Read-modify-write of a direct byte; on ports the latch is read, which is
// what readDirect returns.
template <typename F>
inline void modifyDirect(Cpu& c, std::uint8_t addr, F f)
{
    c.writeDirect(addr, static_cast<std::uint8_t>(f(c.readDirect(addr))));
}

inline std::uint16_t xramAddressRi(Cpu& c, std::uint8_t op)
{
    return static_cast<std::uint16_t>(c.sfr(sfr::P2) << 8 | c.reg(op & 1));
}

#define CASE_RI(base)                                                                                                  \
    case (base):                                                                                                       \
    case (base) + 1
#define CASE_RN(base)                                                                                                  \
    case (base):                                                                                                       \
    case (base) + 1:                                                                                                   \
    case (base) + 2:                                                                                                   \
    case (base) + 3:                                                                                                   \
    case (base) + 4:                                                                                                   \
    case (base) + 5:                                                                                                   \
    case (base) + 6:                                                                                                   \
    case (base) + 7

// Columns 4 to F of an arithmetic or logic row: `x` is the source operand.
#define OPERAND_CASES(row, stmt)                                                                                       \
    case (row) + 4: {                                                                                                  \
        std::uint8_t x = fetch(c);                                                                                     \
        stmt;                                                                                                          \
    } break;                                                                                                           \
    case (row) + 5: {                                                                                                  \
        std::uint8_t x = c.readDirect(fetch(c));                                                                       \
        stmt;                                                                                                          \
    } break;                                                                                                           \
        CASE_RI((row) + 6)                                                                                             \
            :                                                                                                          \
        {                                                                                                              \
            std::uint8_t x = c.readIndirect(c.reg(op & 1));                                                            \
            stmt;                                                                                                      \
        }                                                                                                              \
        break;                                                                                                         \
        CASE_RN((row) + 8)                                                                                             \
            :                                                                                                          \
        {                                                                                                              \
            std::uint8_t x = c.reg(op & 7);                                                                            \
            stmt;                                                                                                      \
        }                                                                                                              \
        break

// Executes the instruction at c.pc; c.pc ends at the next instruction.
inline void execute(Cpu& c, std::uint8_t op)
{
    ++c.pc;
    switch (op) {
    case 0x00: // NOP
        break;
    case 0x01:
    case 0x21:
    case 0x41:
    case 0x61:
    case 0x81:
    case 0xA1:
    case 0xC1:
    case 0xE1: { // AJMP addr11
        std::uint8_t low = fetch(c);
        c.pc = static_cast<std::uint16_t>((c.pc & 0xF800) | (op & 0xE0) << 3 | low);
        break;
    }
    case 0x11:
    case 0x31:
    case 0x51:
    case 0x71:
    case 0x91:
    case 0xB1:
    case 0xD1:
    case 0xF1: { // ACALL addr11
        std::uint8_t low = fetch(c);
        call(c, static_cast<std::uint16_t>((c.pc & 0xF800) | (op & 0xE0) << 3 | low));
        break;
    }
    case 0x02: { // LJMP addr16
        std::uint8_t high = fetch(c);
        std::uint8_t low = fetch(c);
        c.pc = static_cast<std::uint16_t>(high << 8 | low);
        break;
    }
    case 0x12: { // LCALL addr16
        std::uint8_t high = fetch(c);
        std::uint8_t low = fetch(c);
        call(c, static_cast<std::uint16_t>(high << 8 | low));
        break;
    }
    case 0x22: // RET
        c.pc = popAddress(c);
        break;
    case 0x32: // RETI: also ends the highest level in service
        c.pc = popAddress(c);
        c.inService &= (c.inService & kServiceHigh) ? static_cast<std::uint8_t>(~kServiceHigh)
                                                    : static_cast<std::uint8_t>(~kServiceLow);
        c.irqBlocked = true;
        break;

    // Rotates and accumulator-only operations.
    case 0x03: c.acc() = static_cast<std::uint8_t>(c.acc() >> 1 | c.acc() << 7); break; // RR A
    case 0x23: c.acc() = static_cast<std::uint8_t>(c.acc() << 1 | c.acc() >> 7); break; // RL A
    case 0x13: {                                                                        // RRC A
        std::uint8_t a = c.acc();
        c.acc() = static_cast<std::uint8_t>(a >> 1 | (carry(c) ? 0x80 : 0));
        setFlag(c, psw::CY, a & 0x01);
        break;
    }
    case 0x33: { // RLC A
        std::uint8_t a = c.acc();
        c.acc() = static_cast<std::uint8_t>(a << 1 | (carry(c) ? 0x01 : 0));
        setFlag(c, psw::CY, a & 0x80);
        break;
    }
    case 0xC4: c.acc() = static_cast<std::uint8_t>(c.acc() << 4 | c.acc() >> 4); break; // SWAP A
    case 0xE4: c.acc() = 0; break;                                                      // CLR A
    case 0xF4: c.acc() = static_cast<std::uint8_t>(~c.acc()); break;                    // CPL A
    case 0xD4: decimalAdjust(c); break;                                                 // DA A
    case 0xA4: { // MUL AB: CY cleared, OV when the product exceeds 0FFH
        unsigned product = unsigned(c.acc()) * c.sfr(sfr::B);
        c.acc() = static_cast<std::uint8_t>(product);
        c.sfr(sfr::B) = static_cast<std::uint8_t>(product >> 8);
        setFlag(c, psw::CY, false);
        setFlag(c, psw::OV, product > 0xFF);
        break;
    }
    case 0x84: { // DIV AB: CY cleared; division by zero sets OV, A and B stay
        std::uint8_t divisor = c.sfr(sfr::B);
        setFlag(c, psw::CY, false);
        setFlag(c, psw::OV, divisor == 0);
        if (divisor != 0) {
            std::uint8_t a = c.acc();
            c.acc() = static_cast<std::uint8_t>(a / divisor);
            c.sfr(sfr::B) = static_cast<std::uint8_t>(a % divisor);
        }
        break;
    }

    // INC and DEC (no flags).
    case 0x04: ++c.acc(); break;
    case 0x05: {
        std::uint8_t d = fetch(c);
        modifyDirect(c, d, [](unsigned v) { return v + 1; });
        break;
    }
        CASE_RI(0x06)
            : addIndirect(c, c.reg(op & 1), 1);
        break;
        CASE_RN(0x08)
            : ++c.reg(op & 7);
        break;
    case 0x14: --c.acc(); break;
    case 0x15: {
        std::uint8_t d = fetch(c);
        modifyDirect(c, d, [](unsigned v) { return v - 1; });
        break;
    }
        CASE_RI(0x16)
            : addIndirect(c, c.reg(op & 1), 0xFF);
        break;
        CASE_RN(0x18)
            : --c.reg(op & 7);
        break;
    case 0xA3:
        c.setDptr(static_cast<std::uint16_t>(c.dptr() + 1));
        break; // INC DPTR

        // Arithmetic and logic on A.
        OPERAND_CASES(0x20, add(c, x, 0));
        OPERAND_CASES(0x30, add(c, x, carry(c) ? 1 : 0));
        OPERAND_CASES(0x40, c.acc() |= x);
        OPERAND_CASES(0x50, c.acc() &= x);
        OPERAND_CASES(0x60, c.acc() ^= x);
        OPERAND_CASES(0x90, subb(c, x));

    // Logic on a direct byte.
    case 0x42: {
        std::uint8_t d = fetch(c);
        modifyDirect(c, d, [&](unsigned v) { return v | c.acc(); });
        break;
    }
    case 0x52: {
        std::uint8_t d = fetch(c);
        modifyDirect(c, d, [&](unsigned v) { return v & c.acc(); });
        break;
    }
    case 0x62: {
        std::uint8_t d = fetch(c);
        modifyDirect(c, d, [&](unsigned v) { return v ^ c.acc(); });
        break;
    }
    case 0x43: {
        std::uint8_t d = fetch(c);
        std::uint8_t k = fetch(c);
        modifyDirect(c, d, [k](unsigned v) { return v | k; });
        break;
    }
    case 0x53: {
        std::uint8_t d = fetch(c);
        std::uint8_t k = fetch(c);
        modifyDirect(c, d, [k](unsigned v) { return v & k; });
        break;
    }
    case 0x63: {
        std::uint8_t d = fetch(c);
        std::uint8_t k = fetch(c);
        modifyDirect(c, d, [k](unsigned v) { return v ^ k; });
        break;
    }

    // Conditional and relative jumps.
    case 0x80: {
        std::uint8_t r = fetch(c);
        jumpRelative(c, r);
        break;
    } // SJMP
    case 0x40: {
        std::uint8_t r = fetch(c);
        if (carry(c))
            jumpRelative(c, r);
        break;
    } // JC
    case 0x50: {
        std::uint8_t r = fetch(c);
        if (!carry(c))
            jumpRelative(c, r);
        break;
    } // JNC
    case 0x60: {
        std::uint8_t r = fetch(c);
        if (c.acc() == 0)
            jumpRelative(c, r);
        break;
    } // JZ
    case 0x70: {
        std::uint8_t r = fetch(c);
        if (c.acc() != 0)
            jumpRelative(c, r);
        break;
    }            // JNZ
    case 0x10: { // JBC bit,rel
        std::uint8_t b = fetch(c);
        std::uint8_t r = fetch(c);
        if (c.readBit(b)) {
            c.writeBit(b, false);
            jumpRelative(c, r);
        }
        break;
    }
    case 0x20: jumpOnBit(c, true); break;                                    // JB bit,rel
    case 0x30: jumpOnBit(c, false); break;                                   // JNB bit,rel
    case 0x73: c.pc = static_cast<std::uint16_t>(c.acc() + c.dptr()); break; // JMP @A+DPTR
    case 0xB4: {
        std::uint8_t k = fetch(c);
        compareJump(c, c.acc(), k);
        break;
    }
    case 0xB5: {
        std::uint8_t d = fetch(c);
        compareJump(c, c.acc(), c.readDirect(d));
        break;
    }
        CASE_RI(0xB6)
            :
        {
            std::uint8_t k = fetch(c);
            compareJump(c, c.readIndirect(c.reg(op & 1)), k);
            break;
        }
        CASE_RN(0xB8)
            :
        {
            std::uint8_t k = fetch(c);
            compareJump(c, c.reg(op & 7), k);
            break;
        }
    case 0xD5: { // DJNZ direct,rel
        std::uint8_t d = fetch(c);
        std::uint8_t r = fetch(c);
        std::uint8_t v = static_cast<std::uint8_t>(c.readDirect(d) - 1);
        c.writeDirect(d, v);
        if (v != 0)
            jumpRelative(c, r);
        break;
    }
        CASE_RN(0xD8)
            :
        {
            std::uint8_t r = fetch(c);
            if (--c.reg(op & 7) != 0)
                jumpRelative(c, r);
            break;
        }

    // Bit operations on the carry.
    case 0x72: {
        std::uint8_t b = fetch(c);
        if (c.readBit(b))
            setFlag(c, psw::CY, true);
        break;
    } // ORL C,bit
    case 0xA0: {
        std::uint8_t b = fetch(c);
        if (!c.readBit(b))
            setFlag(c, psw::CY, true);
        break;
    } // ORL C,/bit
    case 0x82: {
        std::uint8_t b = fetch(c);
        if (!c.readBit(b))
            setFlag(c, psw::CY, false);
        break;
    } // ANL C,bit
    case 0xB0: {
        std::uint8_t b = fetch(c);
        if (c.readBit(b))
            setFlag(c, psw::CY, false);
        break;
    } // ANL C,/bit
    case 0xA2: {
        std::uint8_t b = fetch(c);
        setFlag(c, psw::CY, c.readBit(b));
        break;
    } // MOV C,bit
    case 0x92: {
        std::uint8_t b = fetch(c);
        c.writeBit(b, carry(c));
        break;
    } // MOV bit,C
    case 0xB2: {
        std::uint8_t b = fetch(c);
        c.writeBit(b, !c.readBit(b));
        break;
    } // CPL bit
    case 0xC2: {
        std::uint8_t b = fetch(c);
        c.writeBit(b, false);
        break;
    } // CLR bit
    case 0xD2: {
        std::uint8_t b = fetch(c);
        c.writeBit(b, true);
        break;
    }                                                 // SETB bit
    case 0xB3: setFlag(c, psw::CY, !carry(c)); break; // CPL C
    case 0xC3: setFlag(c, psw::CY, false); break;     // CLR C
    case 0xD3:
        setFlag(c, psw::CY, true);
        break; // SETB C

    // Moves.
    case 0x74: c.acc() = fetch(c); break; // MOV A,#data
    case 0x75: {
        std::uint8_t d = fetch(c);
        std::uint8_t k = fetch(c);
        c.writeDirect(d, k);
        break;
    }
        CASE_RI(0x76)
            :
        {
            std::uint8_t k = fetch(c);
            c.writeIndirect(c.reg(op & 1), k);
            break;
        }
        CASE_RN(0x78)
            : c.reg(op & 7) = fetch(c);
        break;
    case 0x85: { // MOV direct,direct: the source byte comes first
        std::uint8_t src = fetch(c);
        std::uint8_t dst = fetch(c);
        c.writeDirect(dst, c.readDirect(src));
        break;
    }
        CASE_RI(0x86)
            :
        {
            std::uint8_t d = fetch(c);
            c.writeDirect(d, c.readIndirect(c.reg(op & 1)));
            break;
        }
        CASE_RN(0x88)
            :
        {
            std::uint8_t d = fetch(c);
            c.writeDirect(d, c.reg(op & 7));
            break;
        }
    case 0x90: { // MOV DPTR,#data16
        std::uint8_t high = fetch(c);
        std::uint8_t low = fetch(c);
        c.setDptr(static_cast<std::uint16_t>(high << 8 | low));
        break;
    }
        CASE_RI(0xA6)
            :
        {
            std::uint8_t d = fetch(c);
            c.writeIndirect(c.reg(op & 1), c.readDirect(d));
            break;
        }
        CASE_RN(0xA8)
            :
        {
            std::uint8_t d = fetch(c);
            c.reg(op & 7) = c.readDirect(d);
            break;
        }
    case 0xE5: {
        std::uint8_t d = fetch(c);
        c.acc() = c.readDirect(d);
        break;
    }
        CASE_RI(0xE6)
            : c.acc() = c.readIndirect(c.reg(op & 1));
        break;
        CASE_RN(0xE8)
            : c.acc() = c.reg(op & 7);
        break;
    case 0xF5: {
        std::uint8_t d = fetch(c);
        c.writeDirect(d, c.acc());
        break;
    }
        CASE_RI(0xF6)
            : c.writeIndirect(c.reg(op & 1), c.acc());
        break;
        CASE_RN(0xF8)
            : c.reg(op & 7) = c.acc();
        break;
    case 0x83: c.acc() = c.codeByte(static_cast<std::uint16_t>(c.pc + c.acc())); break;     // MOVC A,@A+PC
    case 0x93: c.acc() = c.codeByte(static_cast<std::uint16_t>(c.dptr() + c.acc())); break; // MOVC A,@A+DPTR
    case 0xE0:
        c.acc() = c.xram[c.dptr()];
        break; // MOVX A,@DPTR
        CASE_RI(0xE2)
            : c.acc() = c.xram[xramAddressRi(c, op)];
        break; // MOVX A,@Ri
    case 0xF0:
        c.xram[c.dptr()] = c.acc();
        break; // MOVX @DPTR,A
        CASE_RI(0xF2)
            : c.xram[xramAddressRi(c, op)] = c.acc();
        break; // MOVX @Ri,A

    // Exchanges.
    case 0xC5: { // XCH A,direct
        std::uint8_t d = fetch(c);
        std::uint8_t v = c.readDirect(d);
        c.writeDirect(d, c.acc());
        c.acc() = v;
        break;
    }
        CASE_RI(0xC6)
            :
        { // XCH A,@Ri
            std::uint8_t a = c.reg(op & 1);
            std::uint8_t v = c.readIndirect(a);
            c.writeIndirect(a, c.acc());
            c.acc() = v;
            break;
        }
        CASE_RN(0xC8)
            :
        {
            std::uint8_t v = c.reg(op & 7);
            c.reg(op & 7) = c.acc();
            c.acc() = v;
            break;
        }
        CASE_RI(0xD6)
            :
        { // XCHD A,@Ri: swaps the low nibbles
            std::uint8_t a = c.reg(op & 1);
            std::uint8_t v = c.readIndirect(a);
            std::uint8_t acc = c.acc();
            c.writeIndirect(a, static_cast<std::uint8_t>((v & 0xF0) | (acc & 0x0F)));
            c.acc() = static_cast<std::uint8_t>((acc & 0xF0) | (v & 0x0F));
            break;
        }

    // Stack.  PUSH increments SP before the byte is read, so PUSH SP stores
    // the new SP; POP decrements SP before the byte is written, so POP SP
    // leaves the popped byte in SP.
    case 0xC0: {
        std::uint8_t d = fetch(c);
        std::uint8_t sp = ++c.sfr(sfr::SP);
        c.writeIndirect(sp, c.readDirect(d));
        break;
    }
    case 0xD0: {
        std::uint8_t d = fetch(c);
        std::uint8_t v = c.pop();
        c.writeDirect(d, v);
        break;
    }

    case 0xA5: // the one undefined opcode
        c.fault = Fault::UndefinedOpcode;
        break;
    }
}

#undef OPERAND_CASES
#undef CASE_RN
#undef CASE_RI

inline bool timersRunning(const Cpu& c)
{
    return (c.sfr(sfr::TCON) & 0x50) != 0 || (c.sfr(sfr::TMOD) & 0x03) == 0x03;
}

} // namespace

Stop runCpu(Cpu& c, std::uint64_t maxInstructions)
{
    c.fault = Fault::None;
    for (;;) {
        while (c.nextInjection < c.injections.size() && c.injections[c.nextInjection].count <= c.instructions) {
            raiseRequest(c, c.injections[c.nextInjection].vector);
            ++c.nextInjection;
        }
        if ((c.sfr(sfr::IE) & 0x80) && !c.irqBlocked) {
            pollInterrupts(c);
            if (c.fault != Fault::None)
                return Stop::Error;
        }
        std::uint16_t pc = c.pc;
        if (c.marks[pc] != 0 || c.instructions >= maxInstructions) {
            if (c.marks[pc] & kMarkStop)
                return Stop::Breakpoint;
            if (c.instructions >= maxInstructions)
                return Stop::Limit;
            c.fault = Fault::UnloadedCode;
            return Stop::Error;
        }
        c.irqBlocked = false;
        std::uint8_t op = c.code[pc];
        unsigned cycles = kCycles[op];
        // Timers count the instruction's cycles before its own writes land:
        // SETB TR0 starts counting after itself, MOV TL0,#n leaves exactly n,
        // and a flag raised meanwhile is seen at the end of the instruction.
        if (timersRunning(c) || c.serial.active)
            advanceTimers(c, cycles);
        execute(c, op);
        if (c.fault != Fault::None) {
            c.pc = pc;
            return Stop::Error;
        }
        ++c.instructions;
        c.cycles += cycles;
        std::uint8_t& flags = c.pswByte();
        flags = static_cast<std::uint8_t>((flags & ~psw::P) | kParity[c.acc()]);
    }
}

} // namespace vantor::sim
