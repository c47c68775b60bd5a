/* A table-driven parser of a sum of numbers in code space:
   12+345-67+8 = 298.  Each character has a class (digit, plus, minus,
   end) and the table gives the action for the state and the class. */
code char text[] = "12+345-67+8";

/* actions */
#define START  0   /* a digit begins a number */
#define DIGIT  1   /* a digit extends it */
#define PLUS   2   /* the number is added, a sum follows */
#define MINUS  3   /* the number is added, a difference follows */
#define DONE   4   /* the number is added, the text ends */
#define FAIL   5

code unsigned char action[2][4] = {
    /* digit  plus  minus  end */
    {START, FAIL, FAIL, FAIL},    /* before a number */
    {DIGIT, PLUS, MINUS, DONE},   /* inside a number */
};

unsigned char classOf(char c)
{
    if (c >= '0' && c <= '9')
        return 0;
    if (c == '+')
        return 1;
    if (c == '-')
        return 2;
    return 3;
}

int main()
{
    char _code *p;
    unsigned char state;
    unsigned char act;
    int number;
    int total;
    int sign;
    state = 0;
    number = 0;
    total = 0;
    sign = 1;
    for (p = text;; p++) {
        act = action[state][classOf(*p)];
        if (act == START) {
            number = *p - '0';
            state = 1;
        } else if (act == DIGIT) {
            number = number * 10 + (*p - '0');
        } else if (act == FAIL) {
            return -1;
        } else {
            total += sign * number;
            if (act == DONE)
                return total;
            sign = act == PLUS ? 1 : -1;
            state = 0;
        }
    }
}
