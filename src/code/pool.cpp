// The pending-instruction pool.
#include "code/code.h"

namespace vantor {

Pool<opchain, kOpchainPoolSize> opchainPool("code", "opchainStackPtr", "opchain");

void initCode()
{
    opchainPool.create();
}

} // namespace vantor
