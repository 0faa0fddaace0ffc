#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/paths.h"

namespace platform {
namespace {

enum class State { pending, removed, abandoned };

struct Output {
  std::string name;    // as the tool named it
  std::string target;  // the file renamed over: name after symbolic links
  std::string temp;    // empty: written in place
  std::FILE* file = nullptr;  // while the tool holds it open, whatever the state
  State state = State::pending;
};

std::vector<std::unique_ptr<Output>> outputs;

// The temporary files as the signal handler sees them: a fixed table of
// pointers into the records' own texts, cleared before a text goes away.
constexpr int kSignalSlots = 64;
const char* volatile signal_temps[kSignalSlots];
volatile sig_atomic_t interrupt_status = 3;
volatile sig_atomic_t interrupt_flush = 0;

void publish_temp(const Output& out) {
  for (auto& slot : signal_temps)
    if (slot == nullptr) {
      slot = out.temp.c_str();
      return;
    }
}

void withdraw_temp(const Output& out) {
  for (auto& slot : signal_temps)
    if (slot == out.temp.c_str()) slot = nullptr;
}

// Signals stay blocked while the registry changes, so the handler never
// meets a half-made record.
struct SignalsHeld {
  sigset_t old;
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old, nullptr); }
};

bool is_regular(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The permissions a new file gets: 0666 less the process's umask, read
// without changing it (a library must not touch process state).
mode_t new_file_mode() {
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, status) != nullptr)
      if (std::strncmp(line, "Umask:", 6) == 0) {
        mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
        break;
      }
    std::fclose(status);
  }
  return 0666 & ~mask;
}

// Where the bytes must finally go: name itself, or the file a symbolic
// link names (the link stays a link). Empty when the name must be written
// in place: it exists and is not a regular file, the link leads nowhere, or
// the file may not be written (the open then fails as it always did; a
// rename would replace a read-only file).
std::string rename_target(const char* name, mode_t* mode) {
  struct stat info;
  if (::lstat(name, &info) != 0) {
    if (errno != ENOENT) return {};
    *mode = new_file_mode();
    return name;
  }
  std::string target = name;
  if (S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(name, resolved) == nullptr || ::stat(resolved, &info) != 0) return {};
    target = resolved;
  }
  if (!S_ISREG(info.st_mode) || ::access(target.c_str(), W_OK) != 0) return {};
  *mode = info.st_mode & 07777;
  return target;
}

// A hidden file beside the target: same directory, so the rename is one
// step on one file system.
int make_temp(const std::string& target, mode_t mode, std::string* temp) {
  std::size_t slash = target.rfind('/');
  std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = directory + "." + base + ".XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  ::fchmod(fd, mode);
  *temp = pattern;
  return fd;
}

std::string host_mode(const char* mode) {
  std::string result;
  for (const char* m = mode; *m != '\0'; ++m)
    if (*m != 't') result += *m;
  return result;
}

Output* find_name(const char* name) {
  for (auto& out : outputs)
    if (out->state == State::pending && out->name == name) return out.get();
  return nullptr;
}

Output* find_file(std::FILE* file) {
  for (auto& out : outputs)
    if (out->file == file) return out.get();
  return nullptr;
}

void close_if_open(Output& out) {
  if (out.file != nullptr) std::fclose(out.file);
  out.file = nullptr;
}

// The stream, if the tool still holds it, stays open until it closes it.
void drop_temp(Output& out) {
  if (!out.temp.empty()) {
    withdraw_temp(out);
    ::unlink(out.temp.c_str());
  }
}

constexpr int kHookSlots = 4;
InterruptHook volatile interrupt_hooks[kHookSlots];

void unlink_published_temps() {
  for (auto& slot : signal_temps) {
    const char* temp = slot;
    if (temp != nullptr) ::unlink(temp);
  }
}

void on_interrupt(int) {
  unlink_published_temps();
  for (InterruptHook hook : interrupt_hooks)
    if (hook != nullptr) hook();
  if (interrupt_flush) std::fflush(stdout);
  ::_exit(interrupt_status);
}

}  // namespace

std::FILE* open_output(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr || *name == '\0') {
    errno = EINVAL;
    return nullptr;
  }
  std::string stdio_mode = host_mode(mode);
  mode_t permissions = 0;
  std::string target = stdio_mode[0] == 'w' ? rename_target(name, &permissions) : std::string();
  auto out = std::make_unique<Output>();
  out->name = name;
  out->target = target;
  SignalsHeld held;
  int fd = target.empty() ? -1 : make_temp(target, permissions, &out->temp);
  if (fd >= 0) {
    out->file = ::fdopen(fd, stdio_mode.c_str());
    if (out->file == nullptr) {
      int error = errno;
      ::close(fd);
      ::unlink(out->temp.c_str());
      errno = error;
      return nullptr;
    }
    publish_temp(*out);
  } else {
    out->temp.clear();
    out->file = std::fopen(name, stdio_mode.c_str());
    if (out->file == nullptr) return nullptr;
  }
  std::FILE* file = out->file;
  outputs.push_back(std::move(out));
  return file;
}

int close_output(std::FILE* file) {
  if (file == nullptr) return EOF;
  Output* out = find_file(file);
  int result = std::fclose(file);
  if (out != nullptr) out->file = nullptr;
  return result;
}

// A session may open many outputs one after the other: the record of one
// put in place (or written in place) and closed is dropped at once.
void forget(Output* done) {
  for (auto it = outputs.begin(); it != outputs.end(); ++it)
    if (it->get() == done) {
      outputs.erase(it);
      return;
    }
}

int commit_output(std::FILE* file) {
  if (file == nullptr) return EOF;
  SignalsHeld held;
  Output* out = find_file(file);
  int result = std::fclose(file);
  if (out == nullptr) return result;
  out->file = nullptr;
  if (out->state != State::pending) return result;
  if (out->temp.empty()) {
    forget(out);
    return result;
  }
  withdraw_temp(*out);
  if (result == 0 && ::rename(out->temp.c_str(), out->target.c_str()) == 0) {
    forget(out);
    return 0;
  }
  ::unlink(out->temp.c_str());
  forget(out);
  return EOF;
}

bool is_pending_output(const char* name) { return name != nullptr && find_name(name) != nullptr; }

std::string written_file(const char* name) {
  Output* out = name != nullptr ? find_name(name) : nullptr;
  if (out == nullptr || out->temp.empty()) return name != nullptr ? name : "";
  return out->temp;
}

int remove_output(const char* name) {
  if (name == nullptr) {
    errno = EINVAL;
    return -1;
  }
  SignalsHeld held;
  for (auto& out : outputs)
    if (out->name == name && out->state == State::abandoned) return 0;
  Output* out = find_name(name);
  if (out != nullptr) {
    drop_temp(*out);
    out->state = State::removed;
    if (out->temp.empty()) {
      // Written in place: a device or the like stays.
      if (is_regular(name)) return std::remove(name);
      return 0;
    }
    if (is_regular(out->target) && std::remove(out->target.c_str()) != 0 && errno != ENOENT) return -1;
    return 0;
  }
  if (!is_regular(name)) {
    errno = ENOENT;
    return -1;
  }
  return std::remove(name);
}

void abandon_output(const char* name) {
  if (name == nullptr) return;
  SignalsHeld held;
  Output* out = find_name(name);
  if (out == nullptr) return;
  drop_temp(*out);
  out->state = State::abandoned;
}

std::string finish_outputs() {
  std::string failed;
  int failed_errno = 0;
  SignalsHeld held;
  for (auto& out : outputs) {
    close_if_open(*out);
    if (out->state != State::pending || out->temp.empty()) continue;
    if (::rename(out->temp.c_str(), out->target.c_str()) != 0) {
      int error = errno;
      ::unlink(out->temp.c_str());
      if (failed.empty()) {
        failed = out->name;
        failed_errno = error;
      }
    }
    withdraw_temp(*out);
  }
  outputs.clear();
  // The reason of the first failure is what the caller reports.
  if (!failed.empty()) errno = failed_errno;
  return failed;
}

void discard_outputs() {
  SignalsHeld held;
  for (auto& out : outputs) {
    close_if_open(*out);
    drop_temp(*out);
  }
  outputs.clear();
}

void install_interrupt_cleanup(int failure_status, bool flush_stdout) {
  interrupt_status = failure_status;
  interrupt_flush = flush_stdout ? 1 : 0;
  struct sigaction action{};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old{};
    // A signal the caller's parent ignored (nohup, a background job) stays
    // ignored.
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

int check_standard_output(const char* program, int status, int failure_status) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  int error = errno;
  std::fprintf(stderr, "%s: error writing standard output: %s\n", program, std::strerror(error));
  // Said once: the process's own flush at exit must not fail again.
  std::clearerr(stdout);
  return failure_status;
}

void unlink_temporary_outputs() { unlink_published_temps(); }

void add_interrupt_hook(InterruptHook hook) {
  for (auto& slot : interrupt_hooks)
    if (slot == nullptr || slot == hook) {
      slot = hook;
      return;
    }
}

bool same_file(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  return same_file(file_identity(a), b);
}

FileIdentity file_identity(const char* name) {
  FileIdentity identity;
  identity.name = name;
  struct stat info;
  if (::stat(name, &info) != 0) return identity;
  identity.exists = true;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  return identity;
}

bool same_file(const FileIdentity& a, const char* b) {
  if (b == nullptr) return false;
  struct stat second;
  bool have_second = ::stat(b, &second) == 0;
  if (a.exists && have_second) return a.device == second.st_dev && a.inode == second.st_ino;
  // Two outputs not written yet can still be one file.
  return !a.exists && !have_second && full_path(a.name) == full_path(b);
}

bool same_file(const FileIdentity& a, unsigned long long device, unsigned long long inode) {
  return a.exists && a.device == device && a.inode == inode;
}

}  // namespace platform
