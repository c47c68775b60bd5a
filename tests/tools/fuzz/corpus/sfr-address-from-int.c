/* Gives an sfr a variable where its address belongs. */
int x;
sfr B = x;
void main(){}
