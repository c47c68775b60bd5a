// The memory maps and their temporary files.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "mem/mem.h"

namespace vantor {

// Holds the memory maps, each with its own temporary file, so that text for different segments can
// be produced in any order and joined later in a fixed one. initMemory first frees what an earlier
// compilation left, then makes maps and files anew and resets the allocation state; it must run
// before anything writes through a map. writeLayout finally appends the files to the output with
// copyMap.
memmap* xstackMap = nullptr;
memmap* istackMap = nullptr;
memmap* codeMap = nullptr;
memmap* constMap = nullptr;
memmap* stringMap = nullptr;
memmap* dataMap = nullptr;
memmap* xdataMap = nullptr;
memmap* idataMap = nullptr;
memmap* bitMap = nullptr;
memmap* overlayMap = nullptr;
memmap* sfrMap = nullptr;
memmap* regMap = nullptr;
memmap* sbitMap = nullptr;

std::FILE* pragmaFile = nullptr;
std::FILE* declEchoFile = nullptr;

symbol* currentFunction = nullptr;
int reentDepth = 0;
int istackOffset = 0;
int xstackOffset = 0;
// Entry 0 is called from the start-up code; entry k above 0 is jumped to from address 8 * k - 5,
// so entry 2 sits at 0BH.
symbol* vectorTable[kVectorCount] = {};

namespace {

// A temporary file, or message 12 and the end of the process.
std::FILE* newTempFile()
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        report(Msg::TempFileFailed);
        stopCompilation(1, false);
    }
    return file;
}

} // namespace

memmap* newMap(int bits, std::string_view name)
{
    auto* map = static_cast<memmap*>(std::calloc(1, sizeof(memmap)));
    if (map == nullptr)
        reportOutOfMemory("mem", static_cast<int>(sizeof(memmap)));
    map->flags = bits;
    // At most sizeof sname - 1 bytes are copied, so calloc's zeros terminate even a name that is
    // cut.
    const std::size_t length = name.size() < sizeof map->sname ? name.size() : sizeof map->sname - 1;
    std::memcpy(map->sname, name.data(), length);
    map->oFile = newTempFile();
    return map;
}

namespace {

// Gives back the maps and files of an earlier initMemory (tests run
// several compilations in one process).
void releaseMaps()
{
    for (memmap** map : {&xstackMap, &istackMap, &codeMap, &constMap, &stringMap, &dataMap, &xdataMap,
                         &idataMap, &bitMap, &overlayMap, &sfrMap, &regMap, &sbitMap}) {
        if (*map != nullptr) {
            std::fclose((*map)->oFile);
            std::free(*map);
            *map = nullptr;
        }
    }
    // An alias of codeMap's file, already closed above: closing it here would close it twice.
    codeFile = nullptr;
    for (std::FILE** file : {&pragmaFile, &declEchoFile}) {
        if (*file != nullptr) {
            std::fclose(*file);
            *file = nullptr;
        }
    }
}

} // namespace

void initMemory()
{
    releaseMaps();
    xstackMap = newMap(fmap | paged, "XS");
    istackMap = newMap(0, "IS");
    codeMap = newMap(fmap | codesp, "PG");
    codeFile = codeMap->oFile;
    constMap = newMap(fmap | codesp, "PG");
    stringMap = newMap(fmap | codesp, "PG");
    dataMap = newMap(direct, "DT");
    xdataMap = newMap(fmap, "XD");
    idataMap = newMap(0, "ID");
    bitMap = newMap(direct | bitsp, "BT");
    // The model option must be settled by now: with fmap set writeLayout puts the overlay in XSEG,
    // without it in DSEG after the data.
    overlayMap = optLargeModel ? newMap(fmap, "XD") : newMap(direct, "DT");
    sfrMap = newMap(regsp | direct, "RG");
    regMap = newMap(regsp, "RG");
    sbitMap = newMap(regsp | direct | bitsp, "RG");
    for (symbol*& entry : vectorTable)
        entry = nullptr;
    pragmaFile = newTempFile();
    declEchoFile = newTempFile();
    currentFunction = nullptr;
    reentDepth = 0;
    istackOffset = 0;
    xstackOffset = 0;
    resetAllocation();
    resetCallGraph();
    resetInitTable();
}

void copyMap(std::FILE* out, std::FILE* file)
{
    // The rewind also permits reading after writing; the loop ends at end of file, so later writes
    // append.
    std::rewind(file);
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        std::fwrite(buffer, 1, count, out);
}

} // namespace vantor
