// A hand-in's screen lines, read from its file a piece at a time as the
// replay needs them, so that memory stays that of a piece and the lines
// looked ahead at.
#ifndef CHECK_SOURCE_H_
#define CHECK_SOURCE_H_

#include <cstddef>
#include <cstdio>
#include <vector>

#include "check/screen_lines.h"

namespace check {

class Source {
 public:
  // Reads `file` (not its own) from where it stands, as a saved file's
  // screens (ScreenLines::kFile); in a recording (`script`), with caret
  // erases, its header (on line `header_line`) passed over and its footer
  // taken as its end. A byte order mark at its start is dropped.
  void open(std::FILE* file, bool script, size_t header_line = 1);
  // Stops reading: the file is no longer read, and no item is added.
  void close() { file_ = nullptr; }
  // The item at `index` from the front, or null past the file's end (or
  // where reading fails, which ends the file there too).
  Item* peek(size_t index = 0);
  // Drops the item at the front, which peek() has shown to be there.
  void pop();
  // Whether no item but blank lines and clears follows the one at the
  // front (looking a bounded way ahead).
  bool last_but_blanks();
  // The file's line of the last item popped (0 before any).
  size_t last_line() const { return last_line_; }

 private:
  bool more();
  void drop_header_and_footer();

  std::FILE* file_ = nullptr;
  ScreenLines lines_;
  std::vector<char> piece_;
  bool script_ = false;
  size_t header_line_ = 1;
  bool ended_ = false;
  bool first_ = true;
  size_t last_line_ = 0;
};

}  // namespace check

#endif  // CHECK_SOURCE_H_
