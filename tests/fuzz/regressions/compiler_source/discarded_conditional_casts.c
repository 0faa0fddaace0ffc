/* Conditional expressions with casts or mixed arm types have their results discarded. */
int a, x; unsigned u; char c; long l; float fl; int g(void);
void f(void) { (a ? 0u : x); (a ? (char)x : 0); (a ? (long)x : 1L); (a ? (int)l : 1); (a ? g() : u); (a ? (int)fl : 1); }
