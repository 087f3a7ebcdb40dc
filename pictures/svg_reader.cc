/*
 * Parses a strict subset of XML into a tree of Elements, then answers queries on that tree.
 * read_xml() runs a recursive-descent Reader whose methods share one position, at_, and move it
 * forward as they match; a failure travels back up as false, with its message in error_. The other
 * functions work on the finished tree: they gather elements by name, split the description into
 * name and value pairs, and read integers and points from attributes.
 */
#include "pictures/svg_reader.h"

#include <cctype>
#include <sstream>

namespace pictures::testing {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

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
  // Keeps the first message, so the innermost cause survives as callers return false in turn.
  bool fail(const char* why) {
    if (error_.empty()) error_ = why;
    return false;
  }
  bool more() const { return at_ < text_.size(); }
  // The NUL at the end matches no name or blank character, but a NUL may also be in the text, so
  // more() decides where the end is.
  char peek() const { return more() ? text_[at_] : '\0'; }
  bool take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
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
    // Running out of text also returns true; callers find that out by checking for the delimiter,
    // which is left unread.
    while (more() && peek() != stop) {
      const char c = text_[at_++];
      if (c == '<') return fail("'<' in character data");
      if (c != '&') {
        out += c;
        continue;
      }
      // Each entity is decoded once, since at_ has already passed it: "&amp;lt;" gives "&lt;", not
      // "<".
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
      const size_t before = at_;
      skip_blanks();
      if (take("/>")) return true;
      if (take(">")) break;
      // Without this check `a="1"b="2"` would pass; "/>" and ">" are tried first because they need
      // no blank before them.
      if (at_ == before) return fail("a blank before an attribute expected");
      std::string key;
      std::string value;
      if (!name(key)) return false;
      if (!take("=\"")) return fail("=\" expected");
      if (!data('"', value)) return false;
      if (!take("\"")) return fail("an attribute's end expected");
      if (!out.attributes.emplace(key, value).second) {
        return fail("an attribute given twice");
      }
    }
    for (;;) {
      // Text around children is joined into one string: "<a>x<b/>y</a>" gives "xy" for a.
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
      out.children.emplace_back();
      // The reference stays valid during the recursion, because out.children gains no element
      // until this call returns.
      if (!element(out.children.back())) return false;
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

// Preorder, the element itself included, so results follow document order. The pointers lead into
// the caller's tree, which must outlive them unchanged.
void collect(const Element& element, std::string_view name,
             std::vector<const Element*>& out) {
  if (element.name == name) out.push_back(&element);
  for (const Element& child : element.children) collect(child, name, out);
}

}  // namespace

std::optional<Element> read_xml(std::string_view text, std::string& error) {
  return Reader(text).document(error);
}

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
    // Only a desc directly under the root counts, not one nested deeper.
    if (child.name != "desc") continue;
    std::string_view rest = child.text;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      // The first ": " splits the line, so "a: b: c" gives "a" and "b: c"; a line without one is
      // skipped.
      const size_t colon = line.find(": ");
      if (colon != line.npos) {
        out.emplace_back(line.substr(0, colon), line.substr(colon + 2));
      }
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
  // Refuses a number with anything after it, such as "12px", where stol stops after two
  // characters.
  if (used != found->second.size()) return std::nullopt;
  return value;
}

std::vector<std::pair<long, long>> points_of(const Element& polyline) {
  std::vector<std::pair<long, long>> out;
  // Extraction skips blanks, so "76,252 84,240" gives (76, 252) and (84, 240); reading ends at the
  // first incomplete pair. The element must have a points attribute, as at() throws without it.
  std::istringstream in(polyline.attributes.at("points"));
  long x = 0;
  long y = 0;
  char comma = 0;
  while (in >> x >> comma >> y) out.emplace_back(x, y);
  return out;
}

std::vector<std::string> words_of(const Element& root) {
  std::vector<std::string> out;
  for (const Element* text : all_named(root, "text")) out.push_back(text->text);
  return out;
}

}  // namespace pictures::testing
