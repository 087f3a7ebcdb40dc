#include "console/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console {

LineStatus LineReader::read_line(std::string& line) {
  line.clear();
  if (sticky_ != LineStatus::kLine) return sticky_;
  bool any = false;
  bool too_long = false;
  for (;;) {
    if (start_ == end_) {
      if (at_end_) break;
      const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
      if (n < 0) {
        if (errno == EINTR) continue;
        // Whatever came before the failure is not offered as a line: a
        // broken input must not be taken for an answer.
        error_ = errno;
        sticky_ = LineStatus::kError;
        return sticky_;
      }
      if (n == 0) {
        at_end_ = true;
        break;
      }
      start_ = 0;
      end_ = static_cast<size_t>(n);
    }
    any = true;
    const char* begin = buffer_ + start_;
    const size_t available = end_ - start_;
    const void* newline = std::memchr(begin, '\n', available);
    const size_t length =
        newline ? static_cast<size_t>(static_cast<const char*>(newline) - begin)
                : available;
    // Past the limit the bytes are only counted off, so a line of any
    // length is read in the memory of one buffer.
    const size_t room = kMaxLineLength - line.size();
    if (length > room) too_long = true;
    line.append(begin, length > room ? room : length);
    start_ += newline ? length + 1 : length;
    if (newline) break;
  }
  if (!any) {
    sticky_ = LineStatus::kEnd;
    return sticky_;
  }
  return too_long ? LineStatus::kTooLong : LineStatus::kLine;
}

std::string_view trim_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

}  // namespace console
