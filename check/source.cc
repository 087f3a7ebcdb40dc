/*
 * Supplies a file's screen items on demand: peek() calls more() until the wanted item is there or
 * the file has ended, and pop() drops the front one and notes its line. more() reads one piece,
 * feeds it to ScreenLines and, in a recording, takes the header and footer out before a caller
 * sees the items.
 */
#include "check/source.h"

#include <cassert>
#include <string_view>

#include "check/text.h"

namespace check {

namespace {
constexpr size_t kPiece = 65536;
constexpr std::string_view kHeader = "Script started on ";
constexpr std::string_view kFooter = "Script done on ";
}  // namespace

void Source::open(std::FILE* file, bool script, size_t header_line) {
  file_ = file;
  lines_ = ScreenLines(script ? ScreenLines::kFileWithCaretErases
                              : ScreenLines::kFile);
  script_ = script;
  header_line_ = header_line;
  ended_ = false;
  first_ = true;
  last_line_ = 0;
}

Item* Source::peek(size_t index) {
  // A piece may complete no item, as within a very long line, so more() returning true means only
  // that it is worth looking again.
  while (lines_.items().size() <= index && more()) {
  }
  return lines_.items().size() > index ? &lines_.items()[index] : nullptr;
}

void Source::pop() {
  assert(!lines_.items().empty());
  last_line_ = lines_.items().front().line;
  lines_.items().pop_front();
}

bool Source::last_but_blanks() {
  // Index 0 is the front item itself. After 1023 blank items the answer is false, though nothing
  // else may follow.
  for (size_t index = 1; index < 1024; ++index) {
    const Item* item = peek(index);
    if (item == nullptr) return true;
    if (!item->clear && !item->rule && !trim(item->text).empty()) return false;
  }
  return false;
}

bool Source::more() {
  if (ended_ || file_ == nullptr) return false;
  piece_.resize(kPiece);
  const size_t count = std::fread(piece_.data(), 1, piece_.size(), file_);
  std::string_view bytes(piece_.data(), count);
  if (first_ && bytes.starts_with("\xef\xbb\xbf")) bytes.remove_prefix(3);
  first_ = false;
  if (count == 0) {
    // Finishing may add a last, unended line, so this call still returns true; the next returns
    // false.
    lines_.finish();
    ended_ = true;
  } else {
    lines_.feed(bytes);
  }
  if (script_) drop_header_and_footer();
  return true;
}

// A recording's footer ends it; its header is no screen.
void Source::drop_header_and_footer() {
  auto& items = lines_.items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].clear) continue;
    if (items[i].line == header_line_ && items[i].text.starts_with(kHeader)) {
      items.erase(items.begin() + static_cast<long>(i));
      // At i = 0 this wraps around, and the loop's ++i brings it back to 0, the item now in the
      // erased one's place.
      --i;
    } else if (items[i].text.starts_with(kFooter)) {
      items.erase(items.begin() + static_cast<long>(i), items.end());
      ended_ = true;
      return;
    }
  }
}

}  // namespace check
