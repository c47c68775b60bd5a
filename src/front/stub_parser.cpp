// Parser entry points until the grammar exists: the input is scanned to
// its end without being compiled.
#include "front/front.h"
#include "front/tokens.h"

namespace vantor {

void declareLibraryRoutines() {}

int parseProgram()
{
    while (scanToken() != 0) {
    }
    return 0;
}

} // namespace vantor
