/* Echo: sends back every byte it receives, until a '.', then a newline;
   returns the number of bytes echoed. */
#include <serial.h>

int main()
{
    char c;
    int count;

    serial_init();
    count = 0;
    do {
        c = getchar();
        putchar(c);
        count++;
    } while (c != '.');
    putchar('\n');
    return count;
}
