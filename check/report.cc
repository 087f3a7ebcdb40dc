/*
 * Words a report's status and number lists, and decides whether a worked problem is a given key
 * problem.
 */
#include "check/report.h"

#include <cctype>

#include "numbers/number.h"

namespace check {
namespace {

// Whether `a` and `b` are the same datum: as numbers where both are, else
// as text in any case.
bool same_datum(const std::string& a, const std::string& b) {
  // Where only one side parses as a number, the comparison falls back to text.
  const auto x = numbers::parse_number(a);
  const auto y = numbers::parse_number(b);
  if (x && y) return *x == *y;
  // Equal sizes let the loop index both strings by the same position.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string numbers_of(const std::vector<size_t>& list) {
  std::string text;
  for (const size_t number : list) {
    if (!text.empty()) text += ", ";
    text += std::to_string(number);
  }
  return text.empty() ? "none" : text;
}

std::string status_words(const FileReport& report) {
  switch (report.status) {
    case FileReport::kGenuine:
      return "genuine";
    case FileReport::kDiffers:
      return "differs at line " + std::to_string(report.line);
    case FileReport::kIncomplete:
      return "incomplete";
    case FileReport::kUnreadable:
      return "unreadable: " + report.reason;
  }
  return {};
}

bool matches(const Problem& key, const Problem& problem) {
  if (key.tutor != problem.tutor) return false;
  // Only the key's data are looked for: further data in the problem do not matter, and a key
  // without data matches on the tutor alone.
  for (const auto& [value, text] : key.data) {
    bool found = false;
    for (const auto& [other, other_text] : problem.data) {
      // Entries are paired by name, not by pointer; were a name to occur twice, the last one would
      // decide.
      if (other->name == value->name) found = same_datum(text, other_text);
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace check
