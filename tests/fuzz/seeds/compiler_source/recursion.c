/* Macros that name each other or themselves, so expansion must end. */
#define A B
#define B A
A B
#define G(x) G(x) x
G(G(1))
#message "hi"
#foo
#error stop
