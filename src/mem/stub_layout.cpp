// The output layout until it exists: nothing is written.
#include "mem/mem.h"

namespace vantor {

void writeLayout() {}

} // namespace vantor
