// Function definitions: the parameters' places (overlay cells or a stack
// frame addressed from R1), the header lines, the prologue and epilogue,
// and the registration of interrupt service routines.
//
// Frame on the internal stack, relative to R1 after the prologue: the
// block's locals from +1 up, the caller's R1 at 0, the caller's PSW at -1
// when a register bank other than 0 is selected, then the return address
// and below it the arguments, the first parameter nearest.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

int specFlags(const symbol* f)
{
    const link* spec = specOf(f);
    return spec != nullptr ? spec->sflags : 0;
}

int bankOf(const symbol* f)
{
    const link* spec = specOf(f);
    return spec != nullptr ? spec->bank : 0;
}

bool isReentrant(const symbol* f)
{
    return (specFlags(f) & isreent) != 0;
}

// Parameters and locals in overlaid cells rather than on a stack.
bool usesOverlay(const symbol* f)
{
    return optStackAutos == 0 && !isReentrant(f);
}

void setMap(link* spec, memmap* map)
{
    if (spec != nullptr)
        spec->map = map;
}

// The registers an interrupt routine keeps for the code it interrupts,
// in the order they are pushed (PSW before the bank is switched).
void pushInterruptContext(int bank)
{
    emit(OP_PUSH, regA);
    emit(OP_PUSH, regB);
    emit(OP_PUSH, regDPL);
    emit(OP_PUSH, regDPH);
    emit(OP_PUSH, textValue("_PSW"));
    // The prologue selects the external stack's page in P2, which the
    // interrupted code may use as a port or for another page.
    if (optExternalStack)
        emit(OP_PUSH, textValue("_P2"));
    if (bank != 0)
        return;
    // Bank 0 is the interrupted code's bank as well (R1 follows with
    // every function's frame register).
    emit(OP_PUSH, regR0);
    for (value* reg : tempRegs)
        emit(OP_PUSH, reg);
}

void popInterruptContext(int bank)
{
    if (bank == 0) {
        for (int k = kTempCount - 1; k >= 0; --k)
            emit(OP_POP, tempRegs[k]);
        emit(OP_POP, regR0);
    }
    if (optExternalStack)
        emit(OP_POP, textValue("_P2"));
    emit(OP_POP, textValue("_PSW"));
    emit(OP_POP, regDPH);
    emit(OP_POP, regDPL);
    emit(OP_POP, regB);
    emit(OP_POP, regA);
}

// An interrupt routine goes into the vector table; numbers without a
// vector are refused there.
void registerInterrupt(symbol* f)
{
    const int number = specOf(f)->intno;
    if (number < 0 || number >= kVectorCount) {
        const std::string text = std::to_string(number);
        report(Msg::AddressOutOfRange, "interrupt no", text.c_str());
        return;
    }
    if (vectorTable[number] != nullptr)
        report(Msg::InterruptTaken, number);
    vectorTable[number] = f;
}

#ifndef NDEBUG
// Between functions nothing may be left over: no pending instruction, no
// temporary in use, nothing on the spill stack.
void checkFunctionEnd(const symbol* f)
{
    const int pending = pendingCount();
    const int busy = busyTempCount();
    const int spilled = spillDepth();
    if (pending == 0 && busy == 0 && spilled == 0)
        return;
    std::fprintf(stderr,
                 "vantor: internal check failed after function '%s': %d pending instructions, "
                 "%d temporaries in use, %d values spilled\n",
                 f->name, pending, busy, spilled);
    std::abort();
}
#endif

} // namespace

void compileFunction(value* fv, expr* body)
{
    if (fv == nullptr || fv->sym == nullptr)
        return;
    symbol* f = fv->sym;
    curLine = f->lineno;
    echoSource(f->lineno, codeOutput());
    formatName(f->rname, kRnameSize, "_%s", f->name);
    if (checkFunctionDef(f) == 0)
        return;
    currentFunction = f;
    const bool reentrant = isReentrant(f);
    if (reentrant)
        ++reentDepth;
    xstackOffset = 0;
    istackOffset = bankOf(f) != 0 ? -3 : -2;
    const bool overlaid = usesOverlay(f);
    const long overlayBegin = std::ftell(overlayMap->oFile);
    if (f->args != nullptr)
        allocParams(f->args);
    xstackOffset = 0;
    istackOffset = 1;
    funcPrologue(f);
    freeValueList(genExpr(body));
    funcEpilogue(f);
    if (f->args != nullptr)
        releaseParams(f->args);
    noteFunction(f, overlaid, overlaid ? overlayBegin : -1, overlaid ? std::ftell(overlayMap->oFile) : -1);
    if (reentrant)
        --reentDepth;
    f->flags |= hasbody;
    flushSourceEcho();
    hashDeleteLevel(labelTable, 0);
#ifndef NDEBUG
    checkFunctionEnd(f);
#endif
}

void allocParams(value* list)
{
    symbol* f = currentFunction;
    const bool overlay = usesOverlay(f);
    if (overlay)
        std::fprintf(overlayMap->oFile, "_%s_PARMS_\tEQU\t$\n", f->name);
    int n = 1;
    for (value* p = list; p != nullptr; p = p->next, ++n) {
        symbol* s = p->sym;
        link* pspec = specOf(p);
        link* sspec = s != nullptr ? s->etype : nullptr;
        if (pspec != nullptr && pspec->sclass == SC_LITERAL) {
            setMap(sspec, overlayMap);
            setMap(pspec, overlayMap);
            markComputed(p);
            continue;
        }
        if (s != nullptr) {
            checkDeclaration(s);
            sspec = s->etype;
        }
        // The symbol's type is the checked one (a pointer to a function
        // is a code pointer there), and callers pass that many bytes.
        const int size = typeSize(s != nullptr ? s->type : p->type);
        if (!overlay) {
            memmap* map = optExternalStack ? xstackMap : istackMap;
            int& offset = optExternalStack ? xstackOffset : istackOffset;
            for (link* spec : {sspec, pspec}) {
                if (spec != nullptr) {
                    spec->map = map;
                    spec->stkoff = offset;
                }
            }
            offset -= size;
        } else {
            formatName(p->name, kValueNameSize, "_%s_PARM_%d", f->name, n);
            setMap(pspec, overlayMap);
            if (s != nullptr) {
                copyName(s->rname, kRnameSize, p->name);
                setMap(sspec, overlayMap);
                allocVariable(s);
            }
        }
        markObject(p);
        if (s == nullptr)
            continue;
        auto* earlier = static_cast<symbol*>(hashFind(symbolTable, nullptr, s->name));
        if (earlier != nullptr && earlier->level == s->level)
            report(Msg::DuplicateSymbol, earlier->name);
        else
            hashInsert(symbolTable, s, s->name, s->level);
        markInitialized(s);
    }
}

void releaseParams(value* list)
{
    symbol* f = currentFunction;
    if (usesOverlay(f))
        std::fprintf(overlayMap->oFile, "\tORG\t_%s_PARMS_\n", f->name);
    for (value* p = list; p != nullptr; p = p->next) {
        symbol* s = p->sym;
        if (s == nullptr)
            continue;
        hashDelete(symbolTable, s, s->name);
        if ((s->flags & isref) == 0)
            report(Msg::Unreferenced, "function argument", s->name);
    }
}

void funcPrologue(symbol* f)
{
    // The header is written straight into the code output: nothing may be
    // pending in front of it.
    emit(OP_FLUSH);
    std::FILE* out = codeOutput();
    if (out != nullptr) {
        std::fprintf(out, ";%*s\n", 50, "-");
        std::fprintf(out, ";Function %s\n", f->rname);
        std::fprintf(out, ";%*s\n", 50, "-");
    }
    const int bank = bankOf(f);
    const bool interrupt = (specFlags(f) & isintr) != 0;
    emit(OP_LABEL, textValue(f->rname));
    emit(OP_USING, textf("%d", bank));
    if (bank > highestBank)
        highestBank = bank;
    if (interrupt) {
        registerInterrupt(f);
        pushInterruptContext(bank);
    }
    // An interrupt routine selects its bank even when it is bank 0: the
    // code it interrupts may run in any bank, and the routine's registers
    // are named as those of its own bank.
    if (bank != 0 || interrupt) {
        if (!interrupt)
            emit(OP_PUSH, textValue("_PSW"));
        emit(OP_MOV, textValue("_PSW"), byteText((bank & 0x1F) * 8));
    }
    emit(OP_PUSH, regR1);
    emit(OP_MOV, regR1, stackPointerText());
    if (optExternalStack)
        emit(OP_MOV, textValue("_P2"), byteText(optXstackPage));
    emit(OP_FLUSH);
}

void funcEpilogue(symbol* f)
{
    const int bank = bankOf(f);
    const bool interrupt = (specFlags(f) & isintr) != 0;
    // Falling off the end returns 0 (DPL, DPH and B carry return values).
    emit(OP_MOV, regDPTR, textValue("#0"));
    emit(OP_LABEL, textf("_%s_RET", f->rname));
    emit(OP_MOV, stackPointerText(), regR1);
    emit(OP_POP, regR1);
    if (interrupt)
        popInterruptContext(bank);
    else if (bank != 0)
        emit(OP_POP, textValue("_PSW"));
    emit(interrupt ? OP_RETI : OP_RET);
}

} // namespace vantor
