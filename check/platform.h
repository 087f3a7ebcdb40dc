// The system under the checker: its command line, its report's output, and
// its files, each opened once by its name as given and read once, whatever
// kind of file it is. What differs on Windows (wide names, wildcards, the
// console's code page) stays in platform.cc.
#ifndef CHECK_PLATFORM_H_
#define CHECK_PLATFORM_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace check {

// The program's arguments after its name, in UTF-8. On Windows they are
// read from the wide command line, and an argument that does not start
// with '-' and holds * or ? in its last part is replaced by the names that
// match it, sorted, or stays as it is where none does (as Windows programs
// take wildcards, which no shell there expands); elsewhere they are
// `argv`'s, as the shell left them.
std::vector<std::string> command_line(int argc, char** argv);

// Makes standard output and standard error take the report's bytes as
// they are: binary (no CR added to a line end) and, on a Windows console,
// shown as UTF-8 until the program ends.
void prepare_output();

// One file to check, or the key: opened once, without waiting for a writer,
// and read once from its start; what it held can then be read again from
// its start, so the first look and the replay read the same bytes.
class Input {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() { close(); }

  // Opens the file at `path` (UTF-8). A regular file, or a pipe (such as
  // bash's <(...) or /dev/stdin), is taken; a pipe's bytes are kept in a
  // temporary file as they are read. A folder, a terminal, a device, a FIFO
  // that nothing writes to, or a file that cannot be opened is not: false,
  // with reason() saying why.
  bool open(const std::string& path);
  // Reads the next bytes, up to `size`; 0 at the end, or where reading
  // failed, with reason() set.
  size_t read(char* buffer, size_t size);
  // The bytes read so far, from the start, as a file open for reading (the
  // input's own for a regular file): null, with reason() set, where it
  // cannot be had. Valid until close().
  std::FILE* again();
  void close();
  const std::string& reason() const { return reason_; }

 private:
  std::FILE* file_ = nullptr;  // the file itself, where it is regular
  std::FILE* copy_ = nullptr;  // a pipe's bytes so far
  int pipe_ = -1;              // the pipe
  std::string reason_;
};

}  // namespace check

#endif  // CHECK_PLATFORM_H_
