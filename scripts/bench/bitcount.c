/* The bits set in the sixteen words i * 1357H + 2468H (mod 10000H): 130. */
unsigned char ones(unsigned int v)
{
    unsigned char n;
    n = 0;
    while (v) {
        n += v & 1;
        v >>= 1;
    }
    return n;
}

int main()
{
    unsigned int v;
    unsigned char i;
    int total;
    total = 0;
    v = 0x2468;
    for (i = 0; i < 16; i++) {
        total += ones(v);
        v += 0x1357;
    }
    return total;
}
