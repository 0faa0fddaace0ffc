/* Macro expansion with nesting, stringizing and token pasting. */
#define F(x) x+1
int a = F(F(2));
#define S(a) #a
char *s = S(hi) "x" "y";
#define P(a,b) a##b
int P(x,y);
