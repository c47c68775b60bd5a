// The vantor compiler: one C source file in, one 8051 assembly file and a
// listing out.
#include <new>

#include "driver/compile.h"
#include "driver/diag.h"
#include "driver/driver.h"

int main(int argc, char** argv, char** envp)
{
    try {
        return vantor::compile(argc, argv, envp);
    } catch (const std::bad_alloc&) {
        // The driver's own texts (argument vector, names) could not be had.
        vantor::reportOutOfMemory("driver", 0);
    }
}
