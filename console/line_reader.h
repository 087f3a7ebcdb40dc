// Reading input one line at a time, in bounded memory.
#ifndef CONSOLE_LINE_READER_H_
#define CONSOLE_LINE_READER_H_

#include <cstddef>
#include <string_view>

#include "console/system.h"

namespace console {

// The longest line kept, in bytes, not counting its line end (LF or CR LF);
// the rest of a longer line is read and discarded. Every buffer that holds
// a line, or a line written back, takes its size from this one value; a
// build may set another with TUTORS_MAX_LINE_LENGTH.
#ifndef TUTORS_MAX_LINE_LENGTH
#define TUTORS_MAX_LINE_LENGTH 4096
#endif
inline constexpr size_t kMaxLineLength = TUTORS_MAX_LINE_LENGTH;
static_assert(kMaxLineLength > 0);

enum class LineStatus {
  kLine,     // a whole line, its line end dropped
  kTooLong,  // a line longer than kMaxLineLength; only its start is kept
  kEnd,      // end of input, with no line before it
  kError,    // the descriptor could not be read; error() tells why
};

// Reads lines from a file descriptor through a buffer of its own. A last
// line without a line end is still a line. Interrupted reads are retried,
// and a descriptor left non-blocking is waited for.
class LineReader {
 public:
  // With `read_ahead`, each read takes as much as the buffer holds. Without
  // it, each read takes one byte, so that nothing past a line's end is
  // taken from the descriptor: for input that cannot give back what was
  // read ahead (a pipe), whose rest belongs to the next program.
  // With `at_start`, the descriptor stands at the very start of its input,
  // and a UTF-8 byte order mark (EF BB BF) that begins it, as Windows
  // editors write one, is no part of the first line; input that is that
  // mark alone is empty. Anywhere else the three bytes are kept.
  explicit LineReader(int fd, bool read_ahead = true, bool at_start = false)
      : fd_(fd),
        read_size_(read_ahead ? sizeof buffer_ : 1),
        at_start_(at_start) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Sets `line` to the next line, without its LF, and reports how the read
  // went; `line` stays valid until the next call (and while the reader
  // lives). A line cut short by a failed read is not a line: kError. After
  // kEnd or kError every further call reports the same, with an empty
  // `line`.
  LineStatus read_line(std::string_view& line);

  // Whether the last line handed out was ended by its line end; false for
  // a last line that end of input cut off (on a terminal, Ctrl-D after
  // text), which leaves the cursor right after it.
  bool line_ended() const { return line_ended_; }

  // Bytes read from the descriptor but not yet handed out as lines; none
  // without read-ahead.
  size_t buffered() const { return end_ - start_; }

  // Drops the bytes read ahead, after they were given back to the
  // descriptor (a file moved back), so that they are read from it again.
  void forget_buffered() {
    start_ = end_;
    at_end_ = false;
  }

  // Why the read failed, after kError.
  system::Error error() const { return error_; }

 private:
  bool refill();
  bool gather(size_t& size, bool& dropped);
  LineStatus next_line(std::string_view& line);

  int fd_;
  size_t read_size_;
  bool at_start_;
  LineStatus sticky_ = LineStatus::kLine;
  bool at_end_ = false;
  bool line_ended_ = false;
  system::Error error_ = 0;
  size_t start_ = 0;
  size_t end_ = 0;
  char buffer_[65536];
  // The line, and one byte more for the CR of a CR LF at the limit.
  char line_[kMaxLineLength + 1];
};

// The UTF-8 byte order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line with a CR before its end dropped, then blanks and tabs at both
// ends.
std::string_view trim_line(std::string_view line);

}  // namespace console

#endif  // CONSOLE_LINE_READER_H_
