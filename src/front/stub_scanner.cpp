// Scanner entry points until the scanner exists: no tokens at all.
#include "driver/listing.h"
#include "front/front.h"
#include "front/tokens.h"
#include "mem/mem.h"

namespace vantor {

int lineNumber = 1;
bool inMainFile = true;
int blockLevel = 0;
semanticCell semanticValue;

std::string_view currentTokenText()
{
    return {};
}

void endOfInput()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    flushSourceEcho();
    writeLayout();
}

int scanToken()
{
    endOfInput();
    return 0;
}

} // namespace vantor
