// The numbered logs, the terminal-I/O log (which is also the batch log) and
// the engine's terminal input and output files.
#include <cstdio>
#include <string>

#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/file_slot_table.h"

namespace rimz80 {

namespace {

// A log can be open but switched off; on counts only while stream is set.
struct LogFile {
  std::string name;
  std::FILE* stream = nullptr;
  bool on = false;
};

struct TermioFile {
  std::string name, extension;
  std::FILE* stream = nullptr;
};

struct LogState {
  LogFile logs[3];  // kinds 1, 2 and 4
  std::FILE* termio_log = nullptr;
  TermioFile termio_in, termio_out;
};

LogState g;

LogFile* log_of_kind(int kind) {
  switch (kind) {
    case 1: return &g.logs[0];
    case 2: return &g.logs[1];
    case 4: return &g.logs[2];
    default: return nullptr;
  }
}

// The variable is cleared before the close, because a failing close reports a fatal error that may
// not return here, and a stale pointer would then be closed a second time.
void close_stream(std::FILE*& stream) {
  std::FILE* f = stream;
  stream = nullptr;
  if (f) close_file_M02(f);
}

}  // namespace

// Replaces the log's earlier file and leaves the new one switched off; set_log_M02 is what
// switches it on. The name is kept even when the open fails.
void open_log_file_M02(int kind, const char* name, const char* extension) {
  LogFile* log = log_of_kind(kind);
  if (!log) {
    internal_error_M00("open_log_file_M02", "Illegal what parameter", kind, 0);
    return;
  }
  log->name = name ? name : "";
  close_stream(log->stream);
  log->on = false;
  log->stream = open_file_M02(kWriteText, nullptr, name, extension, kPolicyError);
}

void set_log_M02(int kind, const char* name) {
  LogFile* log = log_of_kind(kind);
  if (!log) {
    internal_error_M00("open_log_file_M02", "Illegal what parameter", kind, 0);
    return;
  }
  // A null name means close the log and switch it off.
  if (!name) {
    close_stream(log->stream);
    log->on = false;
    return;
  }
  open_log_file_M02(kind, name, "log");
  log->on = log->stream != nullptr;
}

// Does not look at the on switch, so callers that respect it ask log_switched_on_M02 first. No
// line end is added, and null text counts as empty.
void put_log_string_M02(int kind, const char* text) {
  LogFile* log = log_of_kind(kind);
  if (!log || !log->stream) {
    internal_error_M00("put_log_string_M02", "Log file not open", kind, 0);
    return;
  }
  const std::string s = text ? text : "";
  write_through_M02(log->stream, s.data(), s.size());
  if (!log->stream) log->on = false;
}

bool log_open_M02(int kind) {
  const LogFile* log = log_of_kind(kind);
  return log && log->stream;
}

// The stream is tested as well as on: a failed write can clear the stream and leave by the
// recovery point before put_log_string_M02 gets to clear on.
bool log_switched_on_M02(int kind) {
  const LogFile* log = log_of_kind(kind);
  return log && log->stream && log->on;
}

void switch_log_M02(int kind, bool on) {
  if (LogFile* log = log_of_kind(kind)) log->on = on && log->stream;
}

// Returns 1 only for a failed open; a null name just closes the log and gives 0.
int open_termio_log_M02(const char* name) {
  close_stream(g.termio_log);
  if (!name) return 0;
  g.termio_log = open_file_M02(kWriteText, nullptr, name, "out", kPolicyQuiet);
  return g.termio_log ? 0 : 1;
}

// Shares its stream with the terminal-I/O log, so opening either one closes the other.
void open_batch_log_M02(const char* name) {
  close_stream(g.termio_log);
  if (std::string(name ? name : "") == "stdout") {
    // Borrowed rather than opened here; close_file_M02 leaves standard output open, so
    // close_stream can treat it like any other stream.
    g.termio_log = stdout;
    return;
  }
  g.termio_log = open_file_M02(kWriteText, nullptr, name, nullptr, kPolicyFatal);
}

bool batch_log_open_M02() { return g.termio_log != nullptr; }

void write_termio_log_char_M02(char c) {
  if (g.termio_log) write_through_M02(g.termio_log, &c, 1);
}

void write_batch_log_char_M02(char c) {
  if (g.termio_log)
    write_termio_log_char_M02(c);
  else
    std::fputc(c, stdout);
}

// Only stores the names; they take effect at the next reopen_termio_files_M02, which skips a file
// whose name is empty.
void set_termio_file_names_M02(const char* in_name, const char* in_ext, const char* out_name,
                               const char* out_ext) {
  g.termio_in.name = in_name ? in_name : "";
  g.termio_in.extension = in_ext ? in_ext : "";
  g.termio_out.name = out_name ? out_name : "";
  g.termio_out.extension = out_ext ? out_ext : "";
}

// Input starts again at its beginning, and output, opened for writing, loses its earlier contents.
void reopen_termio_files_M02() {
  close_stream(g.termio_in.stream);
  close_stream(g.termio_out.stream);
  if (!g.termio_in.name.empty())
    g.termio_in.stream = open_file_M02(kReadText, nullptr, g.termio_in.name.c_str(),
                                       g.termio_in.extension.c_str(), kPolicyError);
  if (!g.termio_out.name.empty())
    g.termio_out.stream = open_file_M02(kWriteText, nullptr, g.termio_out.name.c_str(),
                                        g.termio_out.extension.c_str(), kPolicyError);
}

void close_log_files_M02() {
  for (LogFile& log : g.logs) {
    close_stream(log.stream);
    log.on = false;
  }
  close_stream(g.termio_in.stream);
  close_stream(g.termio_out.stream);
  // Standard output is not closed below, so its buffered text has to be flushed here.
  if (g.termio_log == stdout) std::fflush(stdout);
  close_stream(g.termio_log);
}

// Drops the stream pointers without closing them, so close_log_files_M02 has to run first.
void reset_log_files_M02() { g = LogState{}; }

}  // namespace rimz80
