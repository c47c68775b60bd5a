/* Subtracts a char array member from an indexed int member inside a comparison. */
struct s1 { int m0[3]; unsigned char m3[2]; };
xdata struct s1 st1;
int x, t, s;
void main()
{
    x = (st1.m0[t & 1] - st1.m3[0]) > ((signed char)(1 > s));
}
