/* A ring buffer of eight bytes filled by the timer 0 interrupt with the
   numbers 1 to 32 and emptied by main, which sums them: 528. */
#include <reg51.h>

data unsigned char ring[8];
data unsigned char head;
data unsigned char tail;
data unsigned char produced;

void tick() interrupt 2
{
    if (produced < 32 && (unsigned char)(head - tail) < 8) {
        produced++;
        ring[head & 7] = produced;
        head++;
    }
}

int main()
{
    int sum;
    unsigned char got;
    sum = 0;
    got = 0;
    TMOD = 0x02;
    TH0 = 0x80;
    TL0 = 0x80;
    TR0 = 1;
    ET0 = 1;
    EA = 1;
    while (got < 32) {
        if (head != tail) {
            sum += ring[tail & 7];
            tail++;
            got++;
        }
    }
    EA = 0;
    TR0 = 0;
    return sum;
}
