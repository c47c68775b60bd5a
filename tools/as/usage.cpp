// The memory summary: bytes of each memory space the program reserves and
// the stack it may need.
//
// The stack estimate reads the code bytes.  From reset (address 0) and
// from each interrupt vector it follows every path of the code: both ways
// of each conditional branch, jumps to their targets, until RET or RETI.
// On the way PUSH and POP, INC SP and DEC SP, SP saved to a register and
// restored from it, and SP moved by "MOV A,SP / ADD A,#n / MOV SP,A" or
// "MOV A,#n / ADD A,SP / MOV SP,A" (A also named as the direct byte ACC)
// change the depth; a call adds its return address (2 bytes) and the
// callee's own need, found the same way, on top of the depth at the call.  The reset path's first "MOV SP,#n"
// gives the stack's start.  An interrupt adds the return address it pushes
// and its routine's need on top of whatever it interrupts; the largest of
// them is counted, as for interrupts of one priority level.  Jumps through
// @A+DPTR cannot be followed; a call chain that reaches itself, or a depth
// that keeps growing round a loop, has no bound.
#include "as.h"

#include <algorithm>
#include <map>
#include <set>

namespace vantor::as {

namespace {

constexpr uint8_t kSP = 0x81;
constexpr uint8_t kACC = 0xE0;
constexpr uint16_t kVectorAddresses[] = {0x0003, 0x000B, 0x0013, 0x001B, 0x0023, 0x002B};

struct Instr {
    int64_t address;
    const uint8_t* bytes;
    uint32_t size;
};

bool isCall(const Instr& in)
{
    return in.bytes[0] == 0x12 || (in.bytes[0] & 0x1F) == 0x11;
}

// The target of an absolute or long call or jump, or -1.
int64_t jumpTarget(const Instr& in)
{
    const uint8_t op = in.bytes[0];
    if ((op == 0x02 || op == 0x12) && in.size == 3)
        return in.bytes[1] << 8 | in.bytes[2];
    if (((op & 0x1F) == 0x01 || (op & 0x1F) == 0x11) && in.size == 2)
        return ((in.address + 2) & 0xF800) | ((op >> 5) << 8) | in.bytes[1];
    if (op == 0x80 && in.size == 2)
        return (in.address + 2 + static_cast<int8_t>(in.bytes[1])) & 0xFFFF;
    return -1;
}

// Where control goes after an instruction: on to the next one (`next`),
// to a branch target (-1: none), or nowhere (RET, RETI, a jump through
// @A+DPTR).
struct Flow {
    bool next = true;
    int64_t branch = -1;
};

Flow flowOf(const Instr& in)
{
    const uint8_t op = in.bytes[0];
    const int64_t after = in.address + in.size;
    auto rel = [&](uint8_t offset) { return (after + static_cast<int8_t>(offset)) & 0xFFFF; };
    if (op == 0x22 || op == 0x32 || op == 0x73)
        return {false, -1}; // RET, RETI, JMP @A+DPTR
    if (op == 0x02 || (op & 0x1F) == 0x01 || op == 0x80)
        return {false, jumpTarget(in)}; // LJMP, AJMP, SJMP
    if ((op == 0x40 || op == 0x50 || op == 0x60 || op == 0x70 || (op >= 0xD8 && op <= 0xDF)) && in.size == 2)
        return {true, rel(in.bytes[1])}; // JC JNC JZ JNZ, DJNZ Rn
    if ((op == 0x10 || op == 0x20 || op == 0x30 || (op >= 0xB4 && op <= 0xBF) || op == 0xD5) && in.size == 3)
        return {true, rel(in.bytes[2])}; // JBC JB JNB, CJNE, DJNZ dir
    return {};
}

// The stack state along one path through a routine.
struct PathState {
    std::size_t index;
    int depth;
    std::map<uint8_t, int> saved; // register or direct byte holding SP -> depth then
    bool aIsSp;                   // A holds SP plus aDelta
    int aDelta;
    int aConst; // A holds this constant (after MOV A,#n), or -1
};

constexpr int kDepthLimit = 256;

struct StackWalk {
    std::vector<Instr> code;     // by address
    std::map<int64_t, int> need; // entry -> bytes
    std::set<int64_t> walking;
    bool unbounded = false;
    bool indirect = false;
    int spInit = -1;

    // Index of the instruction at `address`, or code.size().
    std::size_t at(int64_t address) const
    {
        auto it = std::lower_bound(code.begin(), code.end(), address,
                                   [](const Instr& in, int64_t a) { return in.address < a; });
        return it != code.end() && it->address == address ? static_cast<std::size_t>(it - code.begin()) : code.size();
    }

    // Follows every path from `entry` to its returns; the deepest the stack
    // gets on the way, calls included.
    int needOf(int64_t entry, bool reset = false)
    {
        if (auto found = need.find(entry); found != need.end())
            return found->second;
        if (walking.count(entry) != 0) {
            unbounded = true;
            return 0;
        }
        walking.insert(entry);
        std::vector<int> seen(code.size(), -1); // deepest depth each instruction was reached with
        std::vector<PathState> work;
        if (std::size_t first = at(entry); first < code.size())
            work.push_back({first, 0, {}, false, 0, -1});
        int deepest = 0;
        while (!work.empty()) {
            PathState st = std::move(work.back());
            work.pop_back();
            while (st.index < code.size() && st.depth > seen[st.index]) {
                seen[st.index] = st.depth;
                const Instr& in = code[st.index];
                step(in, st, reset, deepest);
                if (st.depth >= kDepthLimit) {
                    unbounded = true;
                    break;
                }
                deepest = std::max(deepest, st.depth);
                const Flow flow = flowOf(in);
                if (in.bytes[0] == 0x73)
                    indirect = true;
                if (flow.branch >= 0) {
                    if (std::size_t b = at(flow.branch); b < code.size()) {
                        PathState other = st;
                        other.index = b;
                        if (flow.next)
                            work.push_back(std::move(other));
                        else
                            st = std::move(other);
                    }
                    if (!flow.next) {
                        if (at(flow.branch) >= code.size())
                            break;
                        continue;
                    }
                } else if (!flow.next) {
                    break;
                }
                const int64_t after = in.address + in.size;
                if (st.index + 1 >= code.size() || code[st.index + 1].address != after)
                    break;
                ++st.index;
            }
        }
        walking.erase(entry);
        need[entry] = deepest;
        return deepest;
    }

    // What one instruction does to the stack.
    void step(const Instr& in, PathState& st, bool reset, int& deepest)
    {
        const uint8_t op = in.bytes[0];
        const uint8_t b1 = in.size > 1 ? in.bytes[1] : 0;
        const uint8_t b2 = in.size > 2 ? in.bytes[2] : 0;
        bool keepsA = false;
        int aConst = -1;
        if (op == 0x74) {
            aConst = b1; // MOV A,#n
        } else if (op == 0x25 && b1 == kSP && st.aConst >= 0) {
            st.aIsSp = true; // ADD A,SP after MOV A,#n
            st.aDelta = static_cast<int8_t>(st.aConst);
            keepsA = true;
        } else if (op == 0xC0) {
            ++st.depth; // PUSH
        } else if (op == 0xD0) {
            st.depth = std::max(0, st.depth - 1); // POP
        } else if (op == 0x05 && b1 == kSP) {
            ++st.depth; // INC SP
        } else if (op == 0x15 && b1 == kSP) {
            st.depth = std::max(0, st.depth - 1); // DEC SP
        } else if (op == 0x75 && b1 == kSP) {
            if (reset && spInit < 0)
                spInit = b2; // MOV SP,#n
        } else if (op == 0x85 && b1 == kSP && b2 == kACC) {
            st.aIsSp = true; // MOV ACC,SP
            st.aDelta = 0;
            keepsA = true;
        } else if (op == 0x85 && b1 == kSP) {
            st.saved[b2] = st.depth; // MOV dir,SP
        } else if (op >= 0xA8 && op <= 0xAF && b1 == kSP) {
            st.saved[op & 7] = st.depth; // MOV Rn,SP (as bank 0's address)
        } else if (op == 0x85 && b2 == kSP && b1 != kACC) {
            if (auto s = st.saved.find(b1); s != st.saved.end())
                st.depth = s->second; // MOV SP,dir
        } else if (op >= 0x88 && op <= 0x8F && b1 == kSP) {
            if (auto s = st.saved.find(op & 7); s != st.saved.end())
                st.depth = s->second; // MOV SP,Rn
        } else if (op == 0xE5 && b1 == kSP) {
            st.aIsSp = true; // MOV A,SP
            st.aDelta = 0;
            keepsA = true;
        } else if ((op == 0x24 || op == 0x94) && st.aIsSp) {
            st.aDelta += op == 0x24 ? static_cast<int8_t>(b1) : -static_cast<int8_t>(b1); // ADD / SUBB A,#n
            keepsA = true;
        } else if (op == 0xC3 && st.aIsSp) {
            keepsA = true; // CLR C before SUBB
        } else if (((op == 0xF5 && b1 == kSP) || (op == 0x85 && b1 == kACC && b2 == kSP)) && st.aIsSp) {
            st.depth = std::max(0, st.depth + st.aDelta); // MOV SP,A or MOV SP,ACC
        } else if (isCall(in)) {
            const int64_t target = jumpTarget(in);
            if (target >= 0)
                deepest = std::max(deepest, st.depth + 2 + needOf(target));
        }
        if (!keepsA)
            st.aIsSp = false;
        st.aConst = aConst;
    }
};

int countUsed(const std::vector<bool>& used)
{
    return static_cast<int>(std::count(used.begin(), used.end(), true));
}

} // namespace

MemoryUsage measureMemory(const Program& p)
{
    MemoryUsage u;
    for (int16_t byte : p.image)
        if (byte >= 0)
            ++u.codeBytes;

    std::vector<bool> data(256), idata(256), bits(256), xdata(65536);
    for (const Reservation& r : p.reserved) {
        std::vector<bool>* map = r.seg == Seg::Data    ? &data
                                 : r.seg == Seg::Idata ? &idata
                                 : r.seg == Seg::Bit   ? &bits
                                 : r.seg == Seg::Xdata ? &xdata
                                                       : nullptr;
        if (map == nullptr)
            continue;
        for (int64_t a = r.address; a < r.address + r.size && a < static_cast<int64_t>(map->size()); ++a)
            (*map)[static_cast<std::size_t>(a)] = true;
    }
    u.dataBytes = countUsed(data);
    u.idataBytes = countUsed(idata);
    u.bits = countUsed(bits);
    u.xdataBytes = countUsed(xdata);
    for (int a = 0; a < 256; ++a) {
        if (idata[a])
            u.idataTop = a;
        if (data[a] || idata[a])
            u.iramUsed[a] = true;
    }
    // Bit addresses 00H to 7FH are the bits of bytes 20H to 2FH.
    for (int bit = 0; bit < 0x80; ++bit)
        if (bits[bit])
            u.iramUsed[0x20 + bit / 8] = true;
    for (int bank = 0; bank < 4; ++bank)
        if (p.banks & (1u << bank))
            for (int r = 0; r < 8; ++r)
                u.iramUsed[bank * 8 + r] = true;

    StackWalk walk;
    for (std::size_t i = 0; i < p.stmts.size() && i < p.placed.size(); ++i) {
        const Placed& pl = p.placed[i];
        if (p.stmts[i].kind == StmtKind::Instr && pl.nbytes > 0 && pl.address >= 0)
            walk.code.push_back({pl.address, &p.code[pl.bytes], pl.nbytes});
    }
    std::sort(walk.code.begin(), walk.code.end(), [](const Instr& a, const Instr& b) { return a.address < b.address; });
    std::vector<int64_t> handlers;
    // A vector that holds only RETI serves no interrupt.
    for (uint16_t vector : kVectorAddresses)
        if (std::size_t i = walk.at(vector); i < walk.code.size() && walk.code[i].bytes[0] != 0x32)
            handlers.push_back(vector);
    u.mainNeed = walk.needOf(0, true);
    for (int64_t h : handlers)
        u.interruptNeed = std::max(u.interruptNeed, 2 + walk.needOf(h));
    u.stackStart = (walk.spInit >= 0 ? walk.spInit : 0x07) + 1;
    u.unbounded = walk.unbounded;
    u.indirect = walk.indirect;
    return u;
}

int stackRoom(const MemoryUsage& u, int iramSize)
{
    int room = 0;
    for (int a = u.stackStart; a < iramSize && !u.iramUsed[static_cast<std::size_t>(a)]; ++a)
        ++room;
    return room;
}

std::string formatMemorySummary(const MemoryUsage& u)
{
    auto hex = [](int v) {
        char text[16];
        std::snprintf(text, sizeof text, "%02XH", v);
        return std::string(text);
    };
    std::string out = "memory: code " + std::to_string(u.codeBytes) + " bytes, data " + std::to_string(u.dataBytes)
                      + ", bits " + std::to_string(u.bits) + ", idata " + std::to_string(u.idataBytes) + ", xdata "
                      + std::to_string(u.xdataBytes) + "\n";
    int used128 = 0, used256 = 0;
    for (int a = 0; a < 256; ++a) {
        if (!u.iramUsed[static_cast<std::size_t>(a)])
            continue;
        ++used256;
        if (a < 128)
            ++used128;
    }
    // idata above 7FH is not counted against a 128-byte RAM: it has no place
    // there (the warning below says so).
    out += "internal RAM: " + std::to_string(used256) + " bytes in use (banks, bits, data, idata), "
           + std::to_string(128 - used128) + " free of 128, " + std::to_string(256 - used256) + " free of 256\n";
    const int need = u.mainNeed + u.interruptNeed;
    const int room128 = stackRoom(u, 128), room256 = stackRoom(u, 256);
    out += "stack: from " + hex(u.stackStart) + ", room " + std::to_string(room128) + " bytes (128-byte RAM), "
           + std::to_string(room256) + " bytes (256-byte RAM); needs " + std::to_string(need) + " (main "
           + std::to_string(u.mainNeed) + ", interrupts " + std::to_string(u.interruptNeed) + ")";
    if (u.unbounded || u.indirect)
        out += " as far as the calls can be followed";
    out += "\n";
    if (u.unbounded)
        out += "warning: the stack's need has no bound (a call chain that reaches itself, or pushes that grow round a "
               "loop)\n";
    if (u.indirect)
        out += "note: where JMP @A+DPTR goes (a call through a pointer to no known function) is not counted\n";
    for (int size : {128, 256}) {
        const int room = size == 128 ? room128 : room256;
        if (room < need)
            out += "warning: the stack has room for " + std::to_string(room) + " bytes with a " + std::to_string(size)
                   + "-byte internal RAM, but the deepest call chain needs " + std::to_string(need) + "\n";
    }
    if (u.idataTop >= 0x80)
        out += "warning: idata reaches " + hex(u.idataTop) + ", beyond the 128-byte internal RAM of an 8051\n";
    return out;
}

} // namespace vantor::as
