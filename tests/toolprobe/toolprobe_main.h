// The probe's main routine: runs its arguments as commands on the host table.
#pragma once

namespace toolprobe {

//   print TEXT      console printf (slot 10)
//   putc TEXT       console putc, one character at a time (slot 9)
//   write TEXT      console fwrite (slot 13)
//   msg KIND TEXT   message (slot 1)
//   open NAME MODE  fopen (slot 6); the file stays open
//   line N          line progress (slot 3)
//   phase N         phase notice (slot 2)
//   getc-null       getc on a null file (slot 8)
//   exit S          exit (slot 4)
//   throw           throws a C++ exception
//   return S        returns S
// TEXT takes C escapes. A malformed command line returns 3.
int probe_main(int argc, char** argv);

}  // namespace toolprobe
