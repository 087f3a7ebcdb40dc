// The stand-in menu of testing/menu as one static program, for a root that
// holds nothing else (no shell) and for Windows (menu.exe): it says that it was
// started and with how many arguments, and the first line of input left for it,
// if any. Started from a terminal, it says what it is instead of waiting for a
// line.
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
        "[this is the test suite's stand-in for the menu program; the real "
        "menu is not part of this project]\n");
    return 0;
  }
  char line[4096];
  if (std::fgets(line, sizeof line, stdin) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    std::printf("[menu read: %s]\n", line);
  }
  return 0;
}
