/* Two globals that differ from the library's _B and _ACC only by case, and an empty main. */
int b; int acc; void main(){}
