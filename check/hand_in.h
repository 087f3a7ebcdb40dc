// Reading a hand-in: what kind of file it is, from one look at all of it
// before the replay reads it again (source.h).
#ifndef CHECK_HAND_IN_H_
#define CHECK_HAND_IN_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "check/platform.h"

namespace check {

// The longest line a file may hold, its line end not counted; a longer
// one makes the file unreadable, so memory stays bounded by this.
inline constexpr size_t kMaxFileLine = 65536;

// The most lines a student may write above a recording's header: a header
// further down is a second recording appended.
inline constexpr size_t kLinesAboveHeader = 64;

// What a first look at the whole file found.
struct Look {
  std::string reason;       // why it cannot be read; empty where it can
  bool script = false;      // a script(1) recording
  bool terminal = false;    // escape sequences: a terminal's own output
  bool form_feeds = false;  // form feeds
  std::string first_line;   // its first line (up to 256 bytes), a byte
                            // order mark dropped
  std::string second_line;  // and its second, a CR at its end dropped
  // A recording's header: the line it is on (a student may have written
  // a few lines above it), or 0.
  size_t header_line = 0;
};

// Reads the whole input once in pieces, so memory stays that of a piece:
// whether it can be read (a failed read gives the input's reason), holds
// anything, is text (well-formed UTF-8, no NUL) with no line longer than
// kMaxFileLine, and holds one recording only (a second header further down
// is refused: each is to be checked on its own).
Look look_at(Input& input);

// Whether `line` is a name line a student wrote ("Name: Amara Okafor"),
// and the name it gives, trimmed; "Name" in any case.
std::optional<std::string_view> name_line(std::string_view line);

// How an answers file starts: not one (a session's screens), with its
// first line an answer, or with a name line and then the first answer.
enum class AnswersStart { kNone, kFirstLine, kAfterName };

// Whether the file `look` saw is an answers file, whose first line (or,
// after a name line, the second) is one the menu takes: no escape
// sequence, no form feed.
AnswersStart answers_start(const Look& look);

}  // namespace check

#endif  // CHECK_HAND_IN_H_
