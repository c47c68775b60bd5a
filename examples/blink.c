/* Toggles port 1 forever: the smallest useful 8051 program. */
sfr P1 = 0x90;
sbit LED = 0x90;

unsigned char count;

void main()
{
    for (;;) {
        P1 = count;
        count++;
    }
}
