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

// Reads into the emptied buffer. False at end of input, and after a failed
// read, which sets sticky_: whatever came before the failure is not offered
// as a line, since a broken input must not be taken for an answer.
bool LineReader::refill() {
  assert(start_ == end_);
  if (at_end_) return false;
  const long n = system::read_some(fd_, buffer_, read_size_, error_);
  if (n < 0) {
    sticky_ = LineStatus::kError;
    return false;
  }
  if (n == 0) {
    at_end_ = true;
    return false;
  }
  assert(static_cast<size_t>(n) <= read_size_);
  start_ = 0;
  end_ = static_cast<size_t>(n);
  return true;
}

// Moves the buffered bytes up to the next line end, or all of them, into
// line_ after the `size` bytes it holds. Past the limit the bytes are only
// counted off (`dropped`), so a line of any length is read in the memory of
// one buffer; one byte more than the limit is kept, for fits(). Returns
// whether the line end was reached.
bool LineReader::gather(size_t& size, bool& dropped) {
  assert(start_ <= end_ && end_ <= sizeof buffer_ && size <= sizeof line_);
  const char* begin = buffer_ + start_;
  const size_t available = end_ - start_;
  const void* newline = std::memchr(begin, '\n', available);
  const size_t length =
      newline ? static_cast<size_t>(static_cast<const char*>(newline) - begin)
              : available;
  const size_t room = sizeof line_ - size;
  const size_t taken = length > room ? room : length;
  if (length > room) dropped = true;
  std::memcpy(line_ + size, begin, taken);
  size += taken;
  start_ += newline ? length + 1 : length;
  line_ended_ = newline != nullptr;
  return line_ended_;
}

LineStatus LineReader::read_line(std::string_view& line) {
  const bool first = at_start_;
  at_start_ = false;
  const LineStatus status = next_line(line);
  if (!first ||
      (status != LineStatus::kLine && status != LineStatus::kTooLong) ||
      !line.starts_with(kByteOrderMark)) {
    return status;
  }
  line.remove_prefix(kByteOrderMark.size());
  if (status == LineStatus::kLine && line.empty() && !line_ended_) {
    // The mark and then end of input: no line at all.
    sticky_ = LineStatus::kEnd;
    return sticky_;
  }
  return status;
}

LineStatus LineReader::next_line(std::string_view& line) {
  line = {};
  line_ended_ = false;
  if (sticky_ != LineStatus::kLine) return sticky_;
  if (start_ == end_ && !refill()) {
    if (sticky_ == LineStatus::kLine) sticky_ = LineStatus::kEnd;
    return sticky_;
  }
  // Nearly every line lies whole in the buffer: it is handed out there,
  // without a copy.
  const char* begin = buffer_ + start_;
  if (const void* newline = std::memchr(begin, '\n', end_ - start_)) {
    const auto length =
        static_cast<size_t>(static_cast<const char*>(newline) - begin);
    if (fits(begin + length, length)) {
      start_ += length + 1;
      line_ended_ = true;
      line = std::string_view(begin, length);
      return LineStatus::kLine;
    }
  }
  // The rest are gathered in line_, read by read; end of input ends the
  // line too.
  size_t size = 0;
  bool dropped = false;
  while (!gather(size, dropped)) {
    if (!refill()) {
      if (sticky_ == LineStatus::kError) return sticky_;
      break;
    }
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
