// The run's output files. An output is written to a temporary file beside
// its target and renamed over the target only when the run finishes, so a
// run that fails or is interrupted never leaves a half-written file, and a
// file the run also reads is never truncated under it. Devices, FIFOs and
// other non-regular files are written in place.
//
// The layer keeps one registry per process: a tool's host opens outputs
// here, the run's end commits them (finish_outputs), a failed output is
// given up (remove_output, abandon_output), and the console programs'
// signal handlers remove what is still temporary.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Opens name (host path form) for writing; mode is a stdio write mode ("w",
// "wb", "wt", "w+b"). A regular file or a name not there yet gets a
// temporary file in the directory of the target (after symbolic links are
// followed) with the target's permissions, or the usual ones for a new
// file; anything else, an append mode, or a directory where no temporary
// file can be made, is opened in place. Null with errno set on failure.
std::FILE* open_output(const char* name, const char* mode);

// Closes a stream open_output returned (fclose's result); the output stays
// pending until the run finishes. Any other stream is just closed.
int close_output(std::FILE* file);

// Closes an output and puts it in place at once, for a tool whose outputs
// end one by one (a debugging session that may read back what it wrote).
// 0, or EOF when the stream or the rename failed (the temporary file is then
// removed and the target keeps its old contents).
int commit_output(std::FILE* file);

// True while name is the target of a pending output of this run.
bool is_pending_output(const char* name);

// The file that holds the bytes written so far under name: the temporary
// file of a pending output, else name itself. For a tool that reads back
// what it wrote.
std::string written_file(const char* name);

// The tool removes a failed output: a pending one loses its temporary file
// and its target (so no stale file of that name looks current); otherwise
// name is removed when it is a regular file. Never a device, never a target
// that is one of the run's inputs (abandon_output). 0 or -1 with errno.
int remove_output(const char* name);

// The output's target is an input of this run: the temporary file goes and
// the target is never touched, not even by remove_output.
void abandon_output(const char* name);

// End of a run: streams still open are closed, every pending output is
// renamed over its target. Returns the name of the first output that could
// not be put in place (its temporary file removed; errno says why), or an
// empty text.
std::string finish_outputs();

// An interrupted or abandoned run: every temporary file is removed and all
// targets keep their old contents.
void discard_outputs();

// Console programs only (a library's host owns the process's signals):
// SIGINT, SIGTERM and SIGHUP remove the run's temporary files and end the
// process with failure_status. With flush_stdout the text standard output
// holds so far is written first (a simulated program's output to a pipe);
// stdio is not safe in a handler, so that is for a program whose main work
// is not itself writing standard output at the time.
void install_interrupt_cleanup(int failure_status, bool flush_stdout = false);

// The end of a console run: flushes standard output and, when anything
// written to it was lost (a full disk, a closed pipe), says so on standard
// error and gives failure_status; otherwise status.
int check_standard_output(const char* program, int status, int failure_status);

// Removes every temporary file of this registry at once and touches
// nothing else: safe in a signal handler. A tool library, which has a
// registry of its own and never installs handlers, exports it under
// kDiscardTemporaryOutputs so that the console program hosting it can add
// it to its own handler with add_interrupt_hook.
void unlink_temporary_outputs();
using InterruptHook = void (*)();
inline constexpr const char* kDiscardTemporaryOutputs = "z80_discard_temporary_outputs";
void add_interrupt_hook(InterruptHook hook);

// True when both names are one file, however they are spelt: the same
// device and inode (after symbolic links) for files that exist, the same
// absolute path for two names not there yet.
bool same_file(const char* a, const char* b);

// The name's side of same_file, taken once when one name is compared with
// many: same_file(file_identity(a), b) is same_file(a, b).
struct FileIdentity {
  std::string name;
  bool exists = false;
  unsigned long long device = 0;
  unsigned long long inode = 0;
};
FileIdentity file_identity(const char* name);
bool same_file(const FileIdentity& a, const char* b);
// Against a file that exists, known by its device and inode.
bool same_file(const FileIdentity& a, unsigned long long device, unsigned long long inode);

}  // namespace platform
