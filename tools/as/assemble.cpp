// The whole job on one main file: read it with its includes, lay it out
// and emit it.  What went wrong is in the program's diagnostics.
#include "as.h"

namespace vantor::as {

std::unique_ptr<Program> assembleFile(const std::string& path, Options options)
{
    auto p = std::make_unique<Program>();
    p->options = std::move(options);
    addPredefined(*p);
    std::string why;
    if (!loadSource(*p, path, why)) {
        report(*p, Severity::Error, -1, why);
        return p;
    }
    layoutAndEmit(*p);
    return p;
}

} // namespace vantor::as
