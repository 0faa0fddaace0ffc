/* c is promoted to int, so label 301 stays 301, beyond any 8-bit c. */
char c; int y; void f(void){ switch (c) { case 301: y = 1; } }
