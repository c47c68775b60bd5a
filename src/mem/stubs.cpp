// Storage entry points until the memory maps and the layout exist.
#include "mem/mem.h"

namespace vantor {

void initMemory() {}
void writeLayout() {}

} // namespace vantor
