// The vantor compiler: one C source file in, one 8051 assembly file and a
// listing out.
#include "driver/driver.h"

int main(int argc, char** argv, char** envp)
{
    return vantor::compile(argc, argv, envp);
}
