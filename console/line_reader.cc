#include "console/line_reader.h"

#include <cassert>
#include <cstring>

namespace console {
namespace {

// Whether a line of `length` bytes ending at `end` fits the limit: one byte
// more is allowed when it is the CR of a CR LF, which is no part of the
// line's length.
bool fits(const char* end, size_t length) {
  return length <= kMaxLineLength ||
         (length == kMaxLineLength + 1 && end[-1] == '\r');
}

}  // namespace

LineStatus LineReader::read_line(std::string_view& line) {
  line = {};
  line_ended_ = false;
  if (sticky_ != LineStatus::kLine) return sticky_;
  bool any = false;
  bool dropped = false;
  size_t size = 0;
  for (;;) {
    assert(start_ <= end_ && end_ <= sizeof buffer_);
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
    // Nearly every line lies whole in the buffer: it is handed out there,
    // without a copy.
    if (newline && size == 0 && fits(begin + length, length)) {
      start_ += length + 1;
      line_ended_ = true;
      line = std::string_view(begin, length);
      return LineStatus::kLine;
    }
    // Past the limit the bytes are only counted off, so a line of any
    // length is read in the memory of one buffer; one byte more than the
    // limit is kept, for fits().
    const size_t room = sizeof line_ - size;
    assert(size <= sizeof line_);
    const size_t taken = length > room ? room : length;
    if (length > room) dropped = true;
    std::memcpy(line_ + size, begin, taken);
    size += taken;
    start_ += newline ? length + 1 : length;
    if (newline) {
      line_ended_ = true;
      break;
    }
  }
  if (!any) {
    sticky_ = LineStatus::kEnd;
    return sticky_;
  }
  if (dropped || !fits(line_ + size, size)) {
    line = std::string_view(line_, kMaxLineLength);
    return LineStatus::kTooLong;
  }
  line = std::string_view(line_, size);
  return LineStatus::kLine;
}

std::string_view trim_line(std::string_view line) {
  const char* begin = line.data();
  const char* end = begin + line.size();
  if (begin != end && end[-1] == '\r') --end;
  while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (begin != end && (end[-1] == ' ' || end[-1] == '\t')) --end;
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

}  // namespace console
