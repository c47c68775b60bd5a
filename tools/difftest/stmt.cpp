// Statements and the places they store into.  Loops run over counters that
// no statement writes, with small constant bounds; calls with side effects
// are whole statements, so no expression depends on an order of
// evaluation; a function that must stay pure writes only its own locals.
#include <functional>

#include "builder.h"

namespace vantor::difftest {

namespace {

// The inner parentheses make the cast cover all of s, not just its first operand; the outer ones
// let the result stand inside a larger expression.
std::string hostCast(Base t, const std::string& s) { return "((" + hostType(t) + ")(" + s + "))"; }

} // namespace

// A new line is its own last line. That stays so for a single statement, while close later
// stretches the range of a line that opens a block.
void Builder::emit(const std::string& d, const std::string& h, LineKind kind)
{
    Line l;
    l.vantor = d;
    l.host = h;
    l.kind = kind;
    l.last = static_cast<int>(lines_.size());
    lines_.push_back(l);
}

// Returns an index rather than a pointer or reference, because lines_ may move its elements as the
// body is added.
int Builder::open(const std::string& d, const std::string& h, LineKind kind)
{
    emit(d, h, kind);
    return static_cast<int>(lines_.size()) - 1;
}

// Callers put indent_ back to the level of the opening line first, so that the brace lines up with
// it. first must be the index that open returned.
void Builder::close(int first, const std::string& d, const std::string& h)
{
    emit(indent() + d, indent() + h, LineKind::Pinned);
    lines_[static_cast<std::size_t>(first)].last = static_cast<int>(lines_.size()) - 1;
}

// Collects one way for each object or member of type t that may be used here, then runs just the
// chosen one. Index expressions are built inside that one, so rejected candidates draw no random
// numbers. With no candidate it returns false and leaves out untouched, and the caller must cope.
bool Builder::place(Base t, bool forWrite, int depth, Place& out)
{
    const bool pure = current_ != nullptr && current_->pure;
    std::vector<std::function<Place()>> ways;
    auto consider = [&](const Obj& o) {
        if (forWrite && (o.counter || (pure && o.global)))
            return;
        // The closures keep pointers into globals_, locals_ and structs_. The chosen one therefore
        // has to run before any of these lists grows, which is why place calls it at once.
        const Obj* p = &o;
        switch (o.kind) {
        case ObjKind::Scalar:
            if (o.t == t)
                ways.push_back([p, t] { return Place{p->name, p->name, t, true}; });
            break;
        case ObjKind::Array:
            if (o.t == t)
                ways.push_back([this, p, t, depth] {
                    const Ex i = index(p->len, depth);
                    return Place{p->name + "[" + i.d + "]", p->name + "[" + i.h + "]", t, false};
                });
            break;
        case ObjKind::Struct:
        case ObjKind::StructArray:
            for (const Field& fl : structs_[static_cast<std::size_t>(o.sdef)].fields) {
                if (fl.t != t)
                    continue;
                const Field* f = &fl;
                ways.push_back([this, p, f, t, depth] {
                    std::string d = p->name, h = p->name;
                    if (p->kind == ObjKind::StructArray) {
                        const Ex i = index(p->len, depth);
                        d += "[" + i.d + "]";
                        h += "[" + i.h + "]";
                    }
                    d += "." + f->name;
                    h += "." + f->name;
                    if (f->len) {
                        const Ex i = index(f->len, depth);
                        d += "[" + i.d + "]";
                        h += "[" + i.h + "]";
                    }
                    return Place{d, h, t, false};
                });
            }
            break;
        case ObjKind::Pointer: {
            // Every pointer's targets are globals, so a store through it would break the rule that
            // a pure function writes only its own locals. Reading through it stays allowed.
            if (forWrite && pure)
                return;
            const Target& tg = o.target;
            if (tg.kind == ObjKind::Scalar && tg.t == t)
                ways.push_back([p, t] { return Place{"*" + p->name, "*" + p->name, t, false}; });
            if (tg.kind == ObjKind::Array && tg.t == t)
                ways.push_back([this, p, t, depth] {
                    const Ex i = index(p->target.len, depth);
                    if (f_.has(Feature::AddSub) && rnd_.chance(30))
                        return Place{"*(" + p->name + " + " + i.d + ")", "*(" + p->name + " + " + i.h + ")", t, false};
                    return Place{p->name + "[" + i.d + "]", p->name + "[" + i.h + "]", t, false};
                });
            if (tg.kind == ObjKind::Struct)
                for (const Field& fl : structs_[static_cast<std::size_t>(tg.sdef)].fields) {
                    if (fl.t != t)
                        continue;
                    const Field* f = &fl;
                    ways.push_back([this, p, f, t, depth] {
                        std::string d = p->name + "->" + f->name, h = d;
                        if (f->len) {
                            const Ex i = index(f->len, depth);
                            d += "[" + i.d + "]";
                            h += "[" + i.h + "]";
                        }
                        return Place{d, h, t, false};
                    });
                }
            break;
        }
        }
    };
    for (const Obj& o : globals_)
        if (o.name != "ck")
            consider(o);
    for (const Obj& o : locals_)
        consider(o);
    if (ways.empty())
        return false;
    out = rnd_.pick(ways)();
    return true;
}

// Gives a counter of the current function that no enclosing loop is using, or null. Without the
// live test an inner loop could reset the outer one's counter and keep it from ending. The pointer
// leads into locals_ and holds only until that list changes.
Obj* Builder::freeCounter()
{
    std::vector<Obj*> free;
    for (Obj& o : locals_)
        if (o.counter && !o.live && o.name[0] == 'c')
            free.push_back(&o);
    if (free.empty())
        return nullptr;
    return rnd_.pick(free);
}

std::string Builder::newLabel() { return "L" + std::to_string(labelCount_++); }

// A goto only jumps forward, to a label later in the same block, so it cannot form a loop. Each
// pending label may be placed before a later statement, and those left over are placed at the end,
// so none stays undefined. The `;` gives a label the statement it needs before a closing brace.
void Builder::block(int count, int depth)
{
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i) {
        if (!labels.empty() && rnd_.chance(30)) {
            emit(indent() + labels.back() + ": ;", indent() + labels.back() + ": ;", LineKind::Pinned);
            labels.pop_back();
        }
        if (f_.has(Feature::Goto) && f_.has(Feature::If) && rnd_.chance(6)) {
            const std::string label = newLabel();
            const Ex c = truthy(1);
            emit(indent() + "if (" + c.d + ") goto " + label + ";", indent() + "if (" + c.h + ") goto " + label + ";");
            labels.push_back(label);
            continue;
        }
        statement(depth);
    }
    while (!labels.empty()) {
        emit(indent() + labels.back() + ": ;", indent() + labels.back() + ": ;", LineKind::Pinned);
        labels.pop_back();
    }
}

// Each kind of statement is entered as many times as its weight, and one entry is picked. In main
// with only Compound on and outside a loop there are 6 entries for assignment and 2 for compound,
// so compound comes up one time in four.
void Builder::statement(int depth)
{
    std::vector<std::function<void()>> ways;
    auto add = [&](bool on, int weight, std::function<void()> way) {
        if (on)
            for (int i = 0; i < weight; ++i)
                ways.push_back(way);
    };
    add(true, 6, [&] { assignment(depth); });
    add(f_.has(Feature::Compound), 2, [&] { compound(depth); });
    add(f_.has(Feature::IncDec), 1, [&] { incdec(); });
    add(f_.has(Feature::If) && depth > 0, 2, [&] { ifStatement(depth); });
    // freeCounter picks at random, so even this test draws a number when a counter is free.
    // Dropping or moving the call would change the programs that later seeds and choices give.
    add(f_.has(Feature::Loops) && depth > 0 && freeCounter() != nullptr, 2, [&] { loop(depth); });
    add(f_.has(Feature::Switch) && depth > 0, 1, [&] { switchStatement(depth); });
    add(f_.has(Feature::Calls), 2, [&] { callStatement(); });
    add(f_.has(Feature::Pointers) && !(current_ != nullptr && current_->pure), 1, [&] { pointerStatement(); });
    // loopDepth_ counts enclosing loops only. Inside a switch within a loop, `break` therefore
    // leaves just the switch, while `continue` goes on with the loop, whose counter still steps.
    if (loopDepth_ > 0 && f_.has(Feature::If))
        add(true, 1, [&] {
            const Ex c = truthy(1);
            const std::string jump = rnd_.chance(50) ? "break;" : "continue;";
            emit(indent() + "if (" + c.d + ") " + jump, indent() + "if (" + c.h + ") " + jump);
        });
    // An ordinary function's outer block has depth 2, so early returns appear only in nested
    // blocks. main has no current_ and is left out, as is the recursive function.
    if (current_ != nullptr && !current_->recursive && f_.has(Feature::If) && depth < 2)
        add(true, 1, [&] {
            const Ex c = truthy(1);
            const Ex r = expr(current_->result, 2);
            emit(indent() + "if (" + c.d + ") return " + r.d + ";", indent() + "if (" + c.h + ") return " + r.h + ";");
        });
    const std::size_t before = lines_.size();
    rnd_.pick(ways)();
    if (lines_.size() == before)
        emit(indent() + ";", indent() + ";");   // nothing could be written here: an empty statement
}

// When nothing of the drawn type can be written, int is tried as well. If that fails too, no line
// is emitted and statement puts an empty statement there.
void Builder::assignment(int depth)
{
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    Place p;
    if (!place(rnd_.pick(types), true, depth, p) && !place(Base::SI, true, depth, p))
        return;
    // The value may be of another type: the assignment converts it as C
    // does (a signed char is sign-extended).
    Base from = p.t;
    if (f_.has(Feature::Cast) && rnd_.chance(30))
        from = rnd_.pick(types);
    const Ex e = expr(from, shape_.depth);
    emit(indent() + p.d + " = " + e.d + ";", indent() + p.h + " = " + e.h + ";");
}

void Builder::compound(int depth)
{
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    Place p;
    if (!place(rnd_.pick(types), true, depth, p))
        return;
    std::vector<std::string> ops;
    if (f_.has(Feature::AddSub))
        ops.insert(ops.end(), {"+", "-"});
    if (f_.has(Feature::Mul))
        ops.push_back("*");
    if (f_.has(Feature::DivMod))
        ops.insert(ops.end(), {"/", "%"});
    if (f_.has(Feature::Bitwise))
        ops.insert(ops.end(), {"&", "|", "^"});
    if (f_.has(Feature::Shift))
        ops.insert(ops.end(), {"<<", ">>"});
    if (ops.empty())
        return assignment(depth);
    const std::string op = rnd_.pick(ops);
    std::string rhsD, rhsH;
    if (op == "<<" || op == ">>") {
        // The count stays below the width of the stored type, at most 7 for a char and 15 for an
        // int.
        const int c = rnd_.range(0, isChar(p.t) ? 7 : 15);
        rhsD = rhsH = std::to_string(c);
        // The host shifts the unsigned bit pattern, since shifting a negative value left is not
        // defined in every C standard. For a signed char of -1 and a count of 4, 255 << 4 is 4080,
        // and its low byte F0H reads as -16.
        if (op == "<<") {
            const std::string bits = isChar(p.t) ? "(uint8_t)" : "(uint16_t)";
            emit(indent() + p.d + " <<= " + rhsD + ";",
                 indent() + p.h + " = " + hostCast(p.t, "(uint32_t)" + bits + p.h + " << " + rhsH) + ";");
            return;
        }
    } else if (op == "/" || op == "%") {
        // x op= y divides as x op y does, then converts to x's type.
        std::vector<Base> rs;
        for (Base r : types) {
            Base result;
            if (binaryResult(op, p.t, r, result))
                rs.push_back(r);
        }
        const Base rt = rnd_.pick(rs);
        Base result = p.t;
        binaryResult(op, p.t, rt, result);
        const Ex r = divisor(rt, shape_.depth - 1);
        emit(indent() + p.d + " " + op + "= " + r.d + ";",
             indent() + p.h + " = " + hostCast(p.t, hostOperation(op, result, p.h, r.h)) + ";");
        return;
    } else {
        // + - * & | ^: the stored low bytes do not depend on how the
        // operands are widened.
        const Ex r = expr(rnd_.pick(types), shape_.depth - 1);
        rhsD = r.d;
        rhsH = r.h;
        // Two uint16_t operands would be promoted to the host's int, and 50000 * 50000 exceeds its
        // 2147483647. In uint32_t the product 2500000000 fits, and the cast keeps its low 16 bits,
        // 63744.
        if (op == "*") {
            emit(indent() + p.d + " *= " + rhsD + ";",
                 indent() + p.h + " = " + hostCast(p.t, "(uint32_t)" + p.h + " * (uint32_t)" + rhsH) + ";");
            return;
        }
    }
    emit(indent() + p.d + " " + op + "= " + rhsD + ";", indent() + p.h + " " + op + "= " + rhsH + ";");
}

void Builder::incdec()
{
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    Place p;
    if (!place(rnd_.pick(types), true, 1, p))
        return;
    static const std::vector<std::string> forms = {"++", "--"};
    const std::string op = rnd_.pick(forms);
    // The postfix form needs the parentheses: for a place such as `*p0`, `*p0++` would move the
    // pointer, while `(*p0)++` changes the object. The prefix form binds as wanted without them.
    if (rnd_.chance(50))
        emit(indent() + "(" + p.d + ")" + op + ";", indent() + "(" + p.h + ")" + op + ";");
    else
        emit(indent() + op + p.d + ";", indent() + op + p.h + ";");
}

void Builder::ifStatement(int depth)
{
    const Ex c = truthy(shape_.depth - 1);
    const int head = open(indent() + "if (" + c.d + ") {", indent() + "if (" + c.h + ") {");
    ++indent_;
    block(rnd_.range(1, 3), depth - 1);
    --indent_;
    if (rnd_.chance(40)) {
        emit(indent() + "} else {", indent() + "} else {", LineKind::Pinned);
        ++indent_;
        block(rnd_.range(1, 3), depth - 1);
        --indent_;
    }
    close(head);
}

void Builder::loop(int depth)
{
    Obj* c = freeCounter();
    if (c == nullptr)
        return assignment(depth);
    const int n = rnd_.range(1, 4);
    const std::string cn = c->name;
    const std::string step = f_.has(Feature::IncDec) ? cn + "++" : cn + " = " + cn + (c->t == Base::UC ? " + 1u" : " + 1");
    const std::string stepH = f_.has(Feature::IncDec) ? step : cn + " = " + hostCast(c->t == Base::UC ? Base::UI : Base::SI, cn + (c->t == Base::UC ? " + 1u" : " + 1"));
    const std::string bound = cn + " < " + std::to_string(n);
    const int kind = rnd_.below(3);
    int head;
    // Set before the body is drawn, so that an inner loop takes another counter, and cleared once
    // the loop is closed, so that a later loop can use this one again.
    c->live = true;
    ++loopDepth_;
    if (kind == 0) {
        // for: the body sees 0 .. n-1.
        c->lo = 0;
        c->hi = n;
        head = open(indent() + "for (" + cn + " = 0; " + bound + "; " + step + ") {",
                    indent() + "for (" + cn + " = 0; " + bound + "; " + stepH + ") {");
        ++indent_;
        block(rnd_.range(1, 3), depth - 1);
        --indent_;
        close(head);
    } else {
        // while and do: the counter steps first, so a continue cannot skip
        // it; the body sees 1 .. n.
        c->lo = 1;
        // With n at 3 the body sees 1, 2 and 3, and hi is one past that, 4. A do loop with n at 1
        // runs once: the counter becomes 1 and `1 < 1` ends it.
        c->hi = n + 1;
        const bool isDo = kind == 2;
        head = open(indent() + cn + " = 0; " + (isDo ? "do {" : "while (" + bound + ") {"),
                    indent() + cn + " = 0; " + (isDo ? "do {" : "while (" + bound + ") {"));
        ++indent_;
        emit(indent() + step + ";", indent() + stepH + ";", LineKind::Pinned);
        block(rnd_.range(1, 3), depth - 1);
        --indent_;
        if (isDo)
            close(head, "} while (" + bound + ");", "} while (" + bound + ");");
        else
            close(head);
    }
    --loopDepth_;
    c->live = false;
}

void Builder::switchStatement(int depth)
{
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    const Base t = rnd_.pick(types);
    Ex e = operand(t, 1);
    // Masking brings the value into 0 to 3, the range from which most case labels are drawn, so
    // that cases are often taken. A value of -1 gives 3.
    if (f_.has(Feature::Bitwise) && rnd_.chance(60)) {
        const std::string mask = t == Base::UI ? "3u" : "3";
        e.d = "(" + e.d + " & " + mask + ")";
        e.h = hostCast(t, e.h + " & " + mask);
    }
    const int head = open(indent() + "switch (" + e.d + ") {", indent() + "switch (" + e.h + ") {");
    std::vector<long> used;
    const int cases = rnd_.range(1, 3);
    for (int i = 0; i < cases; ++i) {
        long v = rnd_.chance(80) ? rnd_.range(0, 3) : rnd_.range(static_cast<int>(minOf(t)), static_cast<int>(maxOf(t)));
        bool dup = false;
        // C forbids two equal case labels in one switch, so a repeated value is skipped. The first
        // draw is kept every time, which leaves at least one case.
        for (long u : used)
            dup = dup || u == v;
        if (dup)
            continue;
        used.push_back(v);
        const std::string k = t == Base::UI ? std::to_string(v) + "u" : v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v);
        emit(indent() + "case " + k + ":", indent() + "case " + k + ":", LineKind::Pinned);
        ++indent_;
        ++switchDepth_;
        block(rnd_.range(1, 2), depth - 1);
        --switchDepth_;
        // In the other quarter of draws the case falls through into the next label.
        if (rnd_.chance(75))
            emit(indent() + "break;", indent() + "break;");
        --indent_;
    }
    if (rnd_.chance(50)) {
        emit(indent() + "default:", indent() + "default:", LineKind::Pinned);
        ++indent_;
        block(1, depth - 1);
        --indent_;
    }
    close(head);
}

void Builder::callStatement()
{
    std::vector<Function*> candidates;
    for (Function& g : functions_) {
        if (g.recursive)
            continue;
        // The strict comparison keeps a function from calling itself or one of its own level. A
        // pure caller also accepts only pure callees, or it could change globals through them.
        // main has no current_ and is not restricted.
        if (current_ != nullptr && (g.level >= current_->level || (current_->pure && !g.pure)))
            continue;
        candidates.push_back(&g);
    }
    if (candidates.empty())
        return assignment(1);
    Function* g = rnd_.pick(candidates);
    Function* saved = current_;
    Function bound;
    bound.level = g->level;
    bound.pure = current_ != nullptr && current_->pure;
    current_ = &bound;
    std::string d = g->name + "(", h = g->name + "(";
    for (std::size_t i = 0; i < g->params.size(); ++i) {
        const Ex a = expr(g->params[i], shape_.depth - 1);
        d += (i ? ", " : "") + a.d;
        h += (i ? ", " : "") + a.h;
    }
    d += ")";
    h += ")";
    current_ = saved;
    // The result goes to a plain variable, so that no index is computed
    // around a call that may change it.
    Place p;
    std::vector<const Obj*> targets;
    const bool pure = current_ != nullptr && current_->pure;
    for (const std::vector<Obj>* scope : {&globals_, &locals_})
        for (const Obj& o : *scope)
            if (o.kind == ObjKind::Scalar && !o.counter && o.name != "ck" && !(pure && o.global))
                targets.push_back(&o);
    if (!targets.empty() && rnd_.chance(80)) {
        const Obj* o = rnd_.pick(targets);
        emit(indent() + o->name + " = " + d + ";", indent() + o->name + " = " + h + ";");
    } else {
        emit(indent() + d + ";", indent() + h + ";");
    }
}

void Builder::pointerStatement()
{
    std::vector<const Obj*> pointers;
    for (const Obj& o : globals_)
        if (o.kind == ObjKind::Pointer)
            pointers.push_back(&o);
    if (pointers.empty())
        return assignment(1);
    const Obj* p = rnd_.pick(pointers);
    // Only recorded targets are used, all of the pointer's own shape and within its reach, so
    // index bounds and member names stay valid after the change.
    const std::string& t = rnd_.pick(p->targets);
    std::string v;
    if (p->target.kind == ObjKind::Array)
        v = rnd_.chance(50) ? t : "&" + t + "[0]";
    else
        v = "&" + t;
    emit(indent() + p->name + " = " + v + ";", indent() + p->name + " = " + v + ";");
}

} // namespace vantor::difftest
