/* 4x4 matrix product of a[i][j] = i + 2j - 3 and b[i][j] = 3i - j + 1,
   then the sum of c[i][j] times (i + j + 1): 3656. */
xdata signed char a[4][4];
xdata signed char b[4][4];
xdata int c[4][4];

void multiply()
{
    unsigned char i;
    unsigned char j;
    unsigned char k;
    int s;
    for (i = 0; i < 4; i++)
        for (j = 0; j < 4; j++) {
            s = 0;
            for (k = 0; k < 4; k++)
                s += a[i][k] * b[k][j];
            c[i][j] = s;
        }
}

int main()
{
    unsigned char i;
    unsigned char j;
    int sum;
    for (i = 0; i < 4; i++)
        for (j = 0; j < 4; j++) {
            a[i][j] = i + 2 * j - 3;
            b[i][j] = 3 * i - j + 1;
        }
    multiply();
    sum = 0;
    for (i = 0; i < 4; i++)
        for (j = 0; j < 4; j++)
            sum += c[i][j] * (i + j + 1);
    return sum;
}
