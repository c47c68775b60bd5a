/* A string copied from code space into external data: its length plus
   256 times its last character ('g'): 26411. */
code char text[] = "the quick brown fox jumps over the lazy dog";
xdata char buffer[64];

unsigned char copy(char _xdata *d, char _code *s)
{
    unsigned char n;
    n = 0;
    while ((*d = *s) != 0) {
        d++;
        s++;
        n++;
    }
    return n;
}

int main()
{
    unsigned char n;
    n = copy(buffer, text);
    return n + buffer[n - 1] * 256;
}
