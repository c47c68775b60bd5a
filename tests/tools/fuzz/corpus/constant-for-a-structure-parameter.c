/* Passes an integer constant for a structure parameter, directly and through a function pointer. */
struct s { int a; char b; int c; };
void f(struct s p) { p; }
void (*g)(struct s p0);
int main() { f(1); g(2); return 0; }
