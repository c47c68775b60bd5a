/* Sieve of Eratosthenes: the number of primes below 200 (46). */
xdata unsigned char flags[200];

int main()
{
    int i;
    int j;
    int count;
    count = 0;
    for (i = 2; i < 200; i++)
        flags[i] = 1;
    for (i = 2; i < 200; i++) {
        if (flags[i]) {
            count++;
            for (j = i + i; j < 200; j += i)
                flags[j] = 0;
        }
    }
    return count;
}
