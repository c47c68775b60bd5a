/* A table in code space: the seven-segment patterns of the digits 0 to 9
   (segments a to g on bits 0 to 6, 1 = lit), read with MOVC.  Prints each
   digit with its pattern, then the sum of all patterns, which main also
   returns. */
#include <serial.h>

code unsigned char segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

int main()
{
    unsigned char i;
    int sum;

    serial_init();
    sum = 0;
    for (i = 0; i < 10; i++) {
        putchar('0' + i);
        putchar(' ');
        puthex2(segments[i]);
        putchar('\n');
        sum = sum + segments[i];
    }
    putstr("sum ");
    putdec(sum);
    putstr(" = ");
    puthex(sum);
    putstr("H\n");
    return sum;
}
