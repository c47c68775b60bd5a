/* Functions declared again after their definitions keep the places of
   their parameters: calls after such a declaration pass their arguments
   where the function reads them.  main returns the number of the first
   wrong result, 0 when all are right.  (A (void) declaration after the
   definition once made later calls want an argument.) */
int add1(int a) { return a + 1; }
int add1(int a);
char pick(char x, char y) { return y; }
extern char pick(char p, char q);
int twice(int v);
int twice(int v) { return v + v; }
int twice(int w);
int calls;
void count(void) { calls++; }
extern void count(void);

int main()
{
    if (add1(7) != 8)
        return 1;
    if (pick(3, 4) != 4)
        return 2;
    if (twice(21) != 42)
        return 3;
    count();
    count();
    if (calls != 2)
        return 4;
    return 0;
}
