/* A ring buffer fed by the serial interrupt.  The interrupt routine stores
   every byte received in the buffer and notes every byte sent; main takes
   the bytes out in order, sends each back in upper case and stops after a
   '.', returning how many it handled. */
#include <serial.h>

#define SIZE 8                  /* a power of two */

unsigned char buffer[SIZE];
unsigned char head;             /* next free place: moved by the routine */
unsigned char tail;             /* next byte to take: moved by main */
bit sent;

/* The serial port's interrupt, vector 0023H, in register bank 1.  The
   stack starts above the highest bank in use and ends below the bit
   variables at 20H: with bank 1 it has 16 bytes, enough for main's calls
   and this routine on top (vantor-cc's memory summary says so). */
void serial() interrupt 5 using 1
{
    if (RI) {
        RI = 0;
        buffer[head] = SBUF;
        head = (head + 1) & (SIZE - 1);
    }
    if (TI) {
        TI = 0;
        sent = 1;
    }
}

void send(unsigned char c)
{
    sent = 0;
    SBUF = c;
    while (!sent)
        ;
}

int main()
{
    unsigned char c;
    int count;

    serial_init();
    ES = 1;
    EA = 1;
    REN = 1;
    count = 0;
    do {
        while (tail == head)
            ;
        c = buffer[tail];
        tail = (tail + 1) & (SIZE - 1);
        if (c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        send(c);
        count++;
    } while (c != '.');
    EA = 0;
    return count;
}
