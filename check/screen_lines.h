// Bytes as a terminal would show them, line by line: what a hand-in's file
// holds and what the replayed programs write both pass through here, so
// that the two are compared as screens.
#ifndef CHECK_SCREEN_LINES_H_
#define CHECK_SCREEN_LINES_H_

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace check {

// One line shown, or a cleared screen; `line` is the number of the input's
// line (from 1) it came from.
struct Item {
  bool clear = false;
  std::string text;
  size_t line = 0;
};

// Takes bytes in any pieces and gives complete items. A form feed, ESC [ 2 J
// and a line of exactly 80 '-' clear the screen; CR goes back to the line's
// start and BS one character back, so text written after them overwrites
// (BS SP BS erases); other escape sequences (CSI, OSC, charset choices) and
// control characters show nothing; ESC [ K erases to the line's end. With
// `caret_erases`, the text "^H ^H" erases the character before it, as a
// terminal's erase echo shown in caret form.
class ScreenLines {
 public:
  explicit ScreenLines(bool caret_erases = false)
      : caret_erases_(caret_erases) {}

  void feed(std::string_view bytes);
  // Ends the input: a last line without a line end becomes an item.
  void finish();

  std::deque<Item>& items() { return items_; }
  // The line being written, not yet ended: a question, at a read.
  const std::string& partial() const { return text_; }
  // The number of the input's line being written.
  size_t line() const { return line_; }

 private:
  void put(std::string_view character);
  void end_line();
  void clear();

  bool caret_erases_;
  std::deque<Item> items_;
  std::string text_;
  size_t cursor_ = 0;  // a byte offset into text_, at a character's start
  size_t line_ = 1;
  enum class State { kText, kEscape, kCsi, kOsc, kOscEscape, kCharset };
  State state_ = State::kText;
  std::string csi_;
  std::string utf8_;  // a character's bytes so far
};

}  // namespace check

#endif  // CHECK_SCREEN_LINES_H_
