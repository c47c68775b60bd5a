/* A word-counting state machine over a text in code space: 16 times the
   words (9) plus the lines (2): 146. */
code char text[] = "the quick  brown\tfox\njumps over   the lazy dog\n";

int main()
{
    char _code *p;
    unsigned char inWord;
    int words;
    int lines;
    char ch;
    inWord = 0;
    words = 0;
    lines = 0;
    for (p = text; (ch = *p) != 0; p++) {
        if (ch == '\n')
            lines++;
        if (ch == ' ' || ch == '\t' || ch == '\n') {
            inWord = 0;
        } else if (!inWord) {
            inWord = 1;
            words++;
        }
    }
    return words * 16 + lines;
}
