// The command line: options into settings and the names of the files;
// the files themselves are opened once the whole line has been read.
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
std::string sourcePath;
std::vector<std::string> commandLineErrors;
std::string swallowedName;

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
// the first other character.  Returns false when no number begins there;
// `inRange` tells whether it lies within [low, high] (a number too large
// for any setting is out of range, never cut).
bool readNumber(const char* text, int& number, long long low, long long high, bool& inRange)
{
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    inRange = errno != ERANGE && parsed >= low && parsed <= high;
    number = inRange ? static_cast<int>(parsed) : 0;
    return true;
}

// The source name settles the external stack default and the output names
// at the moment it is read; options after it change neither.  The files
// are opened after the whole command line has been read (openFiles), so
// that nothing is created or truncated for a command line in error.
void takeSourceName(const char* name)
{
    if (sourceNameSeen) {
        commandLineErrors.push_back(std::string("more than one source file: '") + sourceName + "' and '" +
                                    name + "'");
        return;
    }
    if (optXstackStart == 0) {
        optXstackStart = optXramStart;
        optXstackPage = optXstackStart >> 8;
    }
    std::strncpy(sourceName, name, kSourceNameSize - 1);
    sourceName[kSourceNameSize - 1] = '\0';
    sourceNameSeen = true;
    sourcePath = name;
    if (outputName.empty())
        outputName = cutAtDot(name) + ".A51";
    listingName = cutAtDot(outputName) + ".L51";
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

// The address ranges the settings stand for: SP and the indirect data
// start are internal RAM addresses, the direct data start must leave the
// segment in the directly addressed RAM below the SFRs, external RAM and
// the external stack are 16-bit addresses.
struct NumberRange {
    char letter;
    long long high;
    const char* text;
};

constexpr NumberRange kRanges[] = {
    {'d', 0x7F, "0 to 127"}, {'i', 0xFF, "0 to 255"}, {'P', 0xFF, "0 to 255"}, {'p', 0xFF, "0 to 255"},
    {'r', 0xFFFF, "0 to 65535"}, {'X', 0xFFFF, "0 to 65535"},
};

const NumberRange& rangeOf(char letter)
{
    for (const NumberRange& r : kRanges) {
        if (r.letter == letter)
            return r;
    }
    return kRanges[0];
}

// Sets `setting` from the option's number; a number out of its range is an
// error of the command line and leaves the setting alone.
bool setNumber(char letter, const char* text, int& setting)
{
    const NumberRange& range = rangeOf(letter);
    int number = 0;
    bool inRange = false;
    if (!readNumber(text, number, 0, range.high, inRange))
        return false;
    if (!inRange) {
        commandLineErrors.push_back(std::string("option '-") + letter + text + "': value out of range (" +
                                    range.text + ")");
        return false;
    }
    setting = number;
    return true;
}

void applyOption(char letter, const char* third, const char* valueText)
{
    switch (letter) {
    case 'A': case 'a': optStackAutos = 1; break;
    case 'b': ++optNoOptimise; break;
    case 'B': case 'D': case 'I': case 'Y':
        // An empty macro or folder would make the preprocessor take its
        // next argument as the value.
        if (letter != 'B' && *valueText == '\0') {
            commandLineErrors.push_back(std::string("option '-") + letter + "' needs a value");
            break;
        }
        cppArgs.push_back(std::string("-") + letter + valueText);
        break;
    case 'C': case 'c': ++optCompileOnly; break;
    case 'd': setNumber(letter, valueText, optDataStart); break;
    case 'g': optGenericPointers = 1; break;
    case 'h':
        printUsage();
        std::exit(0);
    case 'i': setNumber(letter, valueText, optIdataStart); break;
    case 'L': case 'l': libraryList.emplace_back(valueText); break;
    case 'M': case 'm':
        if (*third == 'l' || *third == 'L') {
            optLargeModel = 1;
            ++optExternalStack;
        } else {
            optLargeModel = 0;
        }
        break;
    case 'O': case 'o':
        if (!sourceNameSeen)   // settled with the source name
            outputName = valueText;
        break;
    case 'P': case 'p': setNumber(letter, valueText, optStackPointer); break;
    case 'r': setNumber(letter, valueText, optXramStart); break;
    case 'X':
        if (setNumber(letter, valueText, optXstackStart))
            optXstackPage = optXstackStart >> 8;
        break;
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
    sourcePath.clear();
    sourceNameSeen = false;
    commandLineErrors.clear();
    swallowedName.clear();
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
            if (i + 1 >= argc) {
                commandLineErrors.push_back(std::string("option '") + arg + "' needs a value");
                continue;
            }
            valueText = argv[++i];
            // Remembered to say what became of a source name that an
            // option took as its value.
            if (!sourceNameSeen && valueText[0] != '-' && valueText[0] != '\0')
                swallowedName = std::string("option '") + arg + "' took '" + valueText + "' as its value";
        }
        applyOption(letter, glued, valueText);
    }
}

} // namespace vantor
