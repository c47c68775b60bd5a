// Initialized objects in RAM.  The 8051 keeps nothing in RAM over a reset,
// so the initial bytes of every initialized object of internal data,
// indirect data and external data live in code space, in one table that
// a single loop of the start-up code copies after RAM has been cleared:
//
// Objects that follow one another in their segment share one entry.
//
//   internal RAM entries   DB count, address, then count bytes
//                          DB 0                      (end)
//   external RAM entries   DB high, low, LOW(address), HIGH(address),
//                          then the bytes; the count is 256 * (high - 1)
//                          + low, with high one more when low is not 0,
//                          as two nested DJNZ count it
//                          DB 0                      (end)
//
// The loop is a subroutine placed before _Start, so that the start-up
// code's jump back to _Start stays short.  External bytes are written
// with "movx @R0" and the page in P2, which
// moves on at every page end.  A bit that starts as 1 gets one SETB
// (smaller than a table entry); the cleared RAM gives every other one 0.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// Objects that follow one another in a map without a gap form one run,
// copied as one entry: its first object's name, its bytes so far.
struct Run {
    const memmap* map = nullptr;
    std::string first;
    int size = 0;
    std::FILE* lines = nullptr;
};
Run runs[3];   // one each for data, idata and xdata

std::FILE* internalEntries = nullptr;   // the internal RAM section
std::FILE* externalEntries = nullptr;   // the external RAM section
std::FILE* bitSets = nullptr;           // "SETB name" lines
std::FILE* scratch = nullptr;           // one object's data lines
bool anyInternal = false;
bool anyExternal = false;
bool anyBit = false;

std::FILE* freshFile(std::FILE* old)
{
    if (old != nullptr)
        std::fclose(old);
    std::FILE* f = std::tmpfile();
    if (f == nullptr) {
        report(Msg::TempFileFailed);
        std::exit(1);
    }
    return f;
}

void put(std::FILE* out, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out);
}

// The initializer's first expression as a number, worked out silently
// (message 3 and 0 when it is no constant).
int bitValue(initList* init)
{
    ++suppressDepth;
    value* v = initExprValue(init);
    --suppressDepth;
    if (v != nullptr && isConstant(v)) {
        const int n = constValue(v);
        freeValueList(v);
        return n;
    }
    report(Msg::ConstantExpected);
    freeValueList(v);
    return 0;
}

// Gives the initializer back to its pool with the trees of its elements
// and the values of their leaves (only copies of them were generated).
void releaseInit(initList* l)
{
    while (l != nullptr) {
        initList* next = l->next;
        if (l->ikind == INIT_DEEP)
            releaseInit(l->init.deep);
        else
            dropTree(l->init.node);
        initListPool.release(l);
        l = next;
    }
}

// Moves the object's lines into `out` (none: drops them).
void copyScratch(std::FILE* out)
{
    if (out != nullptr)
        copyMap(out, scratch);
    scratch = freshFile(scratch);
}

// Writes the run as one entry of its section and empties it.
void closeRun(Run& r)
{
    if (r.size > 0) {
        const char* name = r.first.c_str();
        if ((r.map->flags & fmap) != 0) {
            const unsigned low = static_cast<unsigned>(r.size) & 0xFF;
            const unsigned high = (static_cast<unsigned>(r.size) >> 8) + (low != 0 ? 1 : 0);
            std::fprintf(externalEntries, "\tDB\t0%02XH,0%02XH,LOW(%s),HIGH(%s)\n", high & 0xFF, low, name, name);
            copyMap(externalEntries, r.lines);
            anyExternal = true;
        } else {
            std::fprintf(internalEntries, "\tDB\t0%02XH,%s\n", static_cast<unsigned>(r.size), name);
            copyMap(internalEntries, r.lines);
            anyInternal = true;
        }
    }
    r.size = 0;
    r.first.clear();
    r.lines = freshFile(r.lines);
}

Run& runOf(const memmap* m)
{
    Run& r = runs[m == dataMap ? 0 : (m == idataMap ? 1 : 2)];
    r.map = m;
    return r;
}

} // namespace

void breakInitRun(const memmap* m)
{
    if (m == dataMap || m == idataMap || m == xdataMap)
        closeRun(runOf(m));
}

void resetInitTable()
{
    for (Run& r : runs) {
        r.size = 0;
        r.first.clear();
        r.lines = freshFile(r.lines);
    }
    internalEntries = freshFile(internalEntries);
    externalEntries = freshFile(externalEntries);
    bitSets = freshFile(bitSets);
    scratch = freshFile(scratch);
    anyInternal = anyExternal = anyBit = false;
}

bool isRamMap(const memmap* m)
{
    return m == dataMap || m == idataMap || m == xdataMap || m == bitMap;
}

void addInitEntry(symbol* s, memmap* m)
{
    if (m == bitMap) {
        if (bitValue(s->ival) != 0) {
            std::fprintf(bitSets, "\tSETB\t%s\n", s->rname);
            anyBit = true;
        }
    } else {
        emitInit(s, s->type, s->ival, scratch);
        const int size = typeSize(s->type);
        Run& r = runOf(m);
        // An internal entry counts at most 255 bytes.
        if ((m->flags & fmap) == 0 && r.size + size > 255)
            closeRun(r);
        if (size > 0) {
            if (r.size == 0)
                r.first = s->rname;
            r.size += size;
            copyScratch(r.lines);
        } else {
            copyScratch(nullptr);
        }
    }
    releaseInit(s->ival);
    s->ival = nullptr;
}

void dropRamInit(symbol* s)
{
    releaseInit(s->ival);
    s->ival = nullptr;
}

void writeInitRoutine(std::FILE* out)
{
    for (Run& r : runs) {
        if (r.map != nullptr)
            closeRun(r);
    }
    if (!anyInternal && !anyExternal)
        return;
    put(out, "\n;\n; initialised variables: copied from STARTUP_INIT_TABLE\n;\n");
    put(out, "STARTUP_INIT:\n\tMOV\tDPTR,#STARTUP_INIT_TABLE\n");
    put(out, "STARTUP_INITI:\n\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tINC\tDPTR\n\tJZ\tSTARTUP_INITX\n"
             "\tMOV\tR7,A\n\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tINC\tDPTR\n\tMOV\tR0,A\n"
             "STARTUP_INITI1:\n\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tINC\tDPTR\n\tMOV\t@R0,A\n\tINC\tR0\n"
             "\tDJNZ\tR7,STARTUP_INITI1\n\tSJMP\tSTARTUP_INITI\n"
             "STARTUP_INITX:\n");
    if (anyExternal) {
        put(out, "\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tINC\tDPTR\n\tJZ\tSTARTUP_INITE\n\tMOV\tR6,A\n"
                 "\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tINC\tDPTR\n\tMOV\tR7,A\n"
                 "\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tINC\tDPTR\n\tMOV\tR0,A\n"
                 "\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tINC\tDPTR\n\tMOV\t_P2,A\n"
                 "STARTUP_INITX1:\n\tCLR\tA\n\tMOVC\tA,@A+DPTR\n\tINC\tDPTR\n\tMOVX\t@R0,A\n"
                 "\tINC\tR0\n\tCJNE\tR0,#0,STARTUP_INITX2\n\tINC\t_P2\n"
                 "STARTUP_INITX2:\n\tDJNZ\tR7,STARTUP_INITX1\n\tDJNZ\tR6,STARTUP_INITX1\n"
                 "\tSJMP\tSTARTUP_INITX\n"
                 "STARTUP_INITE:\n\tMOV\t_P2,#0FFH\n");
    }
    put(out, "\tRET\n\n");
}

void writeInitCall(std::FILE* out)
{
    if (anyInternal || anyExternal)
        put(out, "\tLCALL\tSTARTUP_INIT\n");
    if (anyBit)
        copyMap(out, bitSets);
}

void writeInitTable(std::FILE* out)
{
    if (!anyInternal && !anyExternal)
        return;
    put(out, ";\n; initial values of variables in RAM\n;\nSTARTUP_INIT_TABLE:\n");
    copyMap(out, internalEntries);
    put(out, "\tDB\t0\n");
    if (anyExternal) {
        copyMap(out, externalEntries);
        put(out, "\tDB\t0\n");
    }
}

} // namespace vantor
