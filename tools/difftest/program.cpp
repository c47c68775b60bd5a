// The program as a whole: structure types, globals in their memory spaces,
// pointers with the objects they may point at, the functions (each level
// calls only lower levels, so non-reentrant functions never nest), main and
// the checksum it returns.
#include "builder.h"

namespace vantor::difftest {

namespace {

std::string join(const std::vector<std::string>& parts, const std::string& sep)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? sep : "") + parts[i];
    return out;
}

// These are the dialect's sizes, where an int has 16 bits, not the host's sizeof. They feed the
// space budgets in declareGlobals: an array of three ints counts as 6 bytes.
int sizeOf(Base t) { return isChar(t) ? 1 : 2; }

// Bytes of idata a program may hold: from 80H up this leaves 80 bytes of
// the 256-byte internal RAM to the stack above it, room for the deepest
// chain of the generated programs with the recursion three calls deep.
constexpr int kIdataBudget = 48;

} // namespace

std::string Program::vantorText() const
{
    std::string out;
    for (const Line& l : lines)
        out += l.vantor + "\n";
    return out;
}

// The generated main appears in this text as vt_main, so the host needs a main of its own, which
// prints the returned number. It is added after the last line, where it shifts no generated line.
std::string Program::hostText() const
{
    // The prelude stands before line 1, so the host's line numbers are the
    // dialect text's.
    std::string out = "#include <stdint.h>\n#include <stdio.h>\n#line 1\n";
    for (const Line& l : lines)
        out += l.host + "\n";
    out += "int main(void) { printf(\"%d\\n\", (int)vt_main()); return 0; }\n";
    return out;
}

Builder::Builder(std::uint64_t seed, Features features, const Shape& shape)
    : rnd_(seed), f_(features), shape_(shape)
{
}

std::string Builder::spaceWord(Space s) const
{
    switch (s) {
    case Space::Data: return "data ";
    case Space::Idata: return "idata ";
    case Space::Xdata: return "xdata ";
    default: return "";
    }
}

// The blank leads here because the word follows the type, as in `int _xdata *p0;`. Only the
// dialect's text carries it; the host declares a plain pointer.
std::string Builder::pointerWord(PtrKind k) const
{
    switch (k) {
    case PtrKind::Data: return " _data";
    case PtrKind::Xdata: return " _xdata";
    default: return " _generic";
    }
}

std::string Builder::structText(int sdef, bool host) const
{
    (void)host;
    return "struct " + structs_[static_cast<std::size_t>(sdef)].name;
}

// Has to run before declareGlobals, whose objects refer to a structure by its index in structs_. A
// member keeps len 0 unless it is drawn as an array, and with the feature off structs_ stays
// empty.
void Builder::declareStructs()
{
    if (!f_.has(Feature::Structs))
        return;
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    const int count = rnd_.range(1, 2);
    for (int s = 0; s < count; ++s) {
        StructDef def;
        def.name = "s" + std::to_string(s);
        const int fields = rnd_.range(2, 4);
        for (int i = 0; i < fields; ++i) {
            Field fl;
            fl.name = "m" + std::to_string(i);
            fl.t = rnd_.pick(types);
            if (f_.has(Feature::Arrays) && rnd_.chance(25))
                fl.len = rnd_.pick(std::vector<int>{2, 3, 4});
            def.fields.push_back(fl);
        }
        std::string d = "struct " + def.name + " {", h = d;
        for (const Field& fl : def.fields) {
            const std::string dim = fl.len ? "[" + std::to_string(fl.len) + "]" : "";
            d += " " + vantorType(fl.t) + " " + fl.name + dim + ";";
            h += " " + hostType(fl.t) + " " + fl.name + dim + ";";
        }
        structs_.push_back(def);
        emit(d + " };", h + " };", LineKind::Pinned);
    }
}

// Pointers come last because their targets are looked up among the objects already in globals_.
// Each object is both emitted as text and recorded there, so that later code can pick it by type
// and space.
void Builder::declareGlobals()
{
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    // Internal data is small: the globals that may land there are kept few
    // and the arrays go to idata or xdata when the spaces may be named.
    // idata lies from 80H, and in the small model the stack, with the
    // reentrant functions' frames and the recursion, takes the free run
    // above it: what does not fit in kIdataBudget goes to xdata.
    int dataBytes = 0;
    int idataBytes = 0;
    // Draws a space until one has room, then adds the size to that space's total. The loop ends
    // because Xdata has no limit and is accepted whenever it comes up. Without the Spaces feature
    // the answer is Default at once, with no random draw and nothing counted.
    auto chooseSpace = [&](int bytes, bool bulky) {
        if (!f_.has(Feature::Spaces))
            return Space::Default;
        for (;;) {
            const int k = rnd_.below(4);
            const Space s = k == 0 ? Space::Default : k == 1 ? Space::Data : k == 2 ? Space::Idata : Space::Xdata;
            // Default and Data share one total of at most 16 bytes. With 15 taken, a char still
            // fits, but an int would make 17 and the space is drawn again.
            if ((s == Space::Default || s == Space::Data) && (bulky || dataBytes + bytes > 16))
                continue;
            if (s == Space::Idata && idataBytes + bytes > kIdataBudget)
                continue;
            if (s == Space::Default || s == Space::Data)
                dataBytes += bytes;
            if (s == Space::Idata)
                idataBytes += bytes;
            return s;
        }
    };
    // Adds up the members without padding. A scalar member has len 0, hence the max: a char and an
    // int array of 3 give 1 * 1 + 2 * 3 = 7 bytes.
    auto structBytes = [&](int sdef) {
        int bytes = 0;
        for (const Field& fl : structs_[static_cast<std::size_t>(sdef)].fields)
            bytes += sizeOf(fl.t) * std::max(fl.len, 1);
        return bytes;
    };
    auto declare = [&](Obj o, const std::string& dims) {
        std::string dt, ht;
        if (o.kind == ObjKind::Struct || o.kind == ObjKind::StructArray) {
            dt = structText(o.sdef, false);
            ht = structText(o.sdef, true);
        } else {
            dt = vantorType(o.t);
            ht = hostType(o.t);
        }
        emit(spaceWord(o.space) + dt + " " + o.name + dims + ";", ht + " " + o.name + dims + ";", LineKind::Global);
        lines_.back().name = o.name;
        globals_.push_back(o);
    };
    {
        Obj ck;
        ck.name = "ck";
        ck.t = Base::UI;
        ck.counter = true;   // written only by the checksum
        emit("unsigned int ck;", "uint16_t ck;", LineKind::Pinned);
        globals_.push_back(ck);
    }
    int n = 0;
    // At least four scalars are declared whatever the shape asks for, and the first four take one
    // type each in the order of `types`. So g2 is an int for every seed, which defineMain needs
    // when it adds the recursive function's result to it.
    for (int i = 0; i < std::max(shape_.globals, 4); ++i) {
        Obj o;
        o.name = "g" + std::to_string(n++);
        o.t = i < 4 ? types[static_cast<std::size_t>(i)] : rnd_.pick(types);
        o.space = chooseSpace(sizeOf(o.t), false);
        declare(o, "");
    }
    if (f_.has(Feature::Arrays))
        for (int i = 0; i < shape_.arrays; ++i) {
            Obj o;
            o.name = "a" + std::to_string(i);
            o.kind = ObjKind::Array;
            o.t = rnd_.pick(types);
            o.len = rnd_.pick(std::vector<int>{2, 3, 4, 4, 5, 8});
            o.space = chooseSpace(o.len * sizeOf(o.t), !f_.has(Feature::Spaces) ? false : o.len * sizeOf(o.t) > 4);
            declare(o, "[" + std::to_string(o.len) + "]");
        }
    if (f_.has(Feature::Structs))
        for (std::size_t s = 0; s < structs_.size(); ++s) {
            Obj o;
            o.name = "st" + std::to_string(s);
            o.kind = ObjKind::Struct;
            o.sdef = static_cast<int>(s);
            o.space = chooseSpace(structBytes(o.sdef), true);
            declare(o, "");
            if (f_.has(Feature::Arrays) && rnd_.chance(60)) {
                Obj a = o;
                a.name = "sa" + std::to_string(s);
                a.kind = ObjKind::StructArray;
                a.len = rnd_.pick(std::vector<int>{2, 3, 4});
                a.space = chooseSpace(a.len * structBytes(a.sdef), true);
                declare(a, "[" + std::to_string(a.len) + "]");
            }
        }
    if (f_.has(Feature::Pointers)) {
        // Each pointer points at one shape of object; its kind follows the
        // spaces of the objects of that shape.
        const int count = rnd_.range(1, 3);
        for (int i = 0; i < count; ++i) {
            std::vector<std::size_t> shapes;
            for (std::size_t k = 0; k < globals_.size(); ++k)
                if (globals_[k].kind != ObjKind::Pointer && globals_[k].kind != ObjKind::StructArray && globals_[k].name != "ck")
                    shapes.push_back(k);
            // shapes cannot be empty, since g0 to g3 exist in every program. model refers into
            // globals_, so it must not be used after the push_back at the end of this pass, which
            // may move the elements.
            const Obj& model = globals_[rnd_.pick(shapes)];
            Obj p;
            p.name = "p" + std::to_string(i);
            p.kind = ObjKind::Pointer;
            p.target.kind = model.kind;
            p.target.t = model.t;
            p.target.len = model.len;
            p.target.sdef = model.sdef;
            const int k = rnd_.below(3);
            p.pk = k == 0 ? PtrKind::Data : k == 1 ? PtrKind::Xdata : PtrKind::Generic;
            // An object fits when it has the model's shape and lies where this kind of pointer
            // reaches. Fields that a kind does not use keep their defaults, so the same four
            // comparisons serve scalars, arrays and structures. A Default object fits only a
            // generic pointer.
            auto fits = [&](const Obj& o) {
                if (o.kind != model.kind || o.t != model.t || o.len != model.len || o.sdef != model.sdef)
                    return false;
                switch (p.pk) {
                case PtrKind::Data: return o.space == Space::Data || o.space == Space::Idata;
                case PtrKind::Xdata: return o.space == Space::Xdata;
                default: return true;
                }
            };
            for (const Obj& o : globals_)
                if (fits(o))
                    p.targets.push_back(o.name);
            // The drawn kind may reach no object of this shape; with Spaces off that holds for
            // every Data or Xdata pointer. fits sees p.pk by reference, so after the change to
            // Generic the second pass accepts at least the model itself. defineMain and
            // pointerStatement count on targets having an entry.
            if (p.targets.empty()) {
                p.pk = PtrKind::Generic;
                for (const Obj& o : globals_)
                    if (fits(o))
                        p.targets.push_back(o.name);
            }
            std::string dt, ht;
            if (model.kind == ObjKind::Struct) {
                dt = structText(model.sdef, false);
                ht = dt;
            } else {
                dt = vantorType(model.t);
                ht = hostType(model.t);
            }
            emit(dt + pointerWord(p.pk) + " *" + p.name + ";", ht + " *" + p.name + ";", LineKind::Global);
            lines_.back().name = p.name;
            globals_.push_back(p);
        }
    }
}

void Builder::declareFunction(int index)
{
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    Function fn;
    fn.name = "f" + std::to_string(index);
    fn.result = rnd_.pick(types);
    // f0 gets level 0, f1 level 1 and every later one level 2. callStatement asks for a strictly
    // lower level, so f2 may call f0 and f1, but f2 and f3 cannot call each other.
    fn.level = std::min(index, 2);
    fn.pure = rnd_.chance(50);
    fn.reentrant = f_.has(Feature::Reentrant) && rnd_.chance(35);
    const int params = rnd_.range(0, fn.reentrant ? 2 : 3);
    for (int i = 0; i < params; ++i)
        fn.params.push_back(rnd_.pick(types));
    functions_.push_back(fn);
}

// Writes the head, the locals with their first values, a random block and a final return. Locals
// and label numbers belong to one function and are reset here. current_ must point at fn while the
// body is drawn, because its purity and level limit what may be written and called.
void Builder::defineFunction(Function& fn)
{
    locals_.clear();
    current_ = &fn;
    inMain_ = false;
    labelCount_ = 0;
    std::vector<std::string> dp, hp;
    for (std::size_t i = 0; i < fn.params.size(); ++i) {
        Obj o;
        // The trailing underscore tells a parameter from a local further down: a name ending in it
        // is not declared again and gets no first value, which would overwrite the argument.
        o.name = "p" + std::to_string(i) + "_";
        o.t = fn.params[i];
        o.global = false;
        locals_.push_back(o);
        dp.push_back(vantorType(o.t) + " " + o.name);
        hp.push_back(hostType(o.t) + " " + o.name);
    }
    const std::string d = vantorType(fn.result) + " " + fn.name + "(" + join(dp, ", ") + ")" +
                          (fn.reentrant ? " reentrant" : "");
    const std::string h = "static " + hostType(fn.result) + " " + fn.name + "(" + (hp.empty() ? "void" : join(hp, ", ")) + ")";
    const int head = open(d, h, LineKind::Function);
    lines_[static_cast<std::size_t>(head)].name = fn.name;
    // The braces of a function are lines of their own, so that the reducer
    // takes it out as one unit.
    emit("{", "{", LineKind::Pinned);
    indent_ = 1;
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    const int scalars = rnd_.range(1, fn.reentrant ? 2 : 3);
    for (int i = 0; i < scalars; ++i) {
        Obj o;
        o.name = "l" + std::to_string(i);
        o.t = rnd_.pick(types);
        o.global = false;
        locals_.push_back(o);
    }
    if (f_.has(Feature::Arrays) && !fn.reentrant && rnd_.chance(40)) {
        Obj o;
        o.name = "la";
        o.kind = ObjKind::Array;
        o.t = rnd_.pick(types);
        o.len = rnd_.pick(std::vector<int>{2, 4});
        o.global = false;
        locals_.push_back(o);
    }
    // A loop tests its counter with `<`, hence both features. A counter in use is not handed out
    // again, so nested loops need different ones, and freeCounter recognises them by the first
    // letter c.
    if (f_.has(Feature::Loops) && f_.has(Feature::Compare))
        for (int i = 0; i < 2; ++i) {
            Obj o;
            o.name = "c" + std::to_string(i);
            o.t = i == 0 ? Base::SI : Base::UC;
            o.global = false;
            o.counter = true;
            locals_.push_back(o);
        }
    for (const Obj& o : locals_) {
        if (o.name.back() == '_')
            continue;   // a parameter
        const std::string dim = o.kind == ObjKind::Array ? "[" + std::to_string(o.len) + "]" : "";
        emit(indent() + vantorType(o.t) + " " + o.name + dim + ";", indent() + hostType(o.t) + " " + o.name + dim + ";", LineKind::Pinned);
    }
    // Every local has a value before anything reads it.
    for (const Obj& o : locals_) {
        if (o.name.back() == '_')
            continue;
        const int count = o.kind == ObjKind::Array ? o.len : 1;
        for (int k = 0; k < count; ++k) {
            const std::string lv = o.kind == ObjKind::Array ? o.name + "[" + std::to_string(k) + "]" : o.name;
            const Ex e = o.counter ? constant(Base::SI) : constant(o.t);
            const std::string v = o.counter ? "0" : e.d, hv = o.counter ? "0" : e.h;
            emit(indent() + lv + " = " + v + ";", indent() + lv + " = " + hv + ";", LineKind::Pinned);
        }
    }
    // With shape_.statements at 8 this draws 4 to 8 statements. The second argument is the nesting
    // left: if, loop and switch each pass one less to their blocks and are not offered at 0.
    block(rnd_.range(shape_.statements / 2, shape_.statements), 2);
    const Ex r = expr(fn.result, shape_.depth);
    emit(indent() + "return " + r.d + ";", indent() + "return " + r.h + ";", LineKind::Pinned);
    indent_ = 0;
    close(head);
    current_ = nullptr;
}

// Each activation computes l0 and returns it at once when n_ is 0; otherwise it runs a short block
// and returns the deeper call plus l0. A call with 2 thus makes activations with n_ at 2, 1 and 0.
// Only fn.params[1] is read, as the first parameter is fixed as int.
void Builder::defineRecursive(Function& fn)
{
    // rec(n, x): n counts the depth down to 0, so the recursion is bounded
    // by the constant of each call.
    locals_.clear();
    current_ = &fn;
    inMain_ = false;
    labelCount_ = 0;
    Obj n;
    n.name = "n_";
    n.t = Base::SI;
    n.global = false;
    // Marked as a counter so that no statement stores into n_, which could keep the recursion from
    // reaching 0. freeCounter passes it over as well, because its name does not begin with c.
    n.counter = true;
    locals_.push_back(n);
    Obj x;
    x.name = "x_";
    x.t = fn.params[1];
    x.global = false;
    locals_.push_back(x);
    const int head = open("int " + fn.name + "(int n_, " + vantorType(x.t) + " x_) reentrant",
                          "static int16_t " + fn.name + "(int16_t n_, " + hostType(x.t) + " x_)", LineKind::Function);
    lines_[static_cast<std::size_t>(head)].name = fn.name;
    emit("{", "{", LineKind::Pinned);
    indent_ = 1;
    emit(indent() + "int l0;", indent() + "int16_t l0;", LineKind::Pinned);
    // l0 is readable only once it has its value.
    const Ex init = expr(Base::SI, 2);
    Obj l;
    l.name = "l0";
    l.t = Base::SI;
    l.global = false;
    locals_.push_back(l);
    emit(indent() + "l0 = " + init.d + ";", indent() + "l0 = " + init.h + ";", LineKind::Pinned);
    emit(indent() + "if (n_ <= 0) return l0;", indent() + "if (n_ <= 0) return l0;", LineKind::Pinned);
    block(rnd_.range(1, 3), 1);
    const Ex arg = expr(x.t, 2);
    const std::string call = fn.name + "(n_ - 1, ";
    // The host adds in its wider int, so the sum is cut back to 16 bits to match the dialect:
    // 32767 + 1 is 32768 there and becomes -32768.
    emit(indent() + "return " + call + arg.d + ") + l0;",
         indent() + "return (int16_t)(" + call + arg.h + ") + l0);", LineKind::Pinned);
    indent_ = 0;
    close(head);
    current_ = nullptr;
}

// main is drawn with current_ null, so neither purity nor a level restricts it: it may write
// globals and call every function that is not recursive. The checksum comes after all its
// statements and captures the final state.
void Builder::defineMain()
{
    locals_.clear();
    current_ = nullptr;
    inMain_ = true;
    labelCount_ = 0;
    const int head = open("int main()", "static int16_t vt_main(void)", LineKind::Pinned);
    emit("{", "{", LineKind::Pinned);
    indent_ = 1;
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    for (int i = 0; i < 2; ++i) {
        Obj o;
        o.name = "l" + std::to_string(i);
        o.t = rnd_.pick(types);
        o.global = false;
        locals_.push_back(o);
    }
    if (f_.has(Feature::Loops) && f_.has(Feature::Compare))
        for (int i = 0; i < 2; ++i) {
            Obj o;
            o.name = "c" + std::to_string(i);
            o.t = i == 0 ? Base::SI : Base::UC;
            o.global = false;
            o.counter = true;
            locals_.push_back(o);
        }
    for (const Obj& o : locals_)
        emit(indent() + vantorType(o.t) + " " + o.name + ";", indent() + hostType(o.t) + " " + o.name + ";", LineKind::Pinned);
    for (const Obj& o : locals_)
        emit(indent() + o.name + " = 0;", indent() + o.name + " = 0;", LineKind::Pinned);
    // Every pointer points somewhere before it is used.
    for (const Obj& p : globals_) {
        if (p.kind != ObjKind::Pointer)
            continue;
        // declareGlobals leaves no pointer without a target, so front() has something to return.
        // An array's name already converts to a pointer to its first element; a scalar or
        // structure needs the `&`.
        const std::string& t = p.targets.front();
        const std::string v = p.target.kind == ObjKind::Array ? t : "&" + t;
        emit(indent() + p.name + " = " + v + ";", indent() + p.name + " = " + v + ";", LineKind::Pinned);
    }
    block(rnd_.range(shape_.statements, shape_.statements * 2), 2);
    for (const Function& fn : functions_)
        if (fn.recursive) {
            Place p;
            if (place(Base::SI, true, 1, p) || true) {
                const Ex arg = expr(fn.params[1], 2);
                // A value of at most 2 keeps the chain to three activations, the depth that
                // kIdataBudget leaves stack for.
                const std::string k = std::to_string(rnd_.range(0, 2));
                // One expression reads g2 and makes the call, in no fixed order. The result is the
                // same either way, because the recursive function is pure and does not write g2.
                emit(indent() + "g2 = g2 + " + fn.name + "(" + k + ", " + arg.d + ");",
                     indent() + "g2 = (int16_t)(g2 + " + fn.name + "(" + k + ", " + arg.h + "));");
            }
        }
    checksumLines();
    emit(indent() + "return ck;", indent() + "return (int16_t)ck;", LineKind::Pinned);
    indent_ = 0;
    close(head);
    inMain_ = false;
}

void Builder::checksumLines()
{
    // ck = 3ck + x (or 31ck + x): both multipliers are odd, so no earlier
    // value is shifted out of the sum.
    auto add = [&](const std::string& item) {
        // Without Mul the factor 3 is spelled as additions, so the text has no multiplication.
        // Both forms keep the low 16 bits: ck at 40000 and an item of 5 give 120005, stored as
        // 54469. A negative item wraps in uint32_t and leaves the same low bits.
        if (f_.has(Feature::Mul))
            emit(indent() + "ck = ck * 31u + " + item + ";", indent() + "ck = (uint16_t)((uint32_t)ck * 31u + (uint32_t)" + item + ");", LineKind::Pinned);
        else
            emit(indent() + "ck = ck + ck + ck + " + item + ";", indent() + "ck = (uint16_t)(ck + ck + ck + " + item + ");", LineKind::Pinned);
    };
    for (const Obj& o : globals_) {
        switch (o.kind) {
        case ObjKind::Scalar:
            if (o.name != "ck")
                add(o.name);
            break;
        case ObjKind::Array:
            for (int k = 0; k < o.len; ++k)
                add(o.name + "[" + std::to_string(k) + "]");
            break;
        case ObjKind::Struct:
        case ObjKind::StructArray: {
            const StructDef& def = structs_[static_cast<std::size_t>(o.sdef)];
            const int count = o.kind == ObjKind::StructArray ? o.len : 1;
            for (int k = 0; k < count; ++k) {
                const std::string base = o.kind == ObjKind::StructArray ? o.name + "[" + std::to_string(k) + "]" : o.name;
                for (const Field& fl : def.fields) {
                    if (fl.len == 0)
                        add(base + "." + fl.name);
                    else
                        for (int j = 0; j < fl.len; ++j)
                            add(base + "." + fl.name + "[" + std::to_string(j) + "]");
                }
            }
            break;
        }
        // Pointers stay out of the sum, since their values are addresses and differ between the
        // two platforms.
        default:
            break;
        }
    }
}

// Each step looks up what the earlier ones recorded: globals use structs_, and function bodies use
// globals_ and functions_. A Builder serves for one program, because lines_ is moved out at the
// end.
Program Builder::build()
{
    declareStructs();
    declareGlobals();
    if (f_.has(Feature::Calls) || f_.has(Feature::Reentrant)) {
        for (int i = 0; i < shape_.functions; ++i)
            declareFunction(i);
        // The recursive function's fixed text contains an `if`, a `<=`, a `-` and a `+`, so these
        // features must all be on.
        if (f_.has(Feature::Reentrant) && f_.has(Feature::If) && f_.has(Feature::Compare) && f_.has(Feature::AddSub)) {
            static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
            Function rec;
            rec.name = "rec";
            rec.result = Base::SI;
            rec.params = {Base::SI, rnd_.pick(types)};
            rec.pure = true;
            rec.reentrant = true;
            rec.recursive = true;
            rec.level = 3;
            functions_.push_back(rec);
        }
        // fn refers into functions_ and current_ points at the same element, so the list has to be
        // complete before this loop and must not grow during it.
        for (Function& fn : functions_) {
            if (fn.recursive)
                defineRecursive(fn);
            else
                defineFunction(fn);
        }
    }
    defineMain();
    Program p;
    p.features = f_;
    p.lines = std::move(lines_);
    return p;
}

Program generate(std::uint64_t seed, Features features, const Shape& shape)
{
    Builder b(seed, features, shape);
    Program p = b.build();
    p.seed = seed;
    return p;
}

} // namespace vantor::difftest
