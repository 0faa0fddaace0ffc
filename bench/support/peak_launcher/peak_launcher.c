/* peak_launcher <result fd> <program> <arguments...>
 *
 * Runs the program and writes "<exit status> <peak KB> <user us> <system us>"
 * to the result descriptor. A child's peak resident size starts at the size
 * of the process that forked it (the kernel carries the forking process's
 * peak across the exec), so a benchmark that spawns its programs directly
 * would report its own size for every program smaller than itself; this
 * launcher is small, so the figure it reports is the program's. An exit
 * status of -1 means the program could not be started or did not exit. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int result_fd = atoi(argv[1]);
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    close(result_fd);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return 2;
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  char line[128];
  const int length = snprintf(line, sizeof line, "%d %ld %lld %lld\n", exit_status, usage.ru_maxrss,
                              (long long)usage.ru_utime.tv_sec * 1000000 + usage.ru_utime.tv_usec,
                              (long long)usage.ru_stime.tv_sec * 1000000 + usage.ru_stime.tv_usec);
  if (length <= 0 || write(result_fd, line, (size_t)length) != length) return 2;
  return 0;
}
