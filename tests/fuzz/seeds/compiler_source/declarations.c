/* Declarations of many shapes, from bit-fields and function pointers to names declared more than
   once. */
typedef int T[];
typedef const int C;
static const int x[3];
struct s *p;
struct s { int i; char c:3; unsigned u:5; struct s *next; } s1, *s2[2][3];
union u { char c; long l; } uu;
/* B follows A, so it is 0. */
enum e { A = -1, B, C2 = 200 } ev;
enum { big = 70000 };
int (*fp)(int, char *, ...);
extern int e1; int e1;
int f(); int f(int x);
int g(int); int g(long);
void h(char c, long d) { { int z; } }
k(a, b) int a; { }
struct { int a; int a; } dup;
int x; int x;
auto int y;
long long z;
