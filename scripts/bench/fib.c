/* Recursive Fibonacci: fib(10) = 55. */
int fib(int n) reentrant
{
    if (n < 2)
        return n;
    /* n must survive the first inner call, so each call needs its own copy. */
    return fib(n - 1) + fib(n - 2);
}

int main()
{
    return fib(10);
}
