/* Serial "hello": the first program on a new board.  Sends one line at
   9600 baud (11.0592 MHz crystal) and returns 0. */
#include <serial.h>

int main()
{
    serial_init();
    putstr("hello, 8051\n");
    return 0;
}
