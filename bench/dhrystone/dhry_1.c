/*
 * Dhrystone 2.1, first module: the main program and Proc_1 to Proc_5.
 * Adapted as dhry.h says. DHRY_RUNS is the number of runs; with
 * DHRY_CHECKS the program prints the check values after its runs.
 */
#include "dhry.h"

#ifndef DHRY_RUNS
/* A build may define another count. It must stay at least 10 below the largest int, since
   Arr_2_Glob[8][7] starts at 10 and gains 1 per run: 20000 runs leave 20010. */
#define DHRY_RUNS 20000
#endif

Rec_Pointer Ptr_Glob;
Rec_Pointer Next_Ptr_Glob;
int Int_Glob;
Boolean Bool_Glob;
char Ch_1_Glob;
char Ch_2_Glob;
int Arr_1_Glob[50];
int Arr_2_Glob[50][50];

/* The two records the original takes from malloc. */
static Rec_Type Glob_Record;
static Rec_Type Next_Glob_Record;

#ifdef DHRY_CHECKS
int putchar(int c);

static void put_str(const char *s)
{
  while (*s)
    putchar(*s++);
}

/* Digits are stored lowest first and printed from the back: 305 is held as 5, 0, 3. The do loop
   stores one digit even for 0. */
static void put_int(int v)
{
  /* Enough for a 16-bit int, whose magnitude has at most 5 digits; a wider int needs more room. */
  char digits[7];
  int n = 0;
  /* Negation in unsigned arithmetic stays defined for the most negative int: with 16 bits, -32768
     gives 32768. */
  unsigned u = v < 0 ? -(unsigned)v : (unsigned)v;
  if (v < 0)
    putchar('-');
  do {
    digits[n++] = '0' + u % 10;
    u /= 10;
  } while (u != 0);
  while (n > 0)
    putchar(digits[--n]);
}

static void check_int(const char *name, int v)
{
  put_str(name);
  put_str(": ");
  put_int(v);
  putchar('\n');
}

static void check_char(const char *name, char v)
{
  put_str(name);
  put_str(": ");
  putchar(v);
  putchar('\n');
}

static void check_str(const char *name, const char *v)
{
  put_str(name);
  put_str(": ");
  put_str(v);
  putchar('\n');
}

/* Reads the var_1 member of the union, which fits records whose Discr is Ident_1, as main sets it
   and Proc_1 copies it. */
static void check_record(const char *name, Rec_Pointer r)
{
  put_str(name);
  put_str(":\n");
  check_int("  Discr", r->Discr);
  check_int("  Enum_Comp", r->variant.var_1.Enum_Comp);
  check_int("  Int_Comp", r->variant.var_1.Int_Comp);
  check_str("  Str_Comp", r->variant.var_1.Str_Comp);
}
#endif

int main(void)
{
  One_Fifty Int_1_Loc;
  One_Fifty Int_2_Loc;
  One_Fifty Int_3_Loc;
  char Ch_Index;
  Enumeration Enum_Loc;
  Str_30 Str_1_Loc;
  Str_30 Str_2_Loc;
  int Run_Index;
  int Number_Of_Runs = DHRY_RUNS;

  Next_Ptr_Glob = &Next_Glob_Record;
  Ptr_Glob = &Glob_Record;

  Ptr_Glob->Ptr_Comp = Next_Ptr_Glob;
  Ptr_Glob->Discr = Ident_1;
  Ptr_Glob->variant.var_1.Enum_Comp = Ident_3;
  Ptr_Glob->variant.var_1.Int_Comp = 40;
  /* The text has 30 characters, so with its terminating zero it fills the 31 bytes exactly, as do
     the other strings copied here. */
  strcpy(Ptr_Glob->variant.var_1.Str_Comp, "DHRYSTONE PROGRAM, SOME STRING");
  strcpy(Str_1_Loc, "DHRYSTONE PROGRAM, 1'ST STRING");

  Arr_2_Glob[8][7] = 10;

  for (Run_Index = 1; Run_Index <= Number_Of_Runs; ++Run_Index) {
    /* Proc_5 must come before Proc_4, which tests the 'A' and ORs into the Bool_Glob that Proc_5
       sets. */
    Proc_5();
    Proc_4();
    Int_1_Loc = 2;
    Int_2_Loc = 3;
    strcpy(Str_2_Loc, "DHRYSTONE PROGRAM, 2'ND STRING");
    Enum_Loc = Ident_2;
    Bool_Glob = !Func_2(Str_1_Loc, Str_2_Loc);
    /* One pass: Int_3_Loc becomes 5 * 2 - 3 = 7, Proc_7 stores 3 + (2 + 2) = 7 again, and
       Int_1_Loc ends at 3. */
    while (Int_1_Loc < Int_2_Loc) {
      Int_3_Loc = 5 * Int_1_Loc - Int_2_Loc;
      Proc_7(Int_1_Loc, Int_2_Loc, &Int_3_Loc);
      Int_1_Loc += 1;
    }
    Proc_8(Arr_1_Glob, Arr_2_Glob, Int_1_Loc, Int_3_Loc);
    Proc_1(Ptr_Glob);
    /* Ch_2_Glob is 'B', so 'A' and 'B' are tried. Neither equals 'C', Func_1 returns Ident_1 while
       Enum_Loc is Ident_2, and the body is not entered. */
    for (Ch_Index = 'A'; Ch_Index <= Ch_2_Glob; ++Ch_Index) {
      if (Enum_Loc == Func_1(Ch_Index, 'C')) {
        Proc_6(Ident_1, &Enum_Loc);
        strcpy(Str_2_Loc, "DHRYSTONE PROGRAM, 3'RD STRING");
        Int_2_Loc = Run_Index;
        Int_Glob = Run_Index;
      }
    }
    /* With 3, 3 and 7 the results are 9, then 9 / 7 = 1, then 7 * (9 - 7) - 1 = 13. Proc_2 finally
       turns the 1 into 5. */
    Int_2_Loc = Int_2_Loc * Int_1_Loc;
    Int_1_Loc = Int_2_Loc / Int_3_Loc;
    Int_2_Loc = 7 * (Int_2_Loc - Int_3_Loc) - Int_1_Loc;
    Proc_2(&Int_1_Loc);
  }

#ifdef DHRY_CHECKS
  check_int("Int_Glob", Int_Glob);
  check_int("Bool_Glob", Bool_Glob);
  check_char("Ch_1_Glob", Ch_1_Glob);
  check_char("Ch_2_Glob", Ch_2_Glob);
  check_int("Arr_1_Glob[8]", Arr_1_Glob[8]);
  check_int("Arr_2_Glob[8][7]", Arr_2_Glob[8][7]);
  check_record("Ptr_Glob", Ptr_Glob);
  check_record("Next_Ptr_Glob", Next_Ptr_Glob);
  check_int("Int_1_Loc", Int_1_Loc);
  check_int("Int_2_Loc", Int_2_Loc);
  check_int("Int_3_Loc", Int_3_Loc);
  check_int("Enum_Loc", Enum_Loc);
  check_str("Str_1_Loc", Str_1_Loc);
  check_str("Str_2_Loc", Str_2_Loc);
#endif
  return 0;
}

void Proc_1(Rec_Pointer Ptr_Val_Par)
{
  Rec_Pointer Next_Record = Ptr_Val_Par->Ptr_Comp;

  *Ptr_Val_Par->Ptr_Comp = *Ptr_Glob;
  Ptr_Val_Par->variant.var_1.Int_Comp = 5;
  Next_Record->variant.var_1.Int_Comp = Ptr_Val_Par->variant.var_1.Int_Comp;
  Next_Record->Ptr_Comp = Ptr_Val_Par->Ptr_Comp;
  /* Ptr_Glob is the record passed in by main, so this stores the same link again and sets that
     record's Int_Comp to 5 + 12 = 17. */
  Proc_3(&Next_Record->Ptr_Comp);
  if (Next_Record->Discr == Ident_1) {
    Next_Record->variant.var_1.Int_Comp = 6;
    Proc_6(Ptr_Val_Par->variant.var_1.Enum_Comp, &Next_Record->variant.var_1.Enum_Comp);
    Next_Record->Ptr_Comp = Ptr_Glob->Ptr_Comp;
    /* The first argument is read before the store through the third, so 6 becomes 10 + 8 = 18. */
    Proc_7(Next_Record->variant.var_1.Int_Comp, 10, &Next_Record->variant.var_1.Int_Comp);
  } else
    *Ptr_Val_Par = *Ptr_Val_Par->Ptr_Comp;
}

void Proc_2(One_Fifty *Int_Par_Ref)
{
  One_Fifty Int_Loc;
  Enumeration Enum_Loc;

  Int_Loc = *Int_Par_Ref + 10;
  /* Only the 'A' branch sets Enum_Loc and so ends the loop. From 1, with Int_Glob 5 from Proc_8,
     the result is 11 - 1 - 5 = 5. */
  do
    if (Ch_1_Glob == 'A') {
      Int_Loc -= 1;
      *Int_Par_Ref = Int_Loc - Int_Glob;
      Enum_Loc = Ident_1;
    }
  while (Enum_Loc != Ident_1);
}

void Proc_3(Rec_Pointer *Ptr_Ref_Par)
{
  if (Ptr_Glob != Null)
    *Ptr_Ref_Par = Ptr_Glob->Ptr_Comp;
  Proc_7(10, Int_Glob, &Ptr_Glob->variant.var_1.Int_Comp);
}

void Proc_4(void)
{
  Boolean Bool_Loc;

  Bool_Loc = Ch_1_Glob == 'A';
  Bool_Glob = Bool_Loc | Bool_Glob;
  Ch_2_Glob = 'B';
}

void Proc_5(void)
{
  Ch_1_Glob = 'A';
  Bool_Glob = false;
}
