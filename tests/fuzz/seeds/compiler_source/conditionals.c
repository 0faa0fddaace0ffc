/*
 * Nested conditional groups, then __LINE__ read after #line: z is 100.
 */
#ifdef X
#if 1
#else
#endif
#elif
#else
int y;
#endif
#ifndef Y
#line 100 "f.c"
int z = __LINE__;
#endif
