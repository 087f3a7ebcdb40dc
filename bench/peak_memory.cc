// Runs PROGRAM with standard input from INPUT and writes its peak resident
// memory in KiB to RESULT. A process's peak counts the memory of whatever
// forked it, up to its exec; this launcher is small, so the figure is the
// program's own.
//
//   peak_memory RESULT INPUT PROGRAM
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(argv[2], O_RDONLY);
    if (in < 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::close(in);
    char* const program[] = {argv[3], nullptr};
    ::execv(argv[3], program);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return 1;
  FILE* result = std::fopen(argv[1], "w");
  if (result == nullptr) return 1;
  std::fprintf(result, "%ld\n", usage.ru_maxrss);
  std::fclose(result);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
