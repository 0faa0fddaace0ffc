/* Initialisers for strings, arrays, structures, unions and scalars. */
char s[] = "abc", t[2] = "abc", u[3] = "abc";
/* The flat list fills m row by row, so m[1][1] is 0. */
int a[5] = {1, 2}, m[2][2] = {1, 2, 3}, *p = &a[0], *q = 0;
struct { char c; int i; int b:3, d:5; } st = {1, 2, 3, 8};
union { int i; char c; } un = {7};
static char big[300] = {1};
long l = 70000; float fl = 1.5;
int x = {{1}};
void f(void) { int v[2] = {1, 2}; struct { int p, q; } w = {1}; int k = 3, j = k + 1; static int z = 4; }
