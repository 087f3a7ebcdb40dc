// Turns the log of `strace -xx -s 1048576 -e trace=write,execve` into the
// chunk file of bench/limit.c: the program's writes to standard output, in
// order, up to its exec of menu, each as a 4-byte length and its bytes.
//
//   chunks < STRACE_LOG > CHUNKS
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

int main() {
  std::string line;
  int execs = 0;
  while (std::getline(std::cin, line)) {
    if (line.rfind("execve(", 0) == 0) {
      // The first exec is the program's own start; the next is menu.
      if (++execs == 2) break;
      continue;
    }
    if (line.rfind("write(1, \"", 0) != 0) continue;
    std::string bytes;
    for (size_t i = 10; i + 3 < line.size() && line[i] == '\\'; i += 4) {
      bytes += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
    }
    const auto length = static_cast<uint32_t>(bytes.size());
    std::fwrite(&length, sizeof length, 1, stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
  return 0;
}
