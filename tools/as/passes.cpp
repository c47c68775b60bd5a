// The passes over the statements.
//
// Layout passes compute every location counter and define every symbol;
// forward references take the value of the previous pass, and a generic
// jmp or call grows (sjmp, ajmp, ljmp) while it does not reach.  They repeat
// until nothing moves.  The final pass then does the same walk once more,
// emitting the code bytes and reporting every error of values and ranges.
#include "as.h"

#include <algorithm>
#include <climits>

namespace vantor::as {

namespace {

// Bounds the layout passes for a source that never settles. The final pass comes on top, so
// p.passes is at most 41.
constexpr int kMaxPasses = 40;

// One past the last address of each segment.  Running past it is an
// error in every segment: past 7FH of DSEG lie the SFRs, past 7FH of BSEG
// the SFR bits, not RAM.
struct SegInfo {
    std::string_view name;
    SymKind kind;
    int64_t end;
};

// Indexed by the value of Seg, so the rows must stay in the order of that enum.
constexpr SegInfo kSegs[kSegCount] = {
    {"CSEG", SymKind::Code, 0x10000}, {"DSEG", SymKind::Data, 0x80},     {"ISEG", SymKind::Idata, 0x100},
    {"BSEG", SymKind::Bit, 0x80},     {"XSEG", SymKind::Xdata, 0x10000},
};

const SegInfo& segInfo(Seg s)
{
    return kSegs[static_cast<int>(s)];
}

// Names the place of an earlier definition in a message, in the form file(line). A negative
// statement index marks a symbol that no source line defined.
std::string where(const Program& p, int stmt)
{
    if (stmt < 0)
        return "predefined";
    const Stmt& st = p.stmts[stmt];
    return p.fileNames[st.file] + "(" + std::to_string(st.line) + ")";
}

// One walk over the statements. A new Walker is made for each pass, so counters, bank and current
// segment start afresh, while the symbols in p and the vector behind starts carry the results of
// one pass into the next.
struct Walker {
    Program& p;
    PassState ps;
    std::vector<int64_t>& starts; // location of each statement in the last pass
    std::vector<int32_t> owner;   // final pass: statement owning each code byte
    int32_t arSymbols[8] = {};
    int firstMoved = -1; // first statement that moved in this pass

    // Silent in the layout passes: values may still be provisional there, and the same message
    // would come again in each pass.
    void error(int stmt, std::string text)
    {
        if (ps.final)
            report(p, Severity::Error, stmt, std::move(text));
    }

    void warning(int stmt, std::string text)
    {
        if (ps.final)
            report(p, Severity::Warning, stmt, std::move(text));
    }

    // The value of an expression, or nullopt (an error in the final pass).
    std::optional<int64_t> value(int stmt, int32_t expr)
    {
        Value v = evalExpr(p, ps, expr);
        if (!v.error.empty()) {
            error(stmt, v.error);
            return std::nullopt;
        }
        return v.v;
    }

    // Moves AR0 to AR7 to the chosen bank: in bank 2, AR3 becomes 2 * 8 + 3 = 19, or 13H.
    // ps.changed is left alone, as these values are meant to differ within a single pass.
    void setBank(int64_t bank)
    {
        for (int i = 0; i < 8; ++i)
            p.symbols[arSymbols[i]].value = bank * 8 + i;
    }

    void define(int stmt, int32_t sym, SymKind kind, int64_t v)
    {
        Symbol& s = p.symbols[sym];
        // A SET symbol may take several values in one pass. Counting those as changes would keep
        // the layout from ever settling, so this branch does not touch ps.changed.
        if (kind == SymKind::Set) {
            if (s.definedPass != 0 && s.kind != SymKind::Set) {
                error(stmt, "'" + s.name + "' is already defined (" + where(p, s.stmt) + ") and cannot be SET");
                return;
            }
            s.kind = kind;
            s.value = v;
            s.definedPass = ps.pass;
            s.stmt = stmt;
            return;
        }
        if (s.kind == SymKind::Reg) {
            error(stmt, "'" + s.name + "' is a register address: USING sets it");
            return;
        }
        // A repeated definition is accepted if kind and value agree, so two lines "X EQU 5" do no
        // harm. If they disagree, the first definition of the pass stays in force.
        if (s.definedPass == ps.pass || s.definedPass == kPredefinedPass) {
            if (s.kind != kind || s.value != v)
                error(stmt, "'" + s.name + "' is already defined with another value (" + where(p, s.stmt) + ")");
            return;
        }
        // The first definition of a symbol always asks for another pass, because lines above it
        // were evaluated without its value.
        if (s.definedPass == 0 || s.kind != kind || s.value != v)
            ps.changed = true;
        s.kind = kind;
        s.value = v;
        s.definedPass = ps.pass;
        s.stmt = stmt;
    }

    // Final pass: the bytes of one statement go into the code image.
    void place(int stmt, int64_t at, const std::vector<uint8_t>& bytes)
    {
        Placed& pl = p.placed[stmt];
        // p.code receives the bytes in statement order, even those that find no room, so the
        // listing can show them. p.image is arranged by address and takes only bytes that fit.
        pl.bytes = static_cast<uint32_t>(p.code.size());
        pl.nbytes = static_cast<uint32_t>(bytes.size());
        p.code.insert(p.code.end(), bytes.begin(), bytes.end());
        // One message per statement is enough, but the loop goes on so that the remaining bytes
        // still reach the free addresses. Where code overlaps, the earlier statement keeps the
        // address.
        bool reported = false;
        for (size_t k = 0; k < bytes.size(); ++k) {
            int64_t a = at + static_cast<int64_t>(k);
            if (a < 0 || a > 0xFFFF) {
                if (!reported)
                    error(stmt, "code beyond the end of code space (0FFFFH)");
                reported = true;
                continue;
            }
            if (owner[a] >= 0) {
                if (!reported)
                    error(stmt, "code at " + hexWord(a) + "H overlaps code from " + where(p, owner[a]));
                reported = true;
                continue;
            }
            owner[a] = stmt;
            p.image[a] = bytes[k];
        }
    }

    // In the wrong segment the caller leaves the size at 0. This happens in the layout passes too,
    // without a message, so addresses agree between the passes.
    bool inCode(int stmt, std::string_view what)
    {
        if (ps.seg == Seg::Code)
            return true;
        error(stmt, std::string(what) + " belongs in code space, not in " + std::string(segInfo(ps.seg).name));
        return false;
    }

    // Must produce exactly as many bytes as dataSize counts, or the code would not match the
    // addresses laid out. For that reason a failed value is replaced by 0, and one out of range is
    // cut to size after the error: DB 300 still yields one byte, 2CH.
    void dataBytes(int stmt, const Stmt& st, std::vector<uint8_t>& out)
    {
        for (uint32_t k = 0; k < st.nitems; ++k) {
            const DataItem& item = p.items[st.items + k];
            if (item.expr < 0) {
                out.insert(out.end(), item.text.begin(), item.text.end());
                continue;
            }
            int64_t v = value(stmt, item.expr).value_or(0);
            if (st.kind == StmtKind::Db) {
                if (v < 0 || v > 0xFF)
                    error(stmt, "DB value " + std::to_string(v) + " out of range (0 to 0FFH)");
                out.push_back(static_cast<uint8_t>(v));
            } else {
                // DW accepts negative values down to -8000H, and -1 is stored as FFH FFH. DB above
                // has no such allowance and rejects -1.
                if (v < -0x8000 || v > 0xFFFF)
                    error(stmt, "DW value " + std::to_string(v) + " out of range");
                out.push_back(static_cast<uint8_t>(v >> 8)); // high byte first
                out.push_back(static_cast<uint8_t>(v));
            }
        }
    }

    // Counts without evaluating an expression, so the size is the same in each pass. DB 'abc',1
    // takes 3 + 1 = 4 bytes and DW 1,2 takes 4.
    int64_t dataSize(const Stmt& st) const
    {
        int64_t n = 0;
        for (uint32_t k = 0; k < st.nitems; ++k) {
            const DataItem& item = p.items[st.items + k];
            n += st.kind == StmtKind::Dw ? 2 : item.expr < 0 ? static_cast<int64_t>(item.text.size()) : 1;
        }
        return n;
    }

    // EQU and SET define plain numbers and are not limited here. A definition out of range is
    // reported, but the caller still makes it, so uses of the name do not add errors of their own.
    void checkDefinition(int stmt, SymKind kind, int64_t v)
    {
        int64_t limit = 0xFFFF;
        if (kind == SymKind::Data || kind == SymKind::Idata || kind == SymKind::Bit)
            limit = 0xFF;
        if ((kind != SymKind::Number && kind != SymKind::Set) && (v < 0 || v > limit))
            error(stmt, std::string(kindName(kind)) + " address " + std::to_string(v) + " out of range (0 to "
                            + (limit == 0xFF ? "0FFH)" : "0FFFFH)"));
    }

    void statement(int i)
    {
        Stmt& st = p.stmts[i];
        // A reference to the counter of the segment that is current on entry. ORG moves the
        // counter through it, and the common end of the function adds the size to it.
        int64_t& loc = ps.loc[static_cast<int>(ps.seg)];
        ps.here = loc;
        if (starts[i] != loc) {
            ps.changed = true;
            if (firstMoved < 0)
                firstMoved = i;
        }
        starts[i] = loc;
        Placed* pl = ps.final ? &p.placed[i] : nullptr;
        if (pl)
            pl->address = loc;
        // The label gets the kind of its segment, so in DSEG it becomes a DATA symbol. It is
        // defined before the statement acts: in "L: ORG 100H", L is the address before the jump.
        if (st.label >= 0) {
            define(i, st.label, segInfo(ps.seg).kind, loc);
            if (pl)
                pl->hasAddress = true;
        }
        if (st.bad)
            return;
        int64_t size = 0;
        switch (st.kind) {
        case StmtKind::Instr: {
            if (!inCode(i, "an instruction"))
                break;
            // Jumps may change size only in the layout passes. In the final pass that would shift
            // the code behind them away from the label values already used.
            if (!ps.final && isGenericJump(st) && relaxJump(p, ps, st, loc))
                ps.changed = true;
            size = instrSize(st);
            if (pl) {
                std::vector<uint8_t> bytes;
                std::string e;
                // When encoding fails no bytes are placed, but the size still counts, so the
                // following addresses stay as laid out.
                if (encodeInstr(p, ps, st, loc, bytes, e))
                    place(i, loc, bytes);
                else
                    error(i, e);
                pl->hasAddress = true;
            }
            break;
        }
        case StmtKind::Db:
        case StmtKind::Dw:
            if (!inCode(i, st.kind == StmtKind::Db ? "DB" : "DW"))
                break;
            size = dataSize(st);
            if (pl) {
                std::vector<uint8_t> bytes;
                dataBytes(i, st, bytes);
                place(i, loc, bytes);
                pl->hasAddress = true;
            }
            break;
        case StmtKind::Ds:
        case StmtKind::Dbit:
            if (st.kind == StmtKind::Ds && ps.seg == Seg::Bit) {
                error(i, "DS cannot reserve bits: use DBIT in BSEG");
                break;
            }
            if (st.kind == StmtKind::Dbit && ps.seg != Seg::Bit) {
                error(i, "DBIT belongs in BSEG");
                break;
            }
            if (auto n = value(i, st.expr)) {
                if (*n < 0)
                    error(i, "negative size " + std::to_string(*n));
                else
                    size = *n;
            }
            if (pl)
                pl->hasAddress = true;
            // Limited to the final pass, as each pass would otherwise add the same range again.
            if (ps.final && size > 0)
                p.reserved.push_back({ps.seg, loc, size});
            break;
        case StmtKind::Org:
            if (auto v = value(i, st.expr)) {
                // The end itself is accepted: ORG 80H in DSEG puts the counter just past the last
                // byte, and only reserving something there is an error.
                if (*v < 0 || *v > segInfo(ps.seg).end)
                    error(i, "ORG " + std::to_string(*v) + " is outside " + std::string(segInfo(ps.seg).name));
                else
                    loc = *v;
            }
            if (pl) {
                pl->address = loc;
                pl->hasAddress = true;
            }
            break;
        case StmtKind::Seg: {
            ps.seg = st.seg;
            // loc above still refers to the segment being left, so the new one needs its own
            // reference. Each segment keeps its counter, and without AT it resumes where it
            // stopped. The return skips the size handling below, which would pair the new
            // segment's limit with the old counter.
            int64_t& segLoc = ps.loc[static_cast<int>(ps.seg)];
            if (st.expr >= 0) {
                if (auto v = value(i, st.expr)) {
                    if (*v < 0 || *v > segInfo(ps.seg).end)
                        error(i, "AT " + std::to_string(*v) + " is outside " + std::string(segInfo(ps.seg).name));
                    else
                        segLoc = *v;
                }
            }
            if (pl) {
                pl->address = segLoc;
                pl->hasAddress = true;
            }
            return;
        }
        case StmtKind::Define: {
            Value v = evalExpr(p, ps, st.expr);
            if (!v.error.empty()) {
                error(i, v.error);
                break;
            }
            checkDefinition(i, st.defKind, v.v);
            define(i, st.name, st.defKind, v.v);
            if (pl) {
                pl->hasValue = true;
                pl->value = v.v;
            }
            break;
        }
        case StmtKind::Using:
            if (auto v = value(i, st.expr)) {
                if (*v < 0 || *v > 3)
                    error(i, "register bank " + std::to_string(*v) + " does not exist (0 to 3)");
                else {
                    setBank(*v);
                    // One bit per bank used: USING 2 sets bit 2, the value 4.
                    if (ps.final)
                        p.banks = static_cast<uint8_t>(p.banks | 1u << *v);
                }
            }
            break;
        default: break;
        }
        const SegInfo& info = segInfo(ps.seg);
        // Reports only the statement that crosses the end. DS 4 at 7EH in DSEG reaches 82H, beyond
        // the end of 80H, and is reported; what follows starts past the end and stays quiet.
        if (loc <= info.end && loc + size > info.end)
            error(i, std::string(info.name) + " runs past " + hexWord(info.end - 1) + "H");
        // Sizes are at most kMaxExprValue; the counter stops there too, so
        // that labels, and sums of labels, stay within range.
        loc = std::min(loc + size, kMaxExprValue);
    }

    void run()
    {
        ps.seg = Seg::Code;
        ps.loc.fill(0);
        for (int i = 0; i < 8; ++i)
            arSymbols[i] = findSymbol(p, "AR" + std::to_string(i));
        setBank(0);
        // -1 marks a free address. Only place() uses the table, and it runs only in the final
        // pass.
        if (ps.final)
            owner.assign(65536, -1);
        for (int i = 0; i < static_cast<int>(p.stmts.size()); ++i)
            statement(i);
    }
};

} // namespace

// Resets p.placed and p.image but appends to p.code and p.reserved, so it is meant to run once for
// a Program, after its lines are parsed.
void layoutAndEmit(Program& p)
{
    // No counter can equal INT64_MIN, so in the first pass each statement counts as moved, and a
    // source with statements gets at least two layout passes.
    std::vector<int64_t> starts(p.stmts.size(), INT64_MIN);
    p.placed.assign(p.stmts.size(), Placed{});
    p.image.fill(-1);
    int pass = 1;
    for (;; ++pass) {
        Walker w{p, PassState{}, starts, {}};
        w.ps.pass = pass;
        w.run();
        if (!w.ps.changed)
            break;
        // Calls report directly, because the Walker's own error() is silent outside the final
        // pass. The final pass runs even so, and the other errors of the source are still shown.
        if (pass == kMaxPasses) {
            report(
                p, Severity::Error, w.firstMoved,
                "the layout does not settle: this line moves in every pass (an ORG or DS value depends on later code)");
            break;
        }
    }
    Walker w{p, PassState{}, starts, {}};
    // The final pass needs a number of its own. With the previous one, define() would take each
    // symbol for a second definition within the same pass.
    w.ps.pass = pass + 1;
    w.ps.final = true;
    w.run();
    p.passes = pass + 1;
}

} // namespace vantor::as
