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
  // In a file: a line of exactly 80 '-' alone, the page's older mark of a
  // cleared screen. It is text, and stands for a clear only where the
  // programs clear the screen there (the replay's matching decides).
  bool rule = false;
};

// Takes bytes in any pieces and gives complete items. A form feed and
// ESC [ 2 J clear the screen; CR goes back to the line's start and BS one
// character back, so text written after them overwrites (BS SP BS erases);
// other escape sequences (CSI, OSC, charset choices) and control characters
// show nothing; ESC [ K erases to the line's end. In a file, a line that is
// a form feed and exactly 80 '-' is one cleared screen (the page's saved
// mark: the hyphens are no line shown). With caret erases, the text "^H ^H"
// erases the character before it, as a terminal's erase echo shown in caret
// form.
class ScreenLines {
 public:
  enum Kind { kProgram, kFile, kFileWithCaretErases };
  explicit ScreenLines(Kind kind = kProgram)
      : file_(kind != kProgram), caret_erases_(kind == kFileWithCaretErases) {}

  // Takes the next bytes; a character or escape sequence cut between two
  // pieces is taken whole.
  void feed(std::string_view bytes);
  // Ends the input: a last line without a line end becomes an item, and a
  // character cut short is shown as it came.
  void finish();

  std::deque<Item>& items() { return items_; }
  // The line being written, not yet ended: a question, at a read.
  const std::string& partial() const { return text_; }
  // The number of the input's line being written.
  size_t line() const { return line_; }

 private:
  // Takes `c` where an escape sequence is under way.
  void escape(unsigned char c);
  void csi(unsigned char c);
  void text(unsigned char c);
  void control(unsigned char c);
  void put(std::string_view character);
  void erase_caret_form();
  void end_line();
  void clear();

  bool file_;
  bool caret_erases_;
  std::deque<Item> items_;
  std::string text_;
  size_t cursor_ = 0;  // a byte offset into text_, at a character's start
  size_t line_ = 1;
  enum class State { kText, kEscape, kCsi, kOsc, kOscEscape, kCharset };
  State state_ = State::kText;
  std::string csi_;
  std::string utf8_;  // a character's bytes so far
  // In a file: the line so far is a form feed and hyphens only, the start
  // of the page's mark of a cleared screen.
  bool mark_ = false;
};

}  // namespace check

#endif  // CHECK_SCREEN_LINES_H_
