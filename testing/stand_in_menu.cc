// Stands in for the suite's menu program in tests, on Linux, in an empty
// root and on Windows (menu.exe): it says that it was started and with how
// many arguments, and the first line of input left for it, if any. Started
// from a terminal, it says what it is instead of waiting for a line. Every
// line it writes fits in 80 columns, so none wraps on a terminal.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char**) {
#ifdef _WIN32
  // The same bytes as on Linux: no CR before each line end.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::printf("[menu started with %d arguments]\n", argc - 1);
  if (::isatty(STDIN_FILENO)) {
    std::printf(
        "[this is the test suite's stand-in for the menu program;\n"
        " the suite's own menu is tutors]\n");
    return 0;
  }
  char line[4096];
  if (std::fgets(line, sizeof line, stdin) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    std::printf("[menu read: %s]\n", line);
  }
  return 0;
}
