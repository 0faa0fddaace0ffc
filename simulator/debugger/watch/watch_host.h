/* The records the debugger's watch, symbol, locals and source windows
 * exchange with the driver rimz80.vdr, and the exports that use them. Plain
 * C so that any host can use it; pointer fields have their natural size. */
#ifndef RIMZ80_WATCH_HOST_H
#define RIMZ80_WATCH_HOST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif

#endif
