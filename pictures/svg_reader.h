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
std::vector<std::pair<long, long>> points_of(const Element& polyline);

// The words of every <text> at or below `root`, in document order.
std::vector<std::string> words_of(const Element& root);

}  // namespace pictures::testing

#endif  // PICTURES_SVG_READER_H_
