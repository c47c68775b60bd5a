/* CRC-16 (polynomial 1021H, initial value 0FFFFH, bit by bit) of the
   nine bytes "123456789": 29B1H (10673). */
code unsigned char message[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

unsigned int crc16(unsigned char _code *p, unsigned char n)
{
    unsigned int crc;
    unsigned char i;
    crc = 0xFFFF;
    while (n) {
        crc ^= (unsigned int)*p << 8;
        p++;
        for (i = 0; i < 8; i++) {
            if (crc & 0x8000)
                crc = (crc << 1) ^ 0x1021;
            else
                crc = crc << 1;
        }
        n--;
    }
    return crc;
}

int main()
{
    return crc16(message, 9);
}
