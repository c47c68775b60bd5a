// The assembly file, written in one go at the end of the input: segment
// directives and headers, the maps' texts in a fixed order, the vectors
// and start-up code, the library includes and END.
#include <cstdlib>
#include <cstring>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "expr/expr.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

int highestBank = 0;
expr* staticInitList = nullptr;

namespace {

constexpr int kXstackSize = 256;          // one page, from the external stack start
constexpr int kBankSize = 8;

constexpr std::string_view kStaticLibrary = "libs.a51";
constexpr std::string_view kExternalLibrary = "libx.a51";

void put(std::FILE* out, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out);
}

// Bytes that the "%s:\tDS\t%04d\n" lines of a map's text reserve from the
// start of its segment on.  Lines between "?SORG?%d\tEQU\t$" and
// "\tORG\t?SORG?%d" belong to objects placed with "at" and are left out.
long reservedBytes(std::FILE* file)
{
    std::rewind(file);
    long total = 0;
    bool absolute = false;
    char line[512];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, "?SORG?", 6) == 0) {
            absolute = true;
            continue;
        }
        if (std::strncmp(line, "\tORG\t?SORG?", 11) == 0) {
            absolute = false;
            continue;
        }
        const char* ds = std::strstr(line, "\tDS\t");
        if (ds != nullptr && !absolute)
            total += std::strtol(ds + 4, nullptr, 10);
    }
    std::fseek(file, 0, SEEK_END);
    return total;
}

// C gives every object of static storage duration without an initializer
// the value zero, and RAM holds anything at reset: clear internal RAM 0 to
// 0FFH (on a part with 128 bytes the upper writes go nowhere) and the
// external data the maps reserve.  Register bank 0 is selected first, so
// that R0 is the byte at address 0 and is cleared last; every counter ends
// at zero, so the registers are cleared as well.
void writeClearRam(std::FILE* out, long xdataStart, long xdataBytes)
{
    put(out, "\tCLR\tA\n\tMOV\t_PSW,A\n\tMOV\tR0,A\n");
    put(out, "STARTUP_CLRI:\n\tMOV\t@R0,A\n\tDJNZ\tR0,STARTUP_CLRI\n");
    if (xdataBytes <= 0)
        return;
    if (xdataBytes > 0x10000)
        xdataBytes = 0x10000;
    const long low = xdataBytes & 0xFF;
    const long high = (xdataBytes >> 8) + (low != 0 ? 1 : 0);
    std::fprintf(out, "\tMOV\tDPTR,#0%04XH\n", static_cast<unsigned>(xdataStart) & 0xFFFF);
    std::fprintf(out, "\tMOV\tR0,#0%02XH\n\tMOV\tR1,#0%02XH\n", static_cast<unsigned>(low),
                 static_cast<unsigned>(high) & 0xFF);
    put(out, "STARTUP_CLRX:\n\tMOVX\t@DPTR,A\n\tINC\tDPTR\n\tDJNZ\tR0,STARTUP_CLRX\n"
             "\tDJNZ\tR1,STARTUP_CLRX\n");
}

// The static initializers run as generated code printed straight into the
// start-up code: the code map's file is the output file meanwhile.
void writeStaticInit(std::FILE* out)
{
    put(out, "\n\n;\n; initialisation of 'static' automatic variables\n;\n");
    std::FILE* saved = codeMap->oFile;
    codeMap->oFile = codeFile = out;
    // genExpr: a single initializer is the list itself, an assignment,
    // which genStatement would pass over.
    freeValueList(genExpr(staticInitList));
    emit(OP_FLUSH);
    codeMap->oFile = codeFile = saved;
}


// The small model's overlay cells continue the direct data segment; they
// go through a file of their own first, so that the location counter can
// be followed through them before they are copied out.
void writeMeasuredOverlay(std::FILE* out, long location)
{
    std::FILE* text = std::tmpfile();
    if (text == nullptr) {
        report(Msg::TempFileFailed);
        stopCompilation(1, false);
    }
    writeOverlay(text);
    followSegment(text, location, markIramBytes);
    copyMap(out, text);
    std::fclose(text);
}

// The initial stack pointer when no option gives one: the stack grows into
// free RAM only, above the highest register bank in use, in the longest
// run of bytes that no variable takes.  Indirect data counts as well: on
// an 8052 the stack may grow through 080H and up, where it lies.
int defaultStackPointer()
{
    return freeStackPointer(kBankSize * (highestBank + 1));
}

} // namespace

void writeStartup(std::FILE* out, long xdataStart, long xdataBytes)
{
    put(out, "\tORG\t0\n\tLJMP\t_Start\n");
    for (int k = 1; k < kVectorCount; ++k) {
        std::fprintf(out, "\tORG\t0%04XH\n", 8 * k - 5);
        if (vectorTable[k] != nullptr)
            std::fprintf(out, "\tLJMP\t_%s\n\n\n", vectorTable[k]->name);
        else
            put(out, "\tRETI\n\n\n");
    }
    writeInitRoutine(out);
    // The static locals' initializers are a subroutine too: however many
    // there are, the jump back to _Start stays short.
    if (staticInitList != nullptr) {
        put(out, "STARTUP_STATICS:\n");
        writeStaticInit(out);
        put(out, "\tRET\n\n");
    }
    put(out, "_Start:\n");
    writeClearRam(out, xdataStart, xdataBytes);
    writeInitCall(out);
    if (vectorTable[0] != nullptr)
        std::fprintf(out, "\n\n\tLCALL\t_%s\n\n\n", vectorTable[0]->name);
    if (optStackPointer < 0)
        optStackPointer = defaultStackPointer();
    std::fprintf(out, "\tMOV\t_SP,#0%02XH\n", static_cast<unsigned>(optStackPointer));
    if (optExternalStack)
        put(out, "\tMOV\t_SPX,#0\n");
    if (staticInitList != nullptr)
        put(out, "\tLCALL\tSTARTUP_STATICS\n");
    if (hashFind(symbolTable, nullptr, "main") != nullptr)
        put(out, "\tLCALL\t_main\n\n");
    else if (!mainCheckDeferred)
        report(Msg::MainUndefined);
    put(out, "\tSJMP\t_Start\n");
}

bool mainCheckDeferred = false;

void writeLayout()
{
    std::FILE* out = asmFile;
    const bool compileOnly = optCompileOnly != 0;
    const bool external = optExternalStack != 0;

    put(out, ";\n; Directly addressable Data Space\n;\n");
    const long dataStart = optDataStart < 0 ? kDefaultDataStart : optDataStart;
    if (compileOnly)
        put(out, "\tDSEG\n");
    else
        std::fprintf(out, "\tDSEG\tAT\t0%02XH\n", static_cast<unsigned>(dataStart));
    resetIramUse();
    long dataLocation = dataStart;
    if (external && !compileOnly) {
        put(out, "_SPX:\tDS\t2\n");
        markIramBytes(dataLocation, 2);
        dataLocation += 2;
    }
    copyMap(out, dataMap->oFile);
    dataLocation = followSegment(dataMap->oFile, dataLocation, markIramBytes);

    put(out, ";\n; Indirectly addressable data space\n;\n");
    const long idataStart = optIdataStart < 0 ? kDefaultIdataStart : optIdataStart;
    if (compileOnly)
        put(out, "\tISEG\n");
    else
        std::fprintf(out, "\tISEG\tAT\t0%02XH\n", static_cast<unsigned>(idataStart));
    copyMap(out, idataMap->oFile);
    followSegment(idataMap->oFile, idataStart, markIramBytes);

    if ((overlayMap->flags & fmap) == 0) {
        put(out, ";\n; Automatic variables in Direct data Space\n;\n\tDSEG\n");
        writeMeasuredOverlay(out, dataLocation);
    }

    put(out, ";\n; Bitaddressable data space\n;\n\tBSEG\n");
    copyMap(out, bitMap->oFile);
    followSegment(bitMap->oFile, 0, markIramBits);
    copyMap(out, sbitMap->oFile);

    put(out, ";\n; Special Function Registers\n;\n\tDSEG\n");
    copyMap(out, sfrMap->oFile);

    if (external && !compileOnly) {
        put(out, ";\n; External Stack\n;\n");
        std::fprintf(out, "\tXSEG\tAT\t0%04XH\n", static_cast<unsigned>(optXstackStart));
        copyMap(out, xstackMap->oFile);
        std::fprintf(out, "\tDS\t%d\n", 0);
    }

    put(out, ";\n; Data space in external storage (RAM)\n;\n");
    // External data asked to start where the external stack is starts
    // after the stack.
    const long xdataStart = external && optXstackStart == optXramStart ? optXramStart + kXstackSize : optXramStart;
    if (compileOnly)
        put(out, "\tXSEG\n");
    else
        std::fprintf(out, "\tXSEG\tAT\t0%04XH\n", static_cast<unsigned>(xdataStart));
    copyMap(out, xdataMap->oFile);
    const long xdataBytes = reservedBytes(xdataMap->oFile);

    if ((overlayMap->flags & fmap) != 0) {
        put(out, ";\n; AutoMatic Variables in Xstorage (RAM)\n;\n\tXSEG\n");
        writeOverlay(out);
    }

    put(out, ";\n; Code Space \n;\n");
    if (compileOnly) {
        put(out, "\tCSEG\n");
    } else {
        put(out, "\tCSEG\tAT\t0\n");
        writeStartup(out, xdataStart, xdataBytes);
        checkStackRoom(codeMap->oFile, optStackPointer, kBankSize * (highestBank + 1));
    }
    copyMap(out, codeMap->oFile);
    writeCallDispatch(out);
    copyMap(out, stringMap->oFile);
    copyMap(out, constMap->oFile);
    if (!compileOnly)
        writeInitTable(out);
    put(out, "\n\n");
    for (const std::string& library : libraryList)
        std::fprintf(out, "\t$INCLUDE(%s)\n", library.c_str());
    if (compileOnly)
        return;
    copyMap(out, pragmaFile);
    const std::string_view runtime = external ? kExternalLibrary : kStaticLibrary;
    std::fprintf(out, "\t$INCLUDE(%.*s)\n", static_cast<int>(runtime.size()), runtime.data());
    put(out, "\tEND\n");
}

} // namespace vantor
