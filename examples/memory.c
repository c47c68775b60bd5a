/* Storage in every memory space of the 8051, an interrupt routine with a
   register bank of its own, and functions whose frames hold parameters,
   locals and blocks.  Everything here is declarations: the start-up code
   clears the RAM the program reserves, sets the stack above the highest
   register bank in use and calls main, which returns to it. */
sfr P1 = 0x90;                  /* port 1 */
sbit LED = 0x93;                /* its bit 3 */
bit ready;                      /* bit-addressable RAM */
data int counter;               /* direct RAM */
idata char history[8];          /* indirect RAM */
xdata int samples[16];          /* external RAM */
xdata at 0x0800 char mailbox[4];  /* external RAM at a fixed address */
char *cursor;

void tick() interrupt 2 using 1   /* timer 0, register bank 1 */
{
    char scratch;
}

int average(int first, char count)
{
    int sum;
    {
        char i;
    }
}

void main()
{
    int total;
    char digits[4];
    {
        int carry;
    }
}
