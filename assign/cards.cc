/*
 * Builds one HTML page of problem cards as a string. cards_html() writes the page's frame and a
 * section for each card, problem_part() adds a problem with its menu number and data, and
 * results_words() puts into words what the tutor will work out. Text taken from cards, problems
 * and tables passes through html_escaped() where it is joined to markup, so a new piece of text
 * needs the same call.
 */
#include "assign/cards.h"

#include <cassert>

#include "check/programs.h"
#include "tutors/tutor_list.h"

namespace assign {

using console::Entry;

// Works in a single pass, so the & of a reference it has just written is not escaped again; "&lt;"
// given as input becomes "&amp;lt;" and shows as typed. The five characters are ASCII, so the
// bytes of a longer UTF-8 character go through unchanged.
std::string html_escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

namespace {

// Printed, each card takes no more than half a sheet for a key of a few
// problems, and no card is cut by a sheet's end; on a phone it takes the
// screen's width and wraps.
constexpr const char* kStyle = R"(<style>
body { font-family: sans-serif; margin: 0 auto; max-width: 48em;
  padding: 0.5em; line-height: 1.3; }
.card { border: 1px solid #444; border-radius: 4px; padding: 0.4em 0.8em;
  margin: 0 0 1em; break-inside: avoid; page-break-inside: avoid;
  overflow-wrap: anywhere; }
.card h2 { font-size: 1.1em; margin: 0.2em 0; }
.card .who { margin: 0 0 0.3em; }
.card h3 { font-size: 1em; margin: 0.5em 0 0.1em; }
.card ul { margin: 0.1em 0; padding-left: 1.4em; }
.card p { margin: 0.2em 0; }
@media print {
  body { max-width: none; padding: 0; font-size: 10pt; line-height: 1.2; }
  .card { margin: 0 0 0.6em; }
}
</style>
)";

// Sets `number` to the tutor's place in tutors::kTutors, counted from 1: the third tutor gives 3.
// The card prints this as the menu number, so the list must keep the menu's order. With no match
// the result is null and `number` is the length of the list.
const tutors::Tutor* tutor_named(std::string_view name, size_t& number) {
  number = 0;
  for (const tutors::Tutor& tutor : tutors::kTutors) {
    ++number;
    if (tutor.name == name) return &tutor;
  }
  return nullptr;
}

std::string datum_line(const Entry& entry, std::string_view value) {
  std::string line = "<li>" + html_escaped(entry.label) + ": <b>" +
                     html_escaped(value) + "</b>";
  if (!entry.unit.empty()) line += " " + html_escaped(entry.unit);
  return line + "</li>\n";
}

// "the economic order quantity, the total cost and the reorder point"
std::string results_words(const check::Problem& problem) {
  // Views are enough here: they point at the entries' own labels or at a string literal, and are
  // used only within this call.
  std::vector<std::string_view> labels;
  bool has_verdict = false;
  for (const auto& [entry, text] : problem.results) {
    // A verdict is one of several; the student finds which.
    if (entry->kind == Entry::kVerdict) {
      labels.push_back("the verdict");
      has_verdict = true;
    } else {
      labels.push_back(entry->label);
    }
  }
  std::string words;
  for (size_t i = 0; i < labels.size(); ++i) {
    // The last label is joined with "and", the earlier ones with commas: three labels read "the a,
    // the b and the c".
    if (i > 0) words += i + 1 == labels.size() ? " and " : ", ";
    // This label already carries its article.
    if (labels[i] != "the verdict") words += "the ";
    words += html_escaped(labels[i]);
  }
  // Where the path leaves out a result (the reorder point), the card says
  // so; not beside a verdict, whose kind it would give away.
  if (has_verdict) return words;
  for (const check::Program& program : check::kPrograms) {
    if (program.name != problem.tutor) continue;
    for (const Entry* entry : program.table) {
      if (entry->kind != Entry::kResult) continue;
      bool shown = false;
      for (const auto& result : problem.results) {
        // Results are matched to the program's table by the entry's address, so both must point at
        // the same Entry objects.
        shown = shown || result.first == entry;
      }
      if (!shown) words += ", not the " + html_escaped(entry->label);
    }
  }
  return words;
}

std::string problem_part(size_t number, const check::Problem& problem) {
  size_t menu_number = 0;
  const tutors::Tutor* tutor = tutor_named(problem.tutor, menu_number);
  // The problem's tutor must be in tutors::kTutors, since the pointer is followed just below.
  assert(tutor != nullptr);
  std::string part = "<h3>Problem " + std::to_string(number) + "</h3>\n";
  part += "<p>On the menu choose <b>" + std::to_string(menu_number) + "</b>, " +
          html_escaped(tutor->title) + " (" + html_escaped(tutor->name) +
          "), and enter:</p>\n<ul>\n";
  for (const auto& [entry, value] : problem.data) {
    part += datum_line(*entry, value);
  }
  part += "</ul>\n";
  const std::string results = results_words(problem);
  if (!results.empty()) part += "<p>It works out " + results + ".</p>\n";
  return part;
}

}  // namespace

std::string cards_html(std::string_view title, const std::vector<Card>& cards) {
  // Escaped once and used both in the page's title and at the head of each card, so it must not be
  // escaped again there.
  const std::string heading = html_escaped(title);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<title>" +
      heading + "</title>\n" + kStyle + "</head>\n<body>\n";
  for (const Card& card : cards) {
    // A card only points to its problems; the caller keeps them alive until the page is built.
    assert(card.problems != nullptr);
    page += "<section class=\"card\">\n<h2>" + heading + "</h2>\n";
    page += "<p class=\"who\"><b>" + html_escaped(card.name) + "</b> (" +
            html_escaped(card.id) + ")</p>\n";
    // Numbering starts again at 1 on each card and follows the order of the card's problems.
    size_t number = 0;
    for (const check::Problem& problem : *card.problems) {
      page += problem_part(++number, problem);
    }
    page +=
        "<p>When every problem is done, save the session (or record it with "
        "script), and hand in the file with your name in its name.</p>\n"
        "</section>\n";
  }
  return page + "</body>\n</html>\n";
}

}  // namespace assign
