// The command line: options into settings, and the files named after the
// source, opened at the moment the source name is read.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "driver/diag.h"
#include "driver/driver.h"

namespace vantor {

int optLargeModel;
int optExternalStack;
int optStackAutos;
int optCompileOnly;
int optNoOptimise;
int optGenericPointers;
int optXramStart;
int optXstackStart;
int optXstackPage;
int optStackPointer;
int optDataStart;
int optIdataStart;
std::string outputName;
std::vector<std::string> libraryList;
std::vector<std::string> cppArgs;
std::string listingName;

char sourceName[kSourceNameSize];
std::FILE* sourceFile = stdin;
std::FILE* listingSource = nullptr;
std::FILE* asmFile = stdout;
std::FILE* listingFile = stdout;
std::FILE* scannerInput = nullptr;
bool sourceNameSeen = false;

namespace {

constexpr const char* usageText =
    "Usage : [options] filename\n"
    "Options :-\n"
    "\t-mL\t\t-\tLarge Model\n"
    "\t-mS\t\t-\tSmall Model (default)\n"
    "\t-a\t\t-\tStack automatic variables\n"
    "\t-x\t\t-\tUse external stack\n"
    "\t-r<nnnn>\t\t-\tExternal Ram start location\n"
    "\t-X<nnnn>\t\t-\tXternal Stack Location\n"
    "\t-p<nn>\t\t-\tStack pointer initial value\n"
    "\t-d<nn>\t\t-\tdirect data start location\n"
    "\t-i<nn>\t\t-\tIndirect data start location\n"
    "\t-ofilename\t-\tAssembler out put filename\n"
    "\t-g\t\t-\tAll unqualified pointers converted to '_generic'\n"
    "\t-h\t\t-\tThis message\n"
    "\t-c\t\t-\tCompile Only\n"
    "\t-b\t\t-\tDisable BackEnd Optimization\n"
    "\t-l\t\t-\tAdditional Pre-Compiled Libraries\n"
    "PreProcessor Options :-\n"
    "\t-Dmacro\t\t-\tDefine Macro\n"
    "\t-B\t\t-\tAllow // comments\n"
    "\t-Ipath\t\t-\tInclude \"*.h\" path\n"
    "\t-Ypath\t\t-\tInclude <*.h> path\n";

void closeFile(std::FILE*& file)
{
    if (file != nullptr && file != stdin && file != stdout && file != stderr)
        std::fclose(file);
    file = nullptr;
}

[[noreturn]] void cannotOpen(const std::string& name)
{
    report(5, name.c_str());
    std::exit(1);
}

// The name up to its first '.', past leading "./" and "../" steps, so
// that ./hello.c gives ./hello and not an empty name (".A51").
std::string cutAtDot(std::string_view name)
{
    std::size_t from = 0;
    for (;;) {
        const std::string_view rest = name.substr(from);
        if (rest.starts_with("./"))
            from += 2;
        else if (rest.starts_with("../"))
            from += 3;
        else
            break;
    }
    const std::size_t dot = name.find('.', from);
    return std::string(name.substr(0, dot));
}

// A number as "%d" reads it: blanks, an optional sign, decimal digits up to
// the first other character.  Returns false when no number begins there.
bool readNumber(const char* text, int& number)
{
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    number = static_cast<int>(static_cast<unsigned int>(parsed));
    return true;
}

// The source name settles the external stack default and the output names
// at the moment it is read; options after it change neither.
void takeSourceName(const char* name)
{
    if (optXstackStart == 0) {
        optXstackStart = optXramStart;
        optXstackPage = optXstackStart >> 8;
    }
    std::strncpy(sourceName, name, kSourceNameSize - 1);
    sourceName[kSourceNameSize - 1] = '\0';
    sourceNameSeen = true;

    closeFile(sourceFile);
    closeFile(listingSource);
    sourceFile = std::fopen(name, "r");
    if (sourceFile == nullptr)
        cannotOpen(name);
    listingSource = std::fopen(name, "r");
    if (listingSource == nullptr)
        cannotOpen(name);

    if (outputName.empty())
        outputName = cutAtDot(name) + ".A51";
    closeFile(asmFile);
    asmFile = std::fopen(outputName.c_str(), "w");
    if (asmFile == nullptr)
        cannotOpen(outputName);

    listingName = cutAtDot(outputName) + ".L51";
    closeFile(listingFile);
    listingFile = std::fopen(listingName.c_str(), "w");
    if (listingFile == nullptr) {
        listingFile = stdout;
        cannotOpen(listingName);
    }
}

// "/c" is the same option as "-c", but on this system an absolute path also
// begins with '/': an argument is a path when it holds a second '/' or
// names an existing file.
bool isSlashPath(const char* arg)
{
    struct stat info {};
    return std::strchr(arg + 1, '/') != nullptr || ::stat(arg, &info) == 0;
}

bool takesValue(char letter)
{
    return std::strchr("BDIYdiLlOoPprX", letter) != nullptr;
}

void setNumber(const char* text, int& setting)
{
    int number = 0;
    if (readNumber(text, number))
        setting = number;
}

void applyOption(char letter, const char* third, const char* valueText)
{
    switch (letter) {
    case 'A': case 'a': optStackAutos = 1; break;
    case 'b': ++optNoOptimise; break;
    case 'B': case 'D': case 'I': case 'Y':
        cppArgs.push_back(std::string("-") + letter + valueText);
        break;
    case 'C': case 'c': ++optCompileOnly; break;
    case 'd': setNumber(valueText, optDataStart); break;
    case 'g': optGenericPointers = 1; break;
    case 'h':
        printUsage();
        std::exit(0);
    case 'i': setNumber(valueText, optIdataStart); break;
    case 'L': case 'l': libraryList.emplace_back(valueText); break;
    case 'M': case 'm':
        if (*third == 'l' || *third == 'L') {
            optLargeModel = 1;
            ++optExternalStack;
        } else {
            optLargeModel = 0;
        }
        break;
    case 'O': case 'o': outputName = valueText; break;
    case 'P': case 'p': setNumber(valueText, optStackPointer); break;
    case 'r': setNumber(valueText, optXramStart); break;
    case 'X': {
        int number = 0;
        if (readNumber(valueText, number)) {
            optXstackStart = number;
            optXstackPage = number >> 8;
        }
        break;
    }
    case 'x': optExternalStack = 1; break;
    default: break;   // every other letter is ignored
    }
}

} // namespace

void resetSettings()
{
    optLargeModel = optExternalStack = optStackAutos = optCompileOnly = 0;
    optNoOptimise = optGenericPointers = 0;
    optXramStart = optXstackStart = optXstackPage = 0;
    optStackPointer = optDataStart = optIdataStart = -1;
    outputName.clear();
    listingName.clear();
    libraryList.clear();
    cppArgs.assign({"-B"});
    sourceName[0] = '\0';
    sourceNameSeen = false;
}

void printUsage()
{
    std::fputs(usageText, stderr);
}

void scanCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if ((arg[0] != '-' && arg[0] != '/') || (arg[0] == '/' && isSlashPath(arg))) {
            takeSourceName(arg);
            continue;
        }
        const char letter = arg[1];
        if (letter == '\0')
            continue;   // a lone "-"
        const char* glued = arg + 2;
        const char* valueText = glued;
        if (takesValue(letter) && (*glued == '\0' || *glued == ' ')) {
            if (i + 1 >= argc)
                continue;   // no value left: the option is ignored
            valueText = argv[++i];
        }
        applyOption(letter, glued, valueText);
    }
}

} // namespace vantor
