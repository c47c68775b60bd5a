// Front-end entry points until the scanner and the grammar exist: the
// input is read to its end without being compiled.
#include "front/front.h"

#include "driver/listing.h"
#include "mem/mem.h"

namespace vantor {

int lineNumber = 1;
bool inMainFile = true;
int blockLevel = 0;

std::string_view currentTokenText()
{
    return {};
}

void declareLibraryRoutines() {}

void endOfInput()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    flushSourceEcho();
    writeLayout();
}

int parseProgram()
{
    endOfInput();
    return 0;
}

} // namespace vantor
