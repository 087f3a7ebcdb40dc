/*
 * Parses SVG text by recursive descent into a tree of Elements, then answers questions about that
 * tree. Reader holds one cursor that only moves forward, and the first failure ends the whole
 * reading. The query functions walk the finished tree without changing it, and some hand back
 * pointers into it, so the tree must outlive their results. For layout checks, text is turned into
 * estimated boxes, which are then compared with the viewBox and with each other.
 */
#include "pictures/svg_reader.h"

#include <cctype>
#include <sstream>

namespace pictures::testing {
namespace {

// Good for one document only: the cursor and the first error stay set after a reading. It holds a
// view, so the text must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Blanks may stand before and after the root, but nothing else may. The byte in the error is
  // where the cursor stopped, which can be just past the offending character.
  std::optional<Element> document(std::string& error) {
    Element root;
    skip_blanks();
    if (!element(root)) {
      error = "at byte " + std::to_string(at_) + ": " + error_;
      return std::nullopt;
    }
    skip_blanks();
    if (at_ != text_.size()) {
      error = "at byte " + std::to_string(at_) + ": more after the root";
      return std::nullopt;
    }
    return root;
  }

 private:
  // Keeps the first reason given, so a later one cannot replace it, and returns false so that a
  // caller can fail in one statement.
  bool fail(const char* why) {
    if (error_.empty()) error_ = why;
    return false;
  }
  bool more() const { return at_ < text_.size(); }
  char peek() const { return more() ? text_[at_] : '\0'; }
  // Moves the cursor only on a match, so alternatives can be tried one after another. Near the end
  // substr gives a shorter piece, which simply does not match.
  bool take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // The cast matters here and in name(): isspace and isalnum are undefined for negative values,
  // which the bytes of UTF-8 text can be where char is signed.
  void skip_blanks() {
    while (more() && std::isspace(static_cast<unsigned char>(peek()))) ++at_;
  }
  bool name(std::string& out) {
    const size_t start = at_;
    while (more() && (std::isalnum(static_cast<unsigned char>(peek())) ||
                      peek() == '-' || peek() == ':' || peek() == '_')) {
      ++at_;
    }
    out = text_.substr(start, at_ - start);
    return !out.empty() || fail("a name expected");
  }
  // Character data up to `stop`, its entities read.
  bool data(char stop, std::string& out) {
    // Leaves `stop` unread, and also returns true when the text runs out, so the caller must check
    // what comes next. Text is appended: "a&lt;b" adds "a<b" to whatever `out` already holds.
    while (more() && peek() != stop) {
      const char c = text_[at_++];
      // Reached only when `stop` is a quote: a bare '<' inside an attribute's value is refused.
      if (c == '<') return fail("'<' in character data");
      if (c != '&') {
        out += c;
        continue;
      }
      if (take("amp;")) {
        out += '&';
      } else if (take("lt;")) {
        out += '<';
      } else if (take("gt;")) {
        out += '>';
      } else if (take("quot;")) {
        out += '"';
      } else if (take("apos;")) {
        out += '\'';
      } else {
        return fail("an unknown entity");
      }
    }
    return true;
  }
  bool element(Element& out) {
    if (!take("<")) return fail("'<' expected");
    if (!name(out.name)) return false;
    for (;;) {
      // Remembered to tell whether a blank was passed. The two endings are tried first, so <a>
      // needs none, but <a b="1"c="2"> fails at c.
      const size_t before = at_;
      skip_blanks();
      if (take("/>")) return true;
      if (take(">")) break;
      if (at_ == before) return fail("a blank before an attribute expected");
      std::string key;
      std::string value;
      if (!name(key)) return false;
      if (!take("=\"")) return fail("=\" expected");
      if (!data('"', value)) return false;
      if (!take("\"")) return fail("an attribute's end expected");
      // emplace leaves an existing key alone and reports false, which is how a repeated attribute
      // is noticed.
      if (!out.attributes.emplace(key, value).second) {
        return fail("an attribute given twice");
      }
    }
    for (;;) {
      // Runs once before each child and once before the end tag, so the pieces of text around
      // children join: <a>x<b/>y</a> has the text "xy".
      if (!data('<', out.text)) return false;
      if (!more()) return fail("the end of an element expected");
      if (take("</")) {
        std::string end;
        if (!name(end)) return false;
        if (end != out.name) return fail("the wrong element ended");
        skip_blanks();
        return take(">") || fail("'>' expected");
      }
      if (text_.substr(at_, 2) == "<!" || text_.substr(at_, 2) == "<?") {
        return fail("a comment, declaration or instruction");
      }
      // The child is built in its place in the vector and filled there. The reference stays good
      // because the recursion adds only to the child's own children. The call depth follows the
      // nesting of the document.
      out.children.emplace_back();
      if (!element(out.children.back())) return false;
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

// Takes the element before its children, which gives document order.
void collect(const Element& element, std::string_view name,
             std::vector<const Element*>& out) {
  if (element.name == name) out.push_back(&element);
  for (const Element& child : element.children) collect(child, name, out);
}

}  // namespace

std::optional<Element> read_xml(std::string_view text, std::string& error) {
  return Reader(text).document(error);
}

// The pointers lead into `root`, so it must not be a temporary that ends before they are used, nor
// have its children changed meanwhile.
std::vector<const Element*> all_named(const Element& root,
                                      std::string_view name) {
  std::vector<const Element*> out;
  collect(root, name, out);
  return out;
}

std::vector<std::pair<std::string, std::string>> marked_values(
    const Element& root) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Element& child : root.children) {
    if (child.name != "desc") continue;
    std::string_view rest = child.text;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      const size_t colon = line.find(": ");
      // Splits at the first ": ", so a value may hold another one; a line without it is passed
      // over.
      if (colon != line.npos) {
        out.emplace_back(line.substr(0, colon), line.substr(colon + 2));
      }
      // A last line without a newline has `end` at npos. Adding 1 to that would wrap to 0, remove
      // nothing and loop for ever, so the whole rest is removed instead.
      rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
    }
  }
  return out;
}

std::optional<long> integer_attribute(const Element& element,
                                      const std::string& name) {
  const auto found = element.attributes.find(name);
  if (found == element.attributes.end() || found->second.empty()) {
    return std::nullopt;
  }
  size_t used = 0;
  const long value = std::stol(found->second, &used);
  // stol stops at the first character that does not fit: for "12.5" it uses 2 of 4, so the result
  // is nothing, not 12.
  if (used != found->second.size()) return std::nullopt;
  return value;
}

std::vector<std::pair<double, double>> points_of(const Element& polyline) {
  std::vector<std::pair<double, double>> out;
  // Expects "x,y x,y": the char takes the comma and >> skips the blanks. Reading ends at the first
  // group that does not fit. A missing attribute makes at() throw.
  std::istringstream in(polyline.attributes.at("points"));
  double x = 0;
  double y = 0;
  char comma = 0;
  while (in >> x >> comma >> y) out.emplace_back(x, y);
  return out;
}

std::vector<std::string> words_of(const Element& root) {
  std::vector<std::string> out;
  for (const Element* text : all_named(root, "text")) out.push_back(text->text);
  return out;
}

std::vector<std::string> working_of(const Element& root) {
  std::vector<std::string> out;
  for (const Element& child : root.children) {
    if (child.name != "metadata") continue;
    std::istringstream in(child.text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
  }
  return out;
}

namespace {

double number_attribute(const Element& element, const std::string& name,
                        double otherwise) {
  const auto found = element.attributes.find(name);
  return found == element.attributes.end() ? otherwise
                                           : std::stod(found->second);
}

size_t code_points(const std::string& text) {
  size_t count = 0;
  for (const char c : text) {
    // Skips UTF-8 continuation bytes, those of the form 10xxxxxx. "10⁷" is five bytes but counts
    // as three.
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++count;
  }
  return count;
}

// `font` and `turned` are passed by value, so what a group sets reaches its descendants but not
// its siblings.
void collect_boxes(const Element& element, double font, bool turned,
                   std::vector<Box>& out) {
  font = number_attribute(element, "font-size", font);
  const auto transform = element.attributes.find("transform");
  if (transform != element.attributes.end() &&
      transform->second == "rotate(-90)") {
    turned = true;
  }
  if (element.name == "text") {
    const double x = number_attribute(element, "x", 0);
    const double y = number_attribute(element, "y", 0);
    const double width =
        0.62 * font * static_cast<double>(code_points(element.text));
    const auto anchor = element.attributes.find("text-anchor");
    // By default x is where the text starts. Ten characters at size 16 are 99.2 wide, so with x at
    // 100 a middle anchor gives 50.4 to 149.6, and an end anchor 0.8 to 100.
    double start = x;
    if (anchor != element.attributes.end() && anchor->second == "middle") {
      start -= width / 2;
    } else if (anchor != element.attributes.end() && anchor->second == "end") {
      start -= width;
    }
    // Turning negates x, so the old right edge becomes the new top, keeping top above bottom. A
    // box from (-50, 7.2) to (50, 23.2) becomes one from (7.2, -50) to (23.2, 50).
    Box box{element.text, start, y - 0.8 * font, start + width, y + 0.2 * font};
    // rotate(-90) takes (x, y) to (y, -x).
    if (turned) box = {box.words, box.top, -box.right, box.bottom, -box.left};
    out.push_back(box);
  }
  for (const Element& child : element.children) {
    collect_boxes(child, font, turned, out);
  }
}

}  // namespace

std::vector<Box> text_boxes(const Element& root) {
  std::vector<Box> out;
  // 16 is the size used where neither a text nor an element around it sets one.
  collect_boxes(root, 16, false, out);
  return out;
}

std::string misplaced_text(const Element& root) {
  std::istringstream view(root.attributes.at("viewBox"));
  double x0 = 0, y0 = 0, width = 0, height = 0;
  view >> x0 >> y0 >> width >> height;
  const std::vector<Box> boxes = text_boxes(root);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& a = boxes[i];
    // Touching the edge of the viewBox still counts as inside.
    if (a.left < x0 || a.top < y0 || a.right > x0 + width ||
        a.bottom > y0 + height) {
      return "\"" + a.words + "\" leaves the picture";
    }
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& b = boxes[j];
      // Two boxes overlap only if they do so both across and down. The comparisons are strict, so
      // boxes that share just an edge pass.
      if (a.left < b.right && b.left < a.right && a.top < b.bottom &&
          b.top < a.bottom) {
        return "\"" + a.words + "\" stands over \"" + b.words + "\"";
      }
    }
  }
  return "";
}

}  // namespace pictures::testing
