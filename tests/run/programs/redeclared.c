/* Functions declared again after their definitions keep the places of
   their parameters: calls after such a declaration pass their arguments
   where the function reads them.  main returns the number of the first
   wrong result, 0 when all are right. */
int add1(int a) { return a + 1; }
int add1(int a);
char pick(char x, char y) { return y; }
extern char pick(char p, char q);
int twice(int v);
int twice(int v) { return v + v; }
int twice(int w);

int main()
{
    if (add1(7) != 8)
        return 1;
    if (pick(3, 4) != 4)
        return 2;
    if (twice(21) != 42)
        return 3;
    return 0;
}
