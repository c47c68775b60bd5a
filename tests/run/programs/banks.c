/* Interrupt routines in banks 3 and 2 and one without a bank, beside a reentrant function, each
   with locals. */
void ext0() interrupt 1 using 3 { char c; }
void timer0() interrupt 2 using 2 { int t; { char u; } }
void serial() interrupt 5 { int s; }
int helper(char a) reentrant { char b; }
void main() { char m; }
