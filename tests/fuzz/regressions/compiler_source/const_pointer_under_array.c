/* Declarators put const or volatile on a pointer beneath an array, pointer or function. */
typedef int F(); F *const g[2];
int *const *p, *volatile f(void);
