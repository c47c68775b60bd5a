// The internal stack's need against its room.
//
// The code map's text holds every compiled function.  Read in the order it
// was written, it tells how deep each function takes the stack: PUSH and
// POP, INC SP and DEC SP, SP saved to a register and restored from it, and
// SP moved by "MOV A,SP / ADD A,#n / MOV SP,A" or "MOV A,#n / ADD A,SP /
// MOV SP,A" (a frame of locals, or the arguments a caller takes back).
// The code generator keeps pushes and pops in step along its text, so the
// depth read in that order is the depth the code reaches.  A call adds its
// return address and the callee's own need on top of the depth at the
// call; a run-time routine counts with its return address only, so every
// figure is a least need.  From reset the stack holds main's return
// address and main's need; an interrupt adds its return address and its
// routine's need on top (the largest of them, as for one priority level).
//
// Two warnings come of it: the need of the deepest call chain is larger
// than the run of free bytes above the initial stack pointer; or a
// recursion, whose need has no bound, has no room to go a few calls deep.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/diag.h"
#include "mem/graph.h"
#include "mem/mem.h"
#include "symt/symt.h"

namespace vantor {

namespace {

constexpr int kReturnAddress = 2;
// A recursion that has no room to go this many calls deep (the function
// active this many times at once) is taken for a layout that cannot hold
// the program, not for a program that recurses little; deeper than that
// the compiler cannot tell what the program needs.
constexpr int kShallowRecursion = 4;
// Calls followed while a recursion is counted deeper; past it that warning
// is left out rather than the compilation slowed down.
constexpr long kRecursionVisits = 200000;

struct StackCall {
    int depth;           // the stack's depth in the caller at the call
    std::string target;  // the label called
};

struct FunctionStack {
    std::string name;               // without the leading '_'
    int own = 0;                    // deepest the function's own code goes
    std::vector<StackCall> calls;
};

std::string upper(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// A register as the code names it: A for A, ACC and _ACC; SP for SP and _SP.
std::string canonical(const std::string& name)
{
    if (name == "_ACC" || name == "ACC")
        return "A";
    if (name == "_SP")
        return "SP";
    return name;
}

// "#002H", "#0FEH", "#12" as a number; -1 when the operand is no constant.
int immediate(const std::string& operand)
{
    if (operand.size() < 2 || operand[0] != '#' || !std::isdigit(static_cast<unsigned char>(operand[1])))
        return -1;
    char* end = nullptr;
    const long hex = std::strtol(operand.c_str() + 1, &end, 16);
    if (*end == 'H')
        return static_cast<int>(hex & 0xFF);
    return static_cast<int>(std::strtol(operand.c_str() + 1, nullptr, 10) & 0xFF);
}

int signedByte(int value)
{
    return value >= 0x80 ? value - 0x100 : value;
}

// The stack state along the text of one function.
struct Reader {
    int depth = 0;
    bool aIsSp = false;   // A holds SP plus aDelta
    int aDelta = 0;
    int aConst = -1;      // A holds this constant
    std::map<std::string, int> saved;   // register holding SP -> depth then

    void step(FunctionStack& f, const std::string& op, const std::string& dst, const std::string& src)
    {
        const bool wasSp = aIsSp;
        const int constant = aConst;
        aIsSp = false;
        aConst = -1;
        if (op == "PUSH") {
            ++depth;
        } else if (op == "POP") {
            depth = std::max(0, depth - 1);
        } else if ((op == "INC" || op == "DEC") && dst == "SP") {
            depth = std::max(0, depth + (op == "INC" ? 1 : -1));
        } else if (op == "MOV" && dst == "A" && src == "SP") {
            aIsSp = true;
            aDelta = 0;
        } else if (op == "MOV" && dst == "A") {
            aConst = immediate(src);
        } else if (op == "ADD" && dst == "A" && src == "SP" && constant >= 0) {
            aIsSp = true;
            aDelta = signedByte(constant);
        } else if ((op == "ADD" || op == "SUBB") && dst == "A" && wasSp && immediate(src) >= 0) {
            aIsSp = true;
            aDelta += (op == "ADD" ? 1 : -1) * signedByte(immediate(src));
        } else if (op == "CLR" && dst == "C" && wasSp) {
            aIsSp = true;
        } else if (op == "MOV" && dst == "SP" && src == "A") {
            if (wasSp)
                depth = std::max(0, depth + aDelta);
        } else if (op == "MOV" && dst == "SP") {
            if (auto s = saved.find(src); s != saved.end())
                depth = s->second;
        } else if (op == "MOV" && src == "SP") {
            saved[dst] = depth;
        }
        f.own = std::max(f.own, depth);
    }
};

// Every compiled function's stack use, from the code map's text.
std::vector<FunctionStack> readFunctions(std::FILE* code)
{
    std::vector<FunctionStack> out;
    Reader reader;
    std::rewind(code);
    char line[512];
    while (std::fgets(line, sizeof line, code) != nullptr) {
        if (line[0] == ';' || line[0] == '\n')
            continue;
        if (line[0] != '\t' && line[0] != ' ') {
            // A label: a function's own name begins its text.
            std::string label(line);
            const std::size_t colon = label.find(':');
            if (colon == std::string::npos || label[0] != '_')
                continue;
            const std::string name = label.substr(1, colon - 1);
            const int k = findFunction(name);
            if (k >= 0 && functions[k].defined) {
                out.push_back(FunctionStack{name, 0, {}});
                reader = Reader{};
            }
            continue;
        }
        if (out.empty())
            continue;
        std::string text(line);
        if (const std::size_t comment = text.find(';'); comment != std::string::npos)
            text.erase(comment);
        std::size_t at = text.find_first_not_of(" \t");
        if (at == std::string::npos)
            continue;
        const std::size_t end = text.find_first_of(" \t", at);
        const std::string op = upper(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        const std::string operands = end == std::string::npos ? std::string() : text.substr(end);
        const std::size_t comma = operands.find(',');
        const std::string dst = canonical(upper(operands.substr(0, comma)));
        const std::string src = comma == std::string::npos ? std::string() : canonical(upper(operands.substr(comma + 1)));
        if (op == "LCALL" || op == "ACALL") {
            // Labels keep their case.
            std::string target;
            for (char c : operands) {
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                    target += c;
            }
            out.back().calls.push_back({reader.depth, target});
            continue;
        }
        reader.step(out.back(), op, dst, src);
    }
    std::fseek(code, 0, SEEK_END);
    return out;
}

class NeedWalk {
public:
    explicit NeedWalk(std::vector<FunctionStack> functions) : functions_(std::move(functions))
    {
        for (std::size_t k = 0; k < functions_.size(); ++k)
            index_[functions_[k].name] = static_cast<int>(k);
        memo_.assign(functions_.size(), -1);
        next_.assign(functions_.size(), -1);
        onPath_.assign(functions_.size(), 0);
    }

    int find(std::string_view name) const
    {
        auto it = index_.find(std::string(name));
        return it == index_.end() ? -1 : it->second;
    }

    // The need of f with every function at most `times` on a chain of
    // calls; a call of a function that is on the chain `times` already
    // counts its return address only.  False when the walk gave up.
    bool need(int f, int times, int& result)
    {
        times_ = times;
        visits_ = 0;
        if (times == 1)
            std::fill(memo_.begin(), memo_.end(), -1);
        int lowest = 0;
        result = walk(f, lowest);
        return visits_ <= kRecursionVisits;
    }

    bool recursive() const { return !recursion_.first.empty(); }
    // The first recursive call met: the function called again and its caller.
    const std::pair<std::string, std::string>& recursion() const { return recursion_; }

    // "main -> f -> g", the chain of the largest need from f (after need(f, 1)).
    std::string chain(int f) const
    {
        std::string text = functions_[static_cast<std::size_t>(f)].name;
        std::vector<bool> seen(functions_.size(), false);
        seen[static_cast<std::size_t>(f)] = true;
        for (int g = next_[static_cast<std::size_t>(f)]; g >= 0 && !seen[static_cast<std::size_t>(g)];
             g = next_[static_cast<std::size_t>(g)]) {
            seen[static_cast<std::size_t>(g)] = true;
            text += " -> " + functions_[static_cast<std::size_t>(g)].name;
        }
        return text;
    }

private:
    // The need of f; `lowest` gets the lowest place on the path of a
    // function that f's calls reach again (the result depends on the path
    // above that place only).
    int walk(int f, int& lowest)
    {
        const std::size_t k = static_cast<std::size_t>(f);
        if (times_ == 1 && memo_[k] >= 0)
            return memo_[k];
        ++onPath_[k];
        path_.push_back(f);
        const int place = static_cast<int>(path_.size()) - 1;
        int reached = place + 1;
        int best = functions_[k].own;
        int bestNext = -1;
        for (const StackCall& call : functions_[k].calls) {
            if (++visits_ > kRecursionVisits)
                break;
            int below = 0;
            const int g = find(call.target.size() > 1 && call.target[0] == '_' ? call.target.substr(1) : "");
            if (g >= 0 && onPath_[static_cast<std::size_t>(g)] > 0) {
                if (recursion_.first.empty())
                    recursion_ = {functions_[static_cast<std::size_t>(g)].name, functions_[k].name};
                for (int p = 0; p < static_cast<int>(path_.size()); ++p) {
                    if (path_[static_cast<std::size_t>(p)] == g) {
                        reached = std::min(reached, p);
                        break;
                    }
                }
            }
            if (g >= 0 && onPath_[static_cast<std::size_t>(g)] < times_) {
                int lower = place + 1;
                below = walk(g, lower);
                reached = std::min(reached, lower);
            }
            if (call.depth + kReturnAddress + below > best) {
                best = call.depth + kReturnAddress + below;
                bestNext = g;
            }
        }
        path_.pop_back();
        --onPath_[k];
        next_[k] = bestNext;
        if (times_ == 1 && reached >= place)
            memo_[k] = best;
        lowest = std::min(lowest, reached);
        return best;
    }

    std::vector<FunctionStack> functions_;
    std::map<std::string, int> index_;
    std::vector<int> memo_;
    std::vector<int> next_;
    std::vector<int> onPath_;
    std::vector<int> path_;
    std::pair<std::string, std::string> recursion_;
    int times_ = 1;
    long visits_ = 0;
};

std::string hexByte(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02XH", static_cast<unsigned>(value) & 0xFF);
    return text;
}

// The need from reset: main's return address and need, and the largest
// of the interrupt routines' on top.  False when a walk gave up.
bool totalNeed(NeedWalk& walk, int times, int& total, std::string& interrupts)
{
    bool complete = true;
    total = 0;
    if (const int main = walk.find("main"); main >= 0) {
        int need = 0;
        complete = walk.need(main, times, need) && complete;
        total = kReturnAddress + need;
    }
    int largest = 0;
    for (const symbol* isr : vectorTable) {
        if (isr == nullptr)
            continue;
        const int f = walk.find(isr->name);
        int need = 0;
        if (f < 0 || std::string_view(isr->name) == "main")
            continue;
        complete = walk.need(f, times, need) && complete;
        if (kReturnAddress + need > largest) {
            largest = kReturnAddress + need;
            interrupts = std::string(" and interrupt '") + isr->name + "'";
        }
    }
    total += largest;
    return complete;
}

} // namespace

void checkStackRoom(std::FILE* code, int stackPointer, int lowest)
{
    NeedWalk walk(readFunctions(code));
    const int main = walk.find("main");
    if (main < 0)
        return;
    const int room = freeRunFrom(stackPointer + 1, lowest);
    const std::string from = hexByte(stackPointer + 1);
    int need = 0;
    std::string interrupts;
    totalNeed(walk, 1, need, interrupts);
    const std::string chain = walk.chain(main) + interrupts;
    if (need > room) {
        report(Msg::StackTooSmall, room, from.c_str(), need, chain.c_str());
        return;
    }
    if (!walk.recursive())
        return;
    // The recursion k calls deep (every function at most k times on a
    // chain), for k = 2, 3, ... up to the first that does not fit.
    std::string unused;
    for (int deep = 2; deep <= kShallowRecursion; ++deep) {
        int deeper = 0;
        if (!totalNeed(walk, deep, deeper, unused))
            return;
        if (deeper > room) {
            const auto& [callee, caller] = walk.recursion();
            report(Msg::RecursionStackTooSmall, callee.c_str(), caller.c_str(), room, from.c_str(), deep, deeper);
            return;
        }
    }
}

} // namespace vantor
