/* Two pointers compared with each other: data pointers into one array,
   a pointer with itself and function pointers, as values and as
   conditions. */
#include "print.h"

char text[8] = "pointer";
long wide[4];

int orders(char *p, char *q)
{
  return (p == q) + (p != q) * 2 + (p < q) * 4 + (p > q) * 8 + (p <= q) * 16 + (p >= q) * 32;
}
int itself(char *p) { return (p == p) + (p != p) * 2 + (p < p) * 4 + (p >= p) * 8; }
int in_array(long *p) { return p >= wide && p < wide + 4; }
int before(char *p, char *q)
{
  if (p < q)
    return 1;
  return 0;
}

void first(void) {}
void second(void) {}
int same_function(void (*f)(void), void (*g)(void)) { return f == g ? 3 : 5; }

int main(void)
{
  show("orders equal", orders(text + 2, text + 2));
  show("orders below", orders(text + 1, text + 5));
  show("orders above", orders(text + 6, text));
  show("itself", itself(text + 3));
  show("in array", in_array(wide + 3));
  show("past array", in_array(wide + 4));
  show("before", before(text, text + 1));
  show("not before", before(text + 1, text));
  show("same function", same_function(first, first));
  show("other function", same_function(first, second));
  return 0;
}
