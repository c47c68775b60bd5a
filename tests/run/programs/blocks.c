/* Nested and sibling blocks with locals, in plain, reentrant and banked functions, so that their
   scopes overlap in several ways. */
int level(int a, char b) { int c; char d; { int e; { char g[3]; } } { int h; } }
int again(int a) reentrant { int x; { char y; } { int z[2]; } }
void bank1() using 1 { int q; { char r; } }
void main() { int m; char n; { int o; { char p[5]; } } { int s; } }
