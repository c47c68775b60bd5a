// vantor-as: assembles one ASM51-style source into Intel HEX and a listing.
//
//   vantor-as [-I DIR]... [-L LIBDIR] [-o FILE.hex] [-l FILE.lst] [-s] FILE.A51
//
// Without -o the HEX file is FILE.hex beside the source, and the listing is
// the HEX file's name with ".lst".  Errors go to standard error as
// "FILE(LINE): error: TEXT"; then the exit status is 1 and no HEX file is
// left behind.  Warnings keep the status 0.  With -s a summary of the
// memory the program uses, and of its stack, follows on standard output.
#include "as.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "home.h"

namespace {

using namespace vantor::as;

constexpr std::string_view kUsage =
    "usage: vantor-as [options] FILE.A51\n"
    "  -I DIR     look for $INCLUDE files also in DIR (after the including file's folder)\n"
    "  -L DIR     the run-time library folder, searched last (default: share/vantor\n"
    "             beside the installed program, lib/ of the source tree for a build tree's)\n"
    "  -o FILE    write the Intel HEX file to FILE (default: FILE.hex beside the source)\n"
    "  -l FILE    write the listing to FILE (default: the HEX name with .lst)\n"
    "  -s         print what the program uses of each memory and of the stack\n";

// The path without the extension of its last component.
std::string stem(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return path;
    return path.substr(0, dot);
}

// The text is in the file only once the stream has been flushed and closed
// without error (a full disk fails at the close).
bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return !out.fail();
}

// A half-written output is removed, unless it is not a regular file (a
// device, or a link to one, is left alone).
void removeOutput(const std::string& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        std::remove(path.c_str());
}

// Two names of the same file: the same text, or the same device and inode.
bool sameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat x {
    }, y{};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

int fail(std::string_view text)
{
    std::fprintf(stderr, "vantor-as: error: %.*s\n", static_cast<int>(text.size()), text.data());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    options.libDir = vantor::home::dataDir();
    std::string source, hexName, listName;
    bool summary = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage.data(), stdout);
            return 0;
        }
        if (a == "-s" || a == "--summary") {
            summary = true;
            continue;
        }
        if (a.size() >= 2 && a[0] == '-' && std::string_view("ILol").find(a[1]) != std::string_view::npos) {
            std::string value;
            if (a.size() > 2)
                value = std::string(a.substr(2));
            else if (i + 1 < argc)
                value = argv[++i];
            else
                return fail(std::string("option ") + std::string(a) + " needs a value");
            switch (a[1]) {
            case 'I': options.includeDirs.push_back(value); break;
            case 'L': options.libDir = value; break;
            case 'o': hexName = value; break;
            default: listName = value; break;
            }
            continue;
        }
        if (a.size() > 1 && a[0] == '-')
            return fail("unknown option " + std::string(a) + "\n" + std::string(kUsage));
        if (!source.empty())
            return fail("only one source file can be assembled");
        source = std::string(a);
    }
    if (source.empty()) {
        std::fputs(kUsage.data(), stderr);
        return 1;
    }
    if (hexName.empty())
        hexName = stem(source) + ".hex";
    if (listName.empty())
        listName = stem(hexName) + ".lst";
    // Nothing is written over the source or over the other output.
    if (sameFile(hexName, source))
        return fail("the HEX file '" + hexName + "' would overwrite the source");
    if (sameFile(listName, source))
        return fail("the listing '" + listName + "' would overwrite the source");
    if (sameFile(hexName, listName))
        return fail("the HEX file and the listing are both '" + hexName + "'");

    auto p = assembleFile(source, std::move(options));
    std::vector<const Diagnostic*> diags;
    for (const Diagnostic& d : p->diags)
        diags.push_back(&d);
    std::stable_sort(diags.begin(), diags.end(), [](const Diagnostic* a, const Diagnostic* b) {
        return static_cast<unsigned>(a->stmt) < static_cast<unsigned>(b->stmt);
    });
    for (const Diagnostic* d : diags) {
        const char* kind = d->severity == Severity::Error ? "error" : "warning";
        if (d->stmt >= 0)
            std::fprintf(stderr, "%s(%d): %s: %s\n", d->file.c_str(), d->line, kind, d->text.c_str());
        else
            std::fprintf(stderr, "vantor-as: %s: %s\n", kind, d->text.c_str());
    }
    if (p->stmts.empty() && p->errors > 0)
        return 1; // the source could not be read
    for (size_t f = 1; f < p->fileNames.size(); ++f) {
        for (const std::string* out : {&hexName, &listName})
            if (sameFile(*out, p->fileNames[f]))
                return fail("'" + *out + "' would overwrite the included file '" + p->fileNames[f] + "'");
    }
    if (!writeFile(listName, formatListing(*p, source))) {
        removeOutput(listName);
        removeOutput(hexName);
        return fail("cannot write '" + listName + "': no HEX file written");
    }
    if (p->errors > 0) {
        removeOutput(hexName);
        return 1;
    }
    if (!writeFile(hexName, formatHex(*p))) {
        removeOutput(hexName);
        return fail("cannot write '" + hexName + "'");
    }
    if (summary)
        std::fputs(formatMemorySummary(measureMemory(*p)).c_str(), stdout);
    return 0;
}
