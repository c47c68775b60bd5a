/* Serial output and input through the 8051's UART.

   serial_init()      mode 1 (8 data bits, 1 stop bit), timer 1 in mode 2
                      reloading SERIAL_RELOAD: 9600 baud with an 11.0592 MHz
                      crystal (0FDH); 0FAH gives 4800, 0F4H 2400, 0E8H 1200.
   putchar(c)         sends one byte and waits until it has gone (TI).
   putstr(s)          sends the bytes of a text up to its terminating zero;
                      s may point into code space (string literals) or RAM.
   putdec(v)          v as a signed decimal number ("-1234").
   putudec(v)         v as an unsigned decimal number ("65535").
   puthex(v)          v as four hexadecimal digits ("BEEF").
   puthex2(v)         v as two hexadecimal digits ("0A").
   getchar()          waits for a byte and returns it; the receiver is
                      switched on (REN) by the first call.

   The routines poll TI and RI: a program that serves the serial interrupt
   itself (ES = 1) handles the flags in its routine instead.  The functions
   are defined here, so include this header in one source file. */
#ifndef VANTOR_SERIAL_H
#define VANTOR_SERIAL_H

#include <reg51.h>

#ifndef SERIAL_RELOAD
#define SERIAL_RELOAD 0xFD
#endif

void serial_init()
{
    SCON = 0x40;
    TMOD = (TMOD & 0x0F) | 0x20;
    TH1 = SERIAL_RELOAD;
    TL1 = SERIAL_RELOAD;
    TR1 = 1;
}

void putchar(char c)
{
    SBUF = c;
    while (!TI)
        ;
    TI = 0;
}

void putstr(char _generic *s)
{
    while (*s) {
        putchar(*s);
        s++;
    }
}

void putudec(unsigned v)
{
    char digits[5];
    char n;
    n = 0;
    do {
        digits[n] = '0' + v % 10;
        n++;
        v = v / 10;
    } while (v != 0);
    while (n != 0) {
        n--;
        putchar(digits[n]);
    }
}

void putdec(int v)
{
    if (v < 0) {
        putchar('-');
        putudec(-v);
    } else {
        putudec(v);
    }
}

void puthex2(unsigned char v)
{
    putchar("0123456789ABCDEF"[v >> 4]);
    putchar("0123456789ABCDEF"[v & 15]);
}

void puthex(unsigned v)
{
    puthex2(v >> 8);
    puthex2(v & 255);
}

char getchar()
{
    char c;
    REN = 1;
    while (!RI)
        ;
    c = SBUF;
    RI = 0;
    return c;
}

#endif
