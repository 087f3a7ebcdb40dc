#include "console/line_reader.h"

#include <cstring>

namespace console {

LineStatus LineReader::read_line(std::string& line) {
  line.clear();
  if (sticky_ != LineStatus::kLine) return sticky_;
  bool any = false;
  bool dropped = false;
  for (;;) {
    if (start_ == end_) {
      if (at_end_) break;
      const long n = system::read_some(fd_, buffer_, sizeof buffer_, error_);
      if (n < 0) {
        // Whatever came before the failure is not offered as a line: a
        // broken input must not be taken for an answer.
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
    // length is read in the memory of one buffer. One byte more than the
    // limit is kept: it may be the CR of a CR LF, which is no part of the
    // line's length.
    const size_t room = kMaxLineLength + 1 - line.size();
    if (length > room) dropped = true;
    line.append(begin, length > room ? room : length);
    start_ += newline ? length + 1 : length;
    if (newline) break;
  }
  if (!any) {
    sticky_ = LineStatus::kEnd;
    return sticky_;
  }
  if (line.size() > kMaxLineLength) {
    if (!dropped && line.back() == '\r') return LineStatus::kLine;
    line.resize(kMaxLineLength);
    return LineStatus::kTooLong;
  }
  return LineStatus::kLine;
}

std::string_view trim_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

}  // namespace console
