// Starts one external program, remembers it, and asks whether it still runs,
// fetches its exit code or ends it. The child is kept by its process id and
// stays unreaped until its exit code is read, so the id can never name
// another process meanwhile: a reaped child is never signalled.
#pragma once

#include <sys/types.h>

#include "ide/gui/message_exception.h"
#include "platform/fake_window.h"

class GwProcess {
 public:
  GwProcess() = default;
  GwProcess(const GwProcess&) = delete;
  GwProcess& operator=(const GwProcess&) = delete;
  // Terminates the process when kill on destruction is set.
  ~GwProcess();

  // Starts the program with the argument text, which is split at blanks
  // with double quotes grouping (and removed). The path is searched in PATH.
  // Throws CGiMessageException for an empty path or a second launch; FALSE
  // with the error code (errno) when the program cannot be started.
  BOOL Launch(const CString& path, const CString& arguments, const CString* directory = nullptr,
              DWORD* error = nullptr, BOOL kill_on_destroy = FALSE);
  // Starts the program with the arguments as they are, one word each.
  BOOL Launch(const CString& path, const CStringList& arguments, const CString* directory = nullptr,
              DWORD* error = nullptr, BOOL kill_on_destroy = FALSE);

  void SetKillOnDestroy() { kill_on_destroy_ = TRUE; }
  void ClearKillOnDestroy() { kill_on_destroy_ = FALSE; }
  BOOL IsRunning(DWORD* error = nullptr);
  // TRUE with the code once the process has ended: its exit status, 128 +
  // the signal that ended it, or 0 after Terminate.
  BOOL GetExitCode(DWORD& code, DWORD* error = nullptr);
  // TRUE at once when the process has ended already.
  BOOL Terminate(DWORD* error = nullptr);
  DWORD GetProcessId() const { return static_cast<DWORD>(pid_); }
  // The command line of the last launch: the path quoted when it holds a
  // blank, one space, the arguments.
  const CString& CommandLine() const { return command_line_; }

  // The argument list as one text: an argument with a blank is put in
  // double quotes unless it already is.
  static CString JoinArguments(const CStringList& arguments);
  static CString QuotePath(const CString& path);

 private:
  BOOL Spawn(const CString& path, const std::vector<std::string>& words, const CString* directory, DWORD* error,
             BOOL kill_on_destroy);
  // Reads the child's state without reaping it: 1 running, 0 ended, -1 error.
  int Poll(DWORD* error);

  pid_t pid_ = 0;
  BOOL launched_ = FALSE;
  BOOL kill_on_destroy_ = FALSE;
  bool reaped_ = false;
  bool terminated_ = false;
  DWORD exit_code_ = 0;
  CString command_line_;
};

// The main top-level window of the process: the first one that is visible,
// has no owner and a rectangle of positive width and height; or null.
HWND FindProcessWindow(DWORD process_id);
