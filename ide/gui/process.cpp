#include "ide/gui/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace {

bool Quoted(const std::string& s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }

// The words of a command-line text: blanks separate them, double quotes
// group blanks into a word and are dropped.
std::vector<std::string> SplitCommandLine(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::string Unquoted(const std::string& path) { return Quoted(path) ? path.substr(1, path.size() - 2) : path; }

}  // namespace

GwProcess::~GwProcess() {
  if (kill_on_destroy_) Terminate();
}

CString GwProcess::QuotePath(const CString& path) {
  if (path.str().find(' ') == std::string::npos || Quoted(path.str())) return path;
  return "\"" + path + "\"";
}

CString GwProcess::JoinArguments(const CStringList& arguments) {
  CString text;
  bool first = true;
  for (const CString& argument : arguments) {
    if (!first) text += ' ';
    first = false;
    text += QuotePath(argument);
  }
  return text;
}

BOOL GwProcess::Launch(const CString& path, const CString& arguments, const CString* directory, DWORD* error,
                       BOOL kill_on_destroy) {
  if (path.IsEmpty()) throw CGiMessageException("No exe filename supplied");
  if (launched_) throw CGiMessageException("Attempting to launch a process a second time");
  std::vector<std::string> words{Unquoted(path.str())};
  for (std::string& word : SplitCommandLine(arguments.str())) words.push_back(std::move(word));
  command_line_ = QuotePath(path) + " " + arguments;
  return Spawn(path, words, directory, error, kill_on_destroy);
}

BOOL GwProcess::Launch(const CString& path, const CStringList& arguments, const CString* directory, DWORD* error,
                       BOOL kill_on_destroy) {
  if (path.IsEmpty()) throw CGiMessageException("No exe filename supplied");
  if (launched_) throw CGiMessageException("Attempting to launch a process a second time");
  std::vector<std::string> words{Unquoted(path.str())};
  for (const CString& argument : arguments) words.push_back(argument.str());
  command_line_ = QuotePath(path) + " " + JoinArguments(arguments);
  return Spawn(path, words, directory, error, kill_on_destroy);
}

BOOL GwProcess::Spawn(const CString&, const std::vector<std::string>& words, const CString* directory,
                      DWORD* error, BOOL kill_on_destroy) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (directory != nullptr && !directory->IsEmpty()) posix_spawn_file_actions_addchdir_np(&actions, *directory);
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    if (error != nullptr) *error = static_cast<DWORD>(failed);
    return FALSE;
  }
  pid_ = pid;
  launched_ = TRUE;
  kill_on_destroy_ = kill_on_destroy;
  return TRUE;
}

int GwProcess::Poll(DWORD* error) {
  if (reaped_) return 0;
  if (pid_ <= 0) {
    if (error != nullptr) *error = ESRCH;
    return -1;
  }
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (error != nullptr) *error = static_cast<DWORD>(errno);
    return -1;
  }
  return info.si_pid == 0 ? 1 : 0;
}

BOOL GwProcess::IsRunning(DWORD* error) { return Poll(error) == 1 ? TRUE : FALSE; }

BOOL GwProcess::GetExitCode(DWORD& code, DWORD* error) {
  int state = Poll(error);
  if (state != 0) return FALSE;
  if (!reaped_) {
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) {
      if (error != nullptr) *error = static_cast<DWORD>(errno);
      return FALSE;
    }
    reaped_ = true;
    if (terminated_) exit_code_ = 0;
    else if (WIFEXITED(status)) exit_code_ = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) exit_code_ = 128 + static_cast<DWORD>(WTERMSIG(status));
  }
  code = exit_code_;
  return TRUE;
}

BOOL GwProcess::Terminate(DWORD* error) {
  DWORD code = 0;
  if (!IsRunning(&code) && code == 0) return TRUE;
  // Still unreaped here, so the id is still this child's.
  if (reaped_ || pid_ <= 0 || kill(pid_, SIGKILL) != 0) {
    if (error != nullptr) *error = reaped_ || pid_ <= 0 ? ESRCH : static_cast<DWORD>(errno);
    return FALSE;
  }
  terminated_ = true;
  return TRUE;
}

// ---------------------------------------------------------------- windows

namespace {

struct WindowSearch {
  DWORD process_id;
  HWND found;
};

BOOL IsProcessWindow(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<WindowSearch*>(lparam);
  DWORD owner_process = 0;
  GetWindowThreadProcessId(window, &owner_process);
  RECT rect;
  if (owner_process != search->process_id || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr ||
      !GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top)
    return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD process_id) {
  WindowSearch search{process_id, nullptr};
  EnumWindows(IsProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
