/*
 * Turns a stream of bytes into finished lines and clears, as a terminal would show them. feed()
 * sends a byte to escape() while a sequence is under way, straight to put() when it is plain
 * ASCII, and otherwise to text(), which gathers UTF-8 characters and passes controls to control().
 * The line being built is text_, with cursor_ as the place of the next write; end_line() and
 * clear() make items of it. All progress is kept in members, so the input may be split anywhere,
 * and finish() comes last.
 */
#include "check/screen_lines.h"

namespace check {
namespace {

constexpr size_t kRuleWidth = 80;

bool continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xe0) == 0xc0) return 2;
  if ((lead & 0xf0) == 0xe0) return 3;
  if ((lead & 0xf8) == 0xf0) return 4;
  return 1;  // not a lead byte: taken alone
}

bool rule(const std::string& text) {
  return text.size() == kRuleWidth &&
         text.find_first_not_of('-') == std::string::npos;
}

}  // namespace

void ScreenLines::end_line() {
  const bool is_rule = file_ && rule(text_);
  if (mark_ && is_rule) {
    // The rest of the page's mark: its clear is already an item.
    text_.clear();
  } else {
    items_.push_back({false, std::move(text_), line_, is_rule});
    text_.clear();
  }
  cursor_ = 0;
  mark_ = false;
}

void ScreenLines::clear() {
  // What stood on the line before the clear was shown, unended.
  if (!text_.empty()) end_line();
  cursor_ = 0;
  mark_ = false;
  items_.push_back({true, {}, line_});
}

void ScreenLines::put(std::string_view character) {
  if (cursor_ == text_.size()) {
    text_ += character;
    cursor_ = text_.size();
  } else {
    // Overwrites the character under the cursor.
    size_t end = cursor_ + 1;
    // The old character may have more bytes than the new one: "e" written over a two-byte
    // character shortens text_ by one.
    while (end < text_.size() &&
           continuation(static_cast<unsigned char>(text_[end])))
      ++end;
    text_.replace(cursor_, end - cursor_, character);
    cursor_ += character.size();
  }
  if (caret_erases_ && character == "H" && cursor_ == text_.size() &&
      text_.ends_with("^H ^H")) {
    erase_caret_form();
  }
}

// "^H ^H" just written: it and the character before it go.
void ScreenLines::erase_caret_form() {
  // The form is 5 bytes: "ab^H ^H" is cut to "ab", then the loop finds the start of "b" and leaves
  // "a".
  text_.resize(text_.size() - 5);
  if (!text_.empty()) {
    size_t start = text_.size() - 1;
    while (start > 0 && continuation(static_cast<unsigned char>(text_[start])))
      --start;
    text_.resize(start);
  }
  cursor_ = text_.size();
}

void ScreenLines::escape(unsigned char c) {
  switch (state_) {
    case State::kText:
      return;
    case State::kCsi:
      csi(c);
      return;
    case State::kEscape:
      if (c == '[') {
        state_ = State::kCsi;
        csi_.clear();
      } else if (c == ']') {
        state_ = State::kOsc;
      } else if (c == '(' || c == ')' || c == '*' || c == '+' || c == '#') {
        state_ = State::kCharset;
      } else {
        state_ = State::kText;  // ESC = , ESC > , ESC 7 and the like
      }
      return;
    case State::kOsc:
      if (c == 0x07) state_ = State::kText;
      if (c == 0x1b) state_ = State::kOscEscape;
      return;
    case State::kOscEscape:
      // Within an OSC, ESC ends it only together with a backslash; another byte returns to
      // skipping.
      state_ = c == '\\' ? State::kText : State::kOsc;
      return;
    case State::kCharset:
      state_ = State::kText;
      return;
  }
}

void ScreenLines::csi(unsigned char c) {
  // Bytes outside 0x40 to 0x7e are parameters, kept until the final byte; the limit of 32 bounds
  // csi_ in an endless sequence.
  if (c < 0x40 || c > 0x7e) {
    if (csi_.size() < 32) csi_ += static_cast<char>(c);
    return;
  }
  state_ = State::kText;
  if (c == 'J' && csi_ == "2") {
    clear();
  } else if (c == 'K' && (csi_.empty() || csi_ == "0")) {
    text_.resize(cursor_);
  }
}

void ScreenLines::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (state_ != State::kText) {
      escape(c);
      continue;
    }
    // With a character half gathered or a mark under way, even plain ASCII must go through text(),
    // which settles both first.
    if (c >= 0x20 && c < 0x7f && utf8_.empty() && !mark_) {
      put(std::string_view(&byte, 1));  // plain ASCII, the most of any screen
    } else {
      text(c);
    }
  }
}

void ScreenLines::text(unsigned char c) {
  if (mark_ && c != '-' && c != '\r' && c != '\n') mark_ = false;
  if (!utf8_.empty()) {
    if (continuation(c)) {
      utf8_ += static_cast<char>(c);
      if (utf8_.size() == utf8_length(static_cast<unsigned char>(utf8_[0]))) {
        put(utf8_);
        utf8_.clear();
      }
      return;
    }
    put(utf8_);  // cut short: shown as it came
    utf8_.clear();
  }
  // A stray continuation byte has length 1 and so is put alone, not gathered.
  if (c < 0x20 || c == 0x7f) {
    control(c);
  } else if (c >= 0x80 && utf8_length(c) > 1) {
    utf8_ += static_cast<char>(c);
  } else {
    const char one = static_cast<char>(c);
    put(std::string_view(&one, 1));
  }
}

void ScreenLines::control(unsigned char c) {
  switch (c) {
    case '\n':
      // The item must be made before line_ advances, to carry its own line's number.
      end_line();
      ++line_;
      return;
    case '\f':
      clear();
      // Set after clear(), which resets it. ESC [ 2 J does not set it, so 80 hyphens after that
      // remain a line.
      mark_ = file_;
      return;
    case '\r':
      cursor_ = 0;
      return;
    case '\b':
      if (cursor_ > 0) {
        --cursor_;
        while (cursor_ > 0 &&
               continuation(static_cast<unsigned char>(text_[cursor_])))
          --cursor_;
      }
      return;
    case 0x1b:
      state_ = State::kEscape;
      return;
    case '\t':
      put("\t");
      return;
    default:
      return;  // BEL and the like show nothing
  }
}

void ScreenLines::finish() {
  if (!utf8_.empty()) put(utf8_);
  utf8_.clear();
  if (!text_.empty()) end_line();
}

}  // namespace check
