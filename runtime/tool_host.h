/* The records that cross the boundary between a tool library (compiler,
 * assembler) and the host that loads it. Plain C so that a host written in
 * either language declares them once, from here. */
#ifndef Z80_RUNTIME_TOOL_HOST_H
#define Z80_RUNTIME_TOOL_HOST_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The 18 stdio-like operations through which a tool core does all its
 * console, file and memory traffic and ends its run, in slot order. */
typedef struct tool_host_table {
  void (*counts)(int errors, int warnings);                        /*  0 */
  int (*message)(int kind, const char* format, ...);                /*  1 */
  int (*phase)(int phase);                                          /*  2 */
  int (*line_progress)(int32_t line);                               /*  3 */
  void (*exit)(int status);                                         /*  4: never returns */
  int (*fclose)(FILE* file);                                        /*  5 */
  FILE* (*fopen)(const char* name, const char* mode);               /*  6 */
  void* (*allocate)(size_t bytes);                                  /*  7 */
  int (*getc)(FILE* file);                                          /*  8 */
  int (*putc)(int c, FILE* file);                                   /*  9: null file = console */
  int (*printf)(const char* format, ...);                           /* 10 */
  int (*fprintf)(FILE* file, const char* format, ...);              /* 11: null file = console */
  size_t (*fread)(void* buffer, size_t size, size_t count, FILE* file);        /* 12 */
  size_t (*fwrite)(const void* data, size_t size, size_t count, FILE* file);   /* 13: null file = console */
  int (*fseek)(FILE* file, long offset, int origin);                /* 14 */
  int (*ferror)(FILE* file);                                        /* 15 */
  int (*fflush)(FILE* file);                                        /* 16 */
  int (*remove)(const char* name);                                  /* 17 */
} tool_host_table;

enum { TOOL_HOST_SLOTS = 18 };

/* The host's callbacks, given once to VyrInitDll. */
typedef struct host_callbacks {
  void* context;
  void (*message)(void* context, int kind, const char* text, const char* tag,
                  const char* file, int32_t pos1, int32_t pos2, int32_t pos3,
                  int32_t pos4);
  void (*file_opened)(void* context, const char* name);
  int (*poll_abort)(void* context);
} host_callbacks;

/* Product information buffer of GetProdInfo_DLL: two 64-byte texts. */
enum { PROD_INFO_FIELD = 64, PROD_INFO_SELECTOR = 100 };

/* The exports every tool library has. */
typedef int (*VyrInitDll_fn)(int version, const host_callbacks* host);
typedef int (*VyrRunDll_fn)(int argc, char** argv);
typedef int (*ProcAFile_DLL_fn)(int argc, char** argv, const tool_host_table* table);
typedef int (*GetProdInfo_DLL_fn)(int selector, char* buffer);

#ifdef __cplusplus
}
#endif

#endif
