// Memory maps until they exist.
#include "mem/mem.h"

namespace vantor {

void initMemory() {}

} // namespace vantor
