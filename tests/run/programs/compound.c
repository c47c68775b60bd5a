/* Each compound assignment as a statement of its own stores its result,
   for char and int variables; main returns the number of the first wrong
   one, 0 when all are right.  (x *= y and x %= y once did nothing.) */
unsigned char c;
int x;
unsigned int u;

int main()
{
    c = 200;
    c *= 3;                 /* 600 mod 256 */
    if (c != 88)
        return 1;
    c %= 10;
    if (c != 8)
        return 2;
    c /= 3;
    if (c != 2)
        return 3;
    x = 300;
    x %= 7;
    if (x != 6)
        return 4;
    x *= -3;
    if (x != -18)
        return 5;
    x /= 4;
    if (x != -4)
        return 6;
    x += 10;
    x -= 1;
    if (x != 5)
        return 7;
    u = 40000u;
    u *= 3u;                /* 120000 mod 65536 */
    if (u != 54464u)
        return 8;
    u %= 1000u;
    if (u != 464u)
        return 9;
    u <<= 2;
    u >>= 1;
    if (u != 928u)
        return 10;
    return 0;
}
