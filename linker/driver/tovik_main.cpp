// The linker program.
#include "linker/driver/driver.h"
#include "linker/driver/guarded_run.h"

int main(int argc, char** argv) { linker::run_guarded(linker::run_linker, argc, argv); }
