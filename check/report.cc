#include "check/report.h"

namespace check {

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

}  // namespace check
