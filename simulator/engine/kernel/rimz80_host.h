/* The records that cross the boundary between the debugger driver rimz80.vdr
 * and its host, and the driver's exports. Plain C so that any host can use
 * it. Pointer fields have their natural size; the other fields keep the
 * order and widths the host protocol gives them. */
#ifndef RIMZ80_HOST_H
#define RIMZ80_HOST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The host window: every window message goes through send. */
struct rimz80_host_window {
  intptr_t (*send)(void *ctx, unsigned msg, uintptr_t wparam, intptr_t lparam);
  void *ctx;
};

/* Diagnostics callback: kind 0 an internal error, 1 a fatal error. */
typedef void (*rimz80_diagnostics_callback)(int kind, const char *text);

/* Window messages (the window system's user base plus 101 to 115). */
enum {
  RIMZ80_MSG_TEXT = 1125,
  RIMZ80_MSG_MESSAGE = 1126,
  RIMZ80_MSG_ASM_LINE = 1127,
  RIMZ80_MSG_POSITION = 1128,
  RIMZ80_MSG_CHAR = 1129,
  RIMZ80_MSG_SOURCE_FILE = 1130,
  RIMZ80_MSG_PROGRESS = 1131,
  RIMZ80_MSG_LINE_MARKS = 1132,
  RIMZ80_MSG_ASM_MARK = 1133,
  RIMZ80_MSG_STOPPED = 1134,
  RIMZ80_MSG_POLL = 1136,
  RIMZ80_MSG_EXIT_ITEM = 1137,
  RIMZ80_MSG_STARTED = 1138,
  RIMZ80_MSG_INPUT = 1139
};

/* Size of the terminal input buffer that message 1139 hands the host. */
#define RIMZ80_INPUT_BUFFER_SIZE 1024
/* Size of the buffer that receives the program file name. */
#define RIMZ80_PROGRAM_NAME_SIZE 1024
/* Size of the buffer that receives the help file name or a space name. */
#define RIMZ80_NAME_BUFFER_SIZE 261

/* Command record of command_handler_M10, also the layout of the break,
 * map and interrupt descriptions the driver hands back. */
struct rimz80_command {
  uint8_t code;          /* 0 to 16 */
  uint8_t location_kind;
  uint8_t reserved_2[2];
  uint32_t action;       /* queries answer here */
  uint32_t number;       /* break or map number, go-to address, step count */
  uint32_t address;      /* address; report flag (step); id (interrupt) */
  uint32_t space;        /* memory space; delay (step); view word; first cycle */
  uint32_t length;       /* length; interval (interrupt) */
  uint32_t access;       /* access bits; variance (interrupt) */
  uint32_t condition_kind;
  uint32_t skip_count;   /* skip count; probability (interrupt) */
  uint32_t reserved_36;
  uint32_t reserved_40;
  uint32_t description_word;
  union {
    const char *text;          /* location, log file name, vector name */
    const char *const *names;  /* macro command: the macro file names */
  };
  const char *condition;
  const char *macro;
  uint32_t last_word;
};

/* Memory record of readMemory_M51 and writeMemory_M51. */
struct rimz80_memory {
  uint8_t mode;     /* 1 bytes, 2 value */
  uint32_t address;
  uint8_t space;
  uint32_t count;   /* mode 1: bytes; mode 2: value size 1 to 4 */
  uint8_t *buffer;  /* mode 1 */
  uint32_t value;   /* mode 2 */
};

/* Location record of testMemoryLocation_M51. */
struct rimz80_location {
  uint8_t kind;
  uint32_t address;
  uint8_t space;
  uint32_t block_size;
  uint32_t reserved_16;
  uint32_t block_start;
  uint8_t display[2];
};

/* One line of the assembly window (LoadAbsAddr_M22, ScrollAsmLines_M22):
 * a code line has file id 0, its instruction address in host units and its
 * listing text; a source line the file id the host knows the file by, the
 * source line number and an empty text. Flags: bit 0 the current PC, bit 2
 * a breakpoint. 264 bytes. */
struct rimz80_asm_line {
  uint32_t file_id;
  uint32_t address;
  uint8_t flags;
  char text[255];
};

/* Source-file record of message 1130: a source file of the loaded program;
 * the date fields are 0 for a file carried inside the program file. */
struct rimz80_source_file {
  const char *path;
  uint16_t year, month, day, hour, minute, second;
  uint8_t is_c;
};

/* One function's line of ReportProfiling_M40. */
struct rimz80_profile_line {
  const char *name; /* "module\function" */
  uint32_t calls;
  uint32_t flat_cycles;
  double flat_share;
  uint32_t total_cycles;
  double total_share;
};

/* Coverage record of CkGetCodeCoverageInfo_M40. */
struct rimz80_coverage {
  char name[1024];
  int32_t count;
  int32_t executed;
  int32_t second_count;
  int32_t second_executed;
  int32_t position[4];
  int32_t address;
};

/* One registered macro of DumpMacroInfo_M13: its name, its signature
 * ("(expr, expr)") and the file that defined it, null for a system macro. */
struct rimz80_macro_info {
  const char *name;
  const char *signature;
  const char *file;
};

/* Hook of the list-selection dialog: the chosen 0-based index, or -1. */
typedef int (*rimz80_list_select_hook)(const char *const *texts, int count, const char *title);

/* The driver's exports, as function pointer types for hosts that look them
 * up with dlsym. */
typedef uint16_t (*startKernel_M00_fn)(const char *program, uint8_t notify, uint32_t *flags);
typedef void (*exitKernel_M00_fn)(void);
typedef uint16_t (*processCommandLine_M00_fn)(const char *command, char *program_name);
typedef int (*GetKernelVersion_M00_fn)(void);
typedef int (*CkGetHelpInfo_M00_fn)(char *buffer, uint16_t *help_id);
typedef void *(*SetHeapHandle_F00_fn)(void *heap);
typedef int (*SetMainWindowHandle_T00_fn)(const struct rimz80_host_window *window,
                                          rimz80_diagnostics_callback callback);
typedef void (*command_handler_M10_fn)(struct rimz80_command *record);
typedef void (*IdleTime_M10_fn)(void);
typedef int (*LoadAbsAddr_M22_fn)(uint32_t address, int lines, struct rimz80_asm_line *records);
typedef int16_t (*ScrollAsmLines_M22_fn)(int lines, int window_lines,
                                        struct rimz80_asm_line *records);
typedef uint32_t (*GetAsmOrigoAddress_M22_fn)(void);
typedef struct rimz80_command *(*returnBreakDescription_M40_fn)(int index);
typedef const char *(*reportListLine_M40_fn)(int ident, int index);
typedef int (*ReportProfiling_M40_fn)(void (*callback)(const struct rimz80_profile_line *),
                                      uint32_t *now);
typedef void (*CkUpdateCodeCoverage_M40_fn)(void);
typedef int (*CkGetCodeCoverageInfo_M40_fn)(int level, int index, struct rimz80_coverage *record);
typedef struct rimz80_command *(*returnInterruptDescription_M70_fn)(int index);
typedef const char *(*GetInterruptName_M70_fn)(int source);
typedef int (*readMemory_M51_fn)(struct rimz80_memory *record);
typedef int (*writeMemory_M51_fn)(struct rimz80_memory *record);
typedef void (*testMemoryLocation_M51_fn)(struct rimz80_location *record);
typedef int (*getSegType_M51_fn)(char *buffer, int space);
typedef int (*getMemList_M51_fn)(const uint16_t **list);
typedef const char *(*InitRegisterInfo_M23_fn)(int restart, int *number, int *kind, int *width);
typedef uint32_t (*GetReg_M23_fn)(int number);
typedef void (*SetReg_M23_fn)(int number, uint32_t value);
typedef void (*SetListSelectHook_T00_fn)(rimz80_list_select_hook hook);
typedef int (*GetRunStatus_T00_fn)(void);
typedef struct rimz80_macro_info *(*DumpMacroInfo_M13_fn)(int index,
                                                      struct rimz80_macro_info *record);

/* The watch, symbol, locals and source windows. */

/* Size of the text fields of the records below and of every output buffer
 * the host hands to GetSymbolValue_M32, SetSymbolValue_M32 and
 * GetSymbolType_M32. */
#define RIMZ80_TEXT_SIZE 1024
/* Lines one line-marks record (message 1132) carries. */
#define RIMZ80_LINE_MARKS_LINES 256

/* An expression, or one of its children, described. */
struct symbol_info_M32 {
  char name[RIMZ80_TEXT_SIZE];  /* a child's name: "[3]", a member, "struct tag" */
  char text[RIMZ80_TEXT_SIZE];  /* the prepared expression, or the error text */
  uint32_t children;
  uint32_t reserved;
};

/* One parameter or local variable of a call frame. */
struct rimz80_local_info {
  char name[RIMZ80_TEXT_SIZE];
  char expression[RIMZ80_TEXT_SIZE];
  uint32_t all_ones;
  uint32_t zero;
};

/* The statement under the cursor of a source window. */
struct rimz80_cursor_statement {
  uint32_t address;
  uint8_t marks;
  const char *module_name;
  const char *function_name;
};

/* The marked columns of one line. */
struct rimz80_line_attribute {
  uint8_t marks;
  uint16_t first_column; /* 0-based */
  uint16_t last_column;  /* 0-based */
};

/* One function of a source file. */
struct rimz80_file_function {
  const char *name;
  const char *path;
  uint32_t start_line;
};

/* Where an address or position text lies. */
struct rimz80_address_info {
  const char *path;
  uint32_t line;
  uint16_t column;
  uint8_t valid;
  uint32_t address;
};

/* Message 1132: the marks of a range of lines of one source file. */
struct rimz80_line_marks {
  const char *path;
  uint32_t first_line; /* 0-based */
  uint16_t line_count;
  const uint8_t *marks;
  uint16_t flag;
  uint8_t buffer[RIMZ80_LINE_MARKS_LINES];
};

typedef uint16_t (*GetSymbolInfo_M32_fn)(const char *text, struct symbol_info_M32 *record);
typedef uint16_t (*GetChildInfo_M32_fn)(const char *text, uint32_t index,
                                        struct symbol_info_M32 *record);
typedef uint16_t (*GetSymbolValue_M32_fn)(const char *text, const char *format, char *output);
typedef uint16_t (*SetSymbolValue_M32_fn)(const char *left, const char *right, const char *format,
                                          char *output);
typedef uint16_t (*GetSymbolType_M32_fn)(const char *text, char *output);
typedef int (*GetLocalInfo_M30_fn)(int index, int frame, struct rimz80_local_info *record);
typedef void (*ReportFileDisplayAttributes_M21_fn)(const char *file, uint8_t *marks, int count);
typedef const char *(*ReportCursorStatement_M21_fn)(const char *file, const char *line_text,
                                                    int line, int column,
                                                    struct rimz80_cursor_statement *record);
typedef int (*ReportLineAttribute_M21_fn)(const char *file, const char *line_text, int line,
                                          int unused, struct rimz80_line_attribute *records);
typedef int (*GetFileFunctions_M21_fn)(const char *file, struct rimz80_file_function *record);
typedef int (*getAddressInfo_M21_fn)(const char *text, struct rimz80_address_info *record);

/* Run outcomes of GetRunStatus_T00; also the batch process's exit status. */
enum {
  RIMZ80_RUN_EXIT = 0,
  RIMZ80_RUN_ERROR = 1,
  RIMZ80_RUN_STOPPED = 2,
  RIMZ80_RUN_TIMEOUT = 3,
  RIMZ80_RUN_HALT = 4,
  RIMZ80_RUN_ILLEGAL = 5
};

#ifdef __cplusplus
}
#endif

#endif
