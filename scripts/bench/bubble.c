/* Bubble sort of sixteen bytes (i * 73 + 41, all different), then the
   sum of each byte times its place in the sorted order: 18178. */
xdata unsigned char a[16];

void sort(unsigned char n)
{
    unsigned char i;
    unsigned char j;
    unsigned char t;
    for (i = n - 1; i > 0; i--)
        for (j = 0; j < i; j++)
            if (a[j] > a[j + 1]) {
                t = a[j];
                a[j] = a[j + 1];
                a[j + 1] = t;
            }
}

int main()
{
    unsigned char i;
    int sum;
    for (i = 0; i < 16; i++)
        a[i] = i * 73 + 41;
    sort(16);
    sum = 0;
    for (i = 0; i < 16; i++)
        sum += a[i] * i;
    return sum;
}
