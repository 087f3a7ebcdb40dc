#include "check/hand_in.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "check/programs.h"
#include "check/text.h"
#include "tutors/menu_text.h"

namespace check {
namespace {

constexpr size_t kPiece = 65536;
constexpr std::string_view kHeader = "Script started on ";

// Well-formed UTF-8 only, a byte at a time: no overlong form, no surrogate,
// nothing past U+10FFFF.
class Utf8Check {
 public:
  // Whether `c` may come next.
  bool take(unsigned char c) {
    if (expect_ > 0) {
      if (c < low_ || c > high_) return false;
      low_ = 0x80;
      high_ = 0xbf;
      --expect_;
      return true;
    }
    return c < 0x80 || take_lead(c);
  }
  // Whether the last character is whole.
  bool whole() const { return expect_ == 0; }

 private:
  bool take_lead(unsigned char c) {
    const Utf8Lead lead = utf8_lead(c);
    if (lead.size == 0) return false;
    expect_ = lead.size - 1;
    low_ = lead.low;
    high_ = lead.high;
    return true;
  }

  size_t expect_ = 0;                       // continuation bytes still due
  unsigned char low_ = 0x80, high_ = 0xbf;  // the next one's range
};

// The look, a byte at a time.
class Looker {
 public:
  explicit Looker(Look& look) : look_(look) {}

  // Takes the next byte; false once the file is refused (look.reason).
  bool take(unsigned char c) {
    keep_first_lines(c);
    if (c == 0) return refuse("a binary file, not text (a NUL byte on line ");
    if (!utf8_.take(c)) return refuse("not UTF-8 text (line ");
    if (c == 0x1b) look_.terminal = true;
    if (c == '\f') look_.form_feeds = true;
    match_header(c);
    if (c == '\n') {
      ++line_;
      line_length_ = 0;
      header_matched_ = 0;
    } else if (++line_length_ > kMaxFileLine) {
      look_.reason = "line " + std::to_string(line_) + " is longer than " +
                     std::to_string(kMaxFileLine) + " bytes";
      return false;
    }
    return true;
  }

  // Once the whole file is seen, `total` bytes of it.
  void end(size_t total) {
    if (look_.reason.empty() && total == 0) look_.reason = "an empty file";
    if (look_.reason.empty() && !utf8_.whole()) {
      refuse("not UTF-8 text (line ");
    }
    if (look_.first_line.starts_with("\xef\xbb\xbf")) {
      look_.first_line.erase(0, 3);
    }
    if (look_.second_line.ends_with('\r')) look_.second_line.pop_back();
    look_.script =
        look_.header_line != 0 && look_.header_line <= kLinesAboveHeader;
    if (!look_.script && look_.header_line != 0 && second_header_ == 0) {
      second_header_ = look_.header_line;
    }
    if (look_.reason.empty() && second_header_ != 0) {
      look_.reason = "a second recording begins on line " +
                     std::to_string(second_header_) + ": check each on its own";
    }
  }

 private:
  bool refuse(const std::string& what) {
    look_.reason = what + std::to_string(line_) + ")";
    return false;
  }

  void keep_first_lines(unsigned char c) {
    if (line_ > 2 || c == '\n') return;
    std::string& kept = line_ == 1 ? look_.first_line : look_.second_line;
    if (kept.size() < 256) kept += static_cast<char>(c);
  }

  // A recording's header at the start of a later line: a second session
  // appended to the first, which the replay would not reach.
  void match_header(unsigned char c) {
    if (header_matched_ != line_length_ || header_matched_ == kHeader.size() ||
        c != static_cast<unsigned char>(kHeader[header_matched_])) {
      return;
    }
    if (++header_matched_ < kHeader.size()) return;
    if (look_.header_line == 0) {
      look_.header_line = line_;
    } else if (second_header_ == 0) {
      second_header_ = line_;
    }
  }

  Look& look_;
  Utf8Check utf8_;
  size_t line_ = 1;
  size_t line_length_ = 0;
  size_t header_matched_ = 0;  // bytes of kHeader matched at a line's start
  size_t second_header_ = 0;   // the line of a later header, or 0
};

// Whether an answers file's first line is one the menu takes.
bool menu_answer(std::string_view line) {
  const std::string_view kept = trim(
      trim_end(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line));
  size_t count = 0;
  for (const Program& program : kPrograms) count += !program.table.empty();
  return kept == "q" || kept == "Q" || tutors::chosen_tutor(kept, count) != 0;
}

}  // namespace

std::optional<std::string_view> name_line(std::string_view line) {
  line = trim(line);
  constexpr std::string_view kName = "name:";
  if (line.size() < kName.size()) return std::nullopt;
  for (size_t i = 0; i < kName.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) {
      return std::nullopt;
    }
  }
  return trim(line.substr(kName.size()));
}

Look look_at(Input& input) {
  Look look;
  Looker looker(look);
  // Not zeroed: a file's look is as fast as its read.
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  size_t total = 0;
  for (;;) {
    const size_t count = input.read(piece.get(), kPiece);
    if (count == 0) {
      look.reason = input.reason();
      break;
    }
    // A NUL in the first piece makes it binary, whatever came before.
    const char* nul =
        total == 0
            ? static_cast<const char*>(std::memchr(piece.get(), 0, count))
            : nullptr;
    if (nul != nullptr) {
      look.reason =
          "a binary file, not text (a NUL byte on line " +
          std::to_string(1 + std::count(static_cast<const char*>(piece.get()),
                                        nul, '\n')) +
          ")";
      break;
    }
    size_t i = 0;
    while (i < count && looker.take(static_cast<unsigned char>(piece[i]))) {
      ++i;
    }
    total += count;
    if (i < count) break;
  }
  looker.end(total);
  return look;
}

AnswersStart answers_start(const Look& look) {
  if (look.terminal || look.form_feeds) return AnswersStart::kNone;
  if (menu_answer(look.first_line)) return AnswersStart::kFirstLine;
  if (name_line(look.first_line) && menu_answer(look.second_line)) {
    return AnswersStart::kAfterName;
  }
  return AnswersStart::kNone;
}

}  // namespace check
