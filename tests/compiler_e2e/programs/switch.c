/* Each check prints the next letter when it holds and a dash when not. */
int putchar(int c);
char n = 'A';
void ck(int ok) { if (ok) putchar(n); else putchar('-'); n++; }
/* Forty consecutive cases from 0, each returning 3x + 1, so a jump to a neighbouring case shows up
   as a wrong number. Values outside the range leave the switch and reach the final return. */
int dense(int x) { switch (x) { case 0: return 1; case 1: return 4; case 2: return 7;
    case 3: return 10; case 4: return 13; case 5: return 16; case 6: return 19; case 7: return 22;
    case 8: return 25; case 9: return 28; case 10: return 31; case 11: return 34;
    case 12: return 37; case 13: return 40; case 14: return 43; case 15: return 46;
    case 16: return 49; case 17: return 52; case 18: return 55; case 19: return 58;
    case 20: return 61; case 21: return 64; case 22: return 67; case 23: return 70;
    case 24: return 73; case 25: return 76; case 26: return 79; case 27: return 82;
    case 28: return 85; case 29: return 88; case 30: return 91; case 31: return 94;
    case 32: return 97; case 33: return 100; case 34: return 103; case 35: return 106;
    case 36: return 109; case 37: return 112; case 38: return 115;
    case 39: return 118; } return -1; }
/* Evenly spaced cases with gaps of 100, each returning x + 7. Here the miss goes through an
   explicit default, not through code after the switch. */
int values(int x) { switch (x) { case 0: return 7; case 100: return 107; case 200: return 207;
    case 300: return 307; case 400: return 407; case 500: return 507; case 600: return 607;
    case 700: return 707; case 800: return 807; case 900: return 907; default: return -2; } }
/* Consecutive long cases that do not fit in 16 bits, each returning x - 69990. */
int ldense(long x) { switch (x) { case 70000L: return 10; case 70001L: return 11;
    case 70002L: return 12; case 70003L: return 13; case 70004L: return 14; case 70005L: return 15;
    case 70006L: return 16; case 70007L: return 17; case 70008L: return 18; case 70009L: return 19;
    case 70010L: return 20; case 70011L: return 21; case 70012L: return 22; case 70013L: return 23;
    case 70014L: return 24; case 70015L: return 25; case 70016L: return 26; case 70017L: return 27;
    case 70018L: return 28; case 70019L: return 29; case 70020L: return 30; case 70021L: return 31;
    case 70022L: return 32; case 70023L: return 33; case 70024L: return 34; case 70025L: return 35;
    case 70026L: return 36; case 70027L: return 37; case 70028L: return 38; case 70029L: return 39;
    case 70030L: return 40; } return -1; }
/* Widely scattered long cases of both signs. The result is the non-negative remainder of x by
   1000, plus 1: 65536 gives 537 and -5 gives 996. Several cases therefore share the result 1. */
int lvalues(long x) { switch (x) { case -100000L: return 1; case -5L: return 996; case 0L: return 1;
    case 7L: return 8; case 1000L: return 1; case 65536L: return 537; case 100000L: return 1;
    case 2000000L: return 1; case 2147483647L: return 648; } return -1; }
int cdense(char c) { switch (c) { case 65: return 1; case 66: return 2; case 67: return 3;
    case 68: return 4; case 69: return 5; case 70: return 6; case 71: return 7; case 72: return 8;
    case 73: return 9; case 74: return 10; case 75: return 11; case 76: return 12;
    case 77: return 13; case 78: return 14; case 79: return 15; case 80: return 16;
    case 81: return 17; case 82: return 18; case 83: return 19; case 84: return 20;
    case 85: return 21; case 86: return 22; case 87: return 23; case 88: return 24;
    case 89: return 25; case 90: return 26; } return -1; }
/* The run ends at the largest 16-bit unsigned value, and each case returns u - 65500. Read as
   signed numbers the same cases would be -16 to -1. */
int udense(unsigned u) { switch (u) { case 65520u: return 20; case 65521u: return 21;
    case 65522u: return 22; case 65523u: return 23; case 65524u: return 24; case 65525u: return 25;
    case 65526u: return 26; case 65527u: return 27; case 65528u: return 28; case 65529u: return 29;
    case 65530u: return 30; case 65531u: return 31; case 65532u: return 32; case 65533u: return 33;
    case 65534u: return 34; case 65535u: return 35; } return -1; }
int chain(int x) { switch (x) { case 1: return 5; case 100: return 7; } return 0; }
/* The cases include both ends of the signed char range, so the sign of the byte matters. */
int schain(signed char c) { switch (c) { case 127: return 1; case -128: return 2;
    case 0: return 3; } return 4; }
int uchain(unsigned char c) { switch (c) { case 255: return 1; case 0: return 2; } return 3; }
int ichain(int x) { switch (x) { case 32767: return 1; case -32768: return 2; } return 3; }
/* 0 and -1 have equal upper and lower words, while 0x7FFFFFFF shares its lower word with -1;
   telling these two apart needs the upper word. */
int lchain(long x) { switch (x) { case 0L: return 1; case -1L: return 2;
    case 0x7FFFFFFFL: return 3; } return 4; }
/* Case 1 has no break and runs on into case 2, giving 1 + 2 = 3. When no case matches, the initial
   0 is returned. */
int fall(int x) { int r = 0; switch (x) { case 1: r = r + 1; case 2: r = r + 2; break;
    case 3: r = 9; } return r; }
/* k is used again after the switch, so its value must survive the dispatch: x = 8 gives k = 9,
   which matches no case and is returned. */
int regsw(int x) { register int k = x + 1; switch (k) { case 1: return 11; case 2: return 12;
    case 3: return 13; case 4: return 14; case 5: return 15; case 6: return 16; case 7: return 17;
    case 8: return 18; } return k; }
void main(void) {
  /* 39 is the last case; 40 and -1 lie just outside the two ends. */
  ck(dense(0) == 1); ck(dense(39) == 118); ck(dense(20) == 61); ck(dense(40) == -1); ck(dense(-1) == -1);
  /* 50 falls between two cases, while -100 and 1000 are one step beyond the ends. */
  ck(values(0) == 7); ck(values(900) == 907); ck(values(500) == 507); ck(values(50) == -2); ck(values(-100) == -2); ck(values(1000) == -2);
  /* 70010 + 65536 has the same low word as a real case, so a match on 16 bits alone would wrongly
     return 20. */
  ck(ldense(70000L) == 10); ck(ldense(70030L) == 40); ck(ldense(69999L) == -1); ck(ldense(70031L) == -1); ck(ldense(70010L + 65536L) == -1);
  /* 1 and -6 are direct neighbours of the cases 0 and -5 and must miss. */
  ck(lvalues(-100000L) == 1); ck(lvalues(2147483647L) == 648); ck(lvalues(65536L) == 537); ck(lvalues(0L) == 1); ck(lvalues(1L) == -1); ck(lvalues(-6L) == -1);
  /* '@' is 64, one below the first case; -128 is far from the run whether plain char is signed or
     not. */
  ck(cdense('A') == 1); ck(cdense('Z') == 26); ck(cdense('@') == -1); ck(cdense(-128) == -1);
  /* 65519 is one below the run, and 4 is a small value far from it. */
  ck(udense(65535u) == 35); ck(udense(65520u) == 20); ck(udense(65519u) == -1); ck(udense(4u) == -1);
  ck(chain(1) == 5); ck(chain(100) == 7); ck(chain(2) == 0);
  ck(schain(127) == 1); ck(schain(-128) == 2); ck(schain(0) == 3); ck(schain(5) == 4); ck(schain(-1) == 4);
  ck(uchain(255) == 1); ck(uchain(0) == 2); ck(uchain(254) == 3);
  ck(ichain(32767) == 1); ck(ichain(-32768) == 2); ck(ichain(0) == 3);
  /* 65536 has a low word of zero, like case 0, and must still fall through to 4. */
  ck(lchain(0L) == 1); ck(lchain(-1L) == 2); ck(lchain(0x7FFFFFFFL) == 3); ck(lchain(65536L) == 4);
  ck(fall(1) == 3); ck(fall(2) == 2); ck(fall(3) == 9); ck(fall(4) == 0);
  /* x = 0 and x = 7 reach the first and last case, since k is one more than x. */
  ck(regsw(0) == 11); ck(regsw(7) == 18); ck(regsw(8) == 9);
  putchar(10);
}
