// For tests: reads a picture's SVG as XML, strictly, so that a test can
// check that it is well-formed and look at what it marks. No DTD, comment
// or processing instruction is taken (a picture has none).
#ifndef PICTURES_SVG_READER_H_
#define PICTURES_SVG_READER_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pictures::testing {

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;  // values with entities read
  std::vector<Element> children;
  std::string text;  // the character data directly inside, entities read
};

// The document's one root element, or nothing with `error` saying where
// and why it is not well-formed XML.
std::optional<Element> read_xml(std::string_view text, std::string& error);

// Every element named `name` at or below `root`, in document order.
std::vector<const Element*> all_named(const Element& root,
                                      std::string_view name);

// The "name: value" lines of the root's <desc>, in order.
std::vector<std::pair<std::string, std::string>> marked_values(
    const Element& root);

// The whole number an attribute holds (a picture's coordinates are
// integers), or nothing where it is missing or holds anything else.
std::optional<long> integer_attribute(const Element& element,
                                      const std::string& name);

// A polyline's points, as (x, y).
std::vector<std::pair<double, double>> points_of(const Element& polyline);

// The words of every <text> at or below `root`, in document order.
std::vector<std::string> words_of(const Element& root);

// The working: the lines of the root's <metadata>, in order.
std::vector<std::string> working_of(const Element& root);

// Where a <text> stands in the picture, estimated from its font size: each
// character (a code point) 0.62 of it wide, which no common sans-serif
// font's digits and letters pass, and from 0.8 of the size above the
// baseline (a capital's height and more) to 0.2 below (a descender); a
// text in a group turned by rotate(-90) turned with it.
struct Box {
  std::string words;
  double left, top, right, bottom;
};
std::vector<Box> text_boxes(const Element& root);

// The first two boxes that overlap, or a box that leaves the picture's
// viewBox, said in words; "" where none does.
std::string misplaced_text(const Element& root);

}  // namespace pictures::testing

#endif  // PICTURES_SVG_READER_H_
