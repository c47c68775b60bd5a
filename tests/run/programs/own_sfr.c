/* The program defines ACC and B itself, at the addresses the library's own definitions use. */
sfr ACC = 0xE0; sfr B = 0xF0;
void main(){}
