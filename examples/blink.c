/* A LED blinker driven by timer 0's interrupt.

   Timer 0 (mode 1) overflows every 1000 machine cycles, 1 ms with a 12 MHz
   crystal; its interrupt routine reloads it, counts the milliseconds and
   every HALF_PERIOD of them toggles the LED on P1.0 (lit while the pin is
   low).  main reports every change on the serial port and stops after
   BLINKS blinks, returning how many it saw; firmware for a board would
   loop for ever instead. */
#include <serial.h>

#ifndef BLINKS
#define BLINKS 3
#endif
#define HALF_PERIOD 50

sbit LED = 0x90;

unsigned char ticks;
/* Set by the routine, cleared by main.  A byte, not a bit: bit variables
   live at 20H, and the stack, which starts above the highest register
   bank, must end below them; without bits it has up to 2FH. */
unsigned char changed;

/* Timer 0's interrupt, vector 000BH, in register bank 1. */
void tick() interrupt 2 using 1
{
    TH0 = 0xFC;     /* 65536 - 1000 = 0FC18H */
    TL0 = 0x18;
    ticks++;
    if (ticks == HALF_PERIOD) {
        ticks = 0;
        LED = !LED;
        changed = 1;
    }
}

int main()
{
    unsigned char blinks;

    serial_init();
    TMOD = (TMOD & 0xF0) | 0x01;
    TH0 = 0xFC;
    TL0 = 0x18;
    ET0 = 1;
    EA = 1;
    TR0 = 1;
    blinks = 0;
    while (blinks < BLINKS) {
        while (!changed)
            ;
        changed = 0;
        if (LED) {
            putstr("LED off\n");
            blinks++;
        } else {
            putstr("LED on\n");
        }
    }
    EA = 0;
    return blinks;
}
