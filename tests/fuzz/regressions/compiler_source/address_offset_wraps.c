/* Static initialisers add constants at the signed 32-bit limit to array addresses. */
char a[2]; char *p = a + 2147483647 + 1;
char *q = a - 2147483647 - 2;
struct s { char m[4]; } t; char *r = &t.m[2147483647] + 1;
