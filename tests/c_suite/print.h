/* Output of the suite's programs, through putchar: each check prints a line
   "name value". */
int putchar(int c);
void put_str(const char *s);
void put_ulong(unsigned long v);
void put_long(long v);
void show(const char *name, long v);
void showu(const char *name, unsigned long v);
void showx(const char *name, unsigned long v);
