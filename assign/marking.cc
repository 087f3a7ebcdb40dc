/*
 * Marks a class's hand-ins one by one and prints what they come to. join() ties roster indices to
 * assignment indices first, and its result goes into Marking's constructor. add() then takes each
 * file in turn: it finds the student, has mark() look up every problem through ProblemIndex, and
 * keeps the student's best hand-in, with the rest reduced to a line of text. report(), grades()
 * and all_genuine() only read that state, so they give the full result once the last file is
 * added. Two index spaces run side by side, roster students and assignment students, and assigned_
 * leads from the first to the second.
 */
#include "assign/marking.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <set>

#include "assign/in_quotes.h"
#include "check/html.h"
#include "numbers/number.h"

namespace assign {
namespace {

// The width the text report keeps to; wrapped() breaks at it and the summary's lines are cut to
// it.
constexpr size_t kColumns = 80;

// Folds only A to Z, whatever the locale, and leaves the bytes of multi-byte characters as they
// are.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A value as it is compared, so that two values are the same_value() when
// their forms are the same text: a number by its bits (zero of either
// sign as one), other text in lower case.
std::string compared_form(std::string_view text) {
  // The leading "n" or "t" keeps the two kinds apart, so a number never equals a text: the text
  // "N5" becomes "tn5", which no number's form can be.
  if (const auto number = numbers::parse_number(text)) {
    // The two zeros compare equal but differ in their bits, so both are replaced by the plain 0
    // before the bits are taken.
    const numbers::Real value = *number == 0 ? 0 : *number;
    return "n" + std::to_string(std::bit_cast<unsigned>(value));
  }
  std::string out = "t";
  for (const char c : text) out += lower(c);
  return out;
}

// The columns `text` takes, as check::columns() counts them; ASCII, which
// most of a report is, at once.
size_t columns_of(std::string_view text) {
  for (const char c : text) {
    // A byte of 0x80 or above belongs to a multi-byte character, where bytes and columns part, so
    // the whole text goes to the slower count.
    if (static_cast<unsigned char>(c) >= 0x80) return check::columns(text);
  }
  return text.size();
}

// Text from the files or the class list, as the report shows it.
std::string shown(std::string_view text) { return check::caret_form(text); }

// `text` cut to `width` columns, "..." marking where.
std::string cut(std::string text, size_t width) {
  // With a width of 20, a text of 25 columns loses characters until 17 are left, and the dots
  // bring it back to 20. A width below 3 still yields the three dots, so callers leave at least
  // that much room.
  size_t used = columns_of(text);
  if (used <= width) return text;
  while (!text.empty() && used + 3 > width) {
    // Back to the start of the last character.
    size_t at = text.size() - 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Stepping back over them removes the
    // character whole: for the bytes C3 A9 the step goes from A9 to C3, and both are dropped.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) {
      --at;
    }
    // Takes off only the dropped character's columns, which must be measured before the resize
    // discards it.
    used -= columns_of(std::string_view(text).substr(at));
    text.resize(at);
  }
  return text + "...";
}

// Makes a table cell: longer text is cut to the width, shorter text filled with blanks, so the
// next column starts in the same place on each line.
std::string padded(std::string text, size_t width) {
  text = cut(std::move(text), width);
  const size_t used = columns_of(text);
  return text + std::string(width > used ? width - used : 0, ' ');
}

// `text` in lines of at most kColumns columns, broken at blanks, each
// after `indent` (the lines after the first two more); a word too long for
// a line is cut.
std::string wrapped(const std::string& indent, std::string_view text) {
  // The current line is held back in `line` and moved to `out` only when the next word does not
  // fit; the last one is added at the return. Empty text therefore still gives one line, the
  // indent alone.
  std::string out, line = indent;
  size_t used = indent.size();
  bool empty = true;
  while (!text.empty()) {
    const size_t blank = text.find(' ');
    std::string word(text.substr(0, blank));
    // Takes the blank along with the word. Two blanks in a row give an empty word between them,
    // which adds its own blank below, so runs of blanks inside a line are kept.
    text.remove_prefix(blank == text.npos ? text.size() : blank + 1);
    size_t width = columns_of(word);
    // The 1 is the blank before the word. With 75 columns used, a word of 4 fits exactly (75 + 1 +
    // 4 = 80) and a word of 5 starts a new line.
    if (!empty && used + 1 + width > kColumns) {
      out += line + "\n";
      line = indent + "  ";
      used = line.size();
      empty = true;
    }
    if (!empty) {
      line += ' ';
      ++used;
    }
    // True only for the first word on a line, as any other was moved to a new line above if it did
    // not fit. `used` is then just the indent, so the subtraction cannot go below zero while
    // indents stay short.
    if (used + width > kColumns) {
      word = cut(std::move(word), kColumns - used);
      width = columns_of(word);
    }
    line += word;
    used += width;
    empty = false;
  }
  return out + line + "\n";
}

// Lines of text as a <pre> holds them: each line escaped, the line ends
// kept.
std::string escaped_lines(std::string_view text) {
  // Escapes line by line and puts each "\n" back itself, so the line structure does not depend on
  // what the escaping does with line ends. A last line without "\n" gets none added.
  std::string out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    out += check::escaped(text.substr(0, end));
    if (end == text.npos) break;
    out += '\n';
    text.remove_prefix(end + 1);
  }
  return out;
}

// How good a hand-in is to mark a student on: more points first, then
// agreeing with the programs before differing, then readable.
int rank(const check::FileReport& report) {
  switch (report.status) {
    case check::FileReport::kGenuine:
      return 0;
    case check::FileReport::kIncomplete:
      return 1;
    case check::FileReport::kDiffers:
      return 2;
    case check::FileReport::kUnreadable:
      return 3;
  }
  return 3;
}
// A hand-in without points counts as 0 here, so for a student with no problems set the rank alone
// decides. The comparison is strict: on a full tie neither is better, and add() then keeps the
// file that came first.
bool better(const MarkedHandIn& a, const MarkedHandIn& b) {
  if (a.points.value_or(0) != b.points.value_or(0)) {
    return a.points.value_or(0) > b.points.value_or(0);
  }
  return rank(a.report) < rank(b.report);
}

// Joins label and value pairs with commas, and says "none" for an empty list so that the sentence
// around it still reads.
std::string values_text(const Values& values) {
  std::string text;
  for (const auto& [entry, value] : values) {
    text += (text.empty() ? "" : ", ") + std::string(entry->label) + " " +
            shown(value);
  }
  return text.empty() ? "none" : text;
}

}  // namespace

// Goes through the same form that ProblemIndex uses as its key, so a pairwise comparison and an
// index lookup cannot disagree on what counts as equal. Change the rule in compared_form(), not
// here.
bool same_value(std::string_view a, std::string_view b) {
  return compared_form(a) == compared_form(b);
}

// Works through the assignment's students and writes each one's index at their roster place;
// roster places nobody claims stay empty. It stops at the first student who is missing, leaving
// `assigned` only partly filled, so `error` has to be looked at before `assigned` is used.
RosterJoin join(const Assignment& assignment, const Roster& roster) {
  std::unordered_map<std::string_view, size_t> in_roster;
  for (size_t s = 0; s < roster.students.size(); ++s) {
    // emplace() keeps the first entry, so if an identifier stood twice in the list, the earlier
    // line would get the problems.
    in_roster.emplace(roster.students[s].id, s);
  }
  RosterJoin joined;
  joined.assigned.resize(roster.students.size());
  for (size_t a = 0; a < assignment.students.size(); ++a) {
    const AssignedStudent& student = assignment.students[a];
    const auto found = in_roster.find(student.id);
    if (found == in_roster.end()) {
      joined.error = "the assignment's student " + in_quotes(student.id) +
                     " (line " + std::to_string(student.line) +
                     ") is not on the roster";
      return joined;
    }
    joined.assigned[found->second] = a;
  }
  return joined;
}

// Gives each row one text key: the tutor, then each datum's compared form in the row's own order,
// separated by the byte 0x1f. The names are not in the key; they go to shapes_, which tells find()
// which values to pick from a problem and in what order.
ProblemIndex::ProblemIndex(const Assignment& assignment)
    : assignment_(assignment) {
  for (size_t r = 0; r < assignment.problems.size(); ++r) {
    const AssignedProblem& row = assignment.problems[r];
    std::vector<std::string_view> names;
    std::string form(row.tutor);
    for (const auto& [entry, value] : row.data) {
      names.push_back(entry->name);
      form += '\x1f' + compared_form(value);
    }
    auto& shapes = shapes_[row.tutor];
    // Rows of one tutor mostly share their names, and each distinct list is kept once, because
    // find() does one lookup per list.
    if (std::find(shapes.begin(), shapes.end(), names) == shapes.end()) {
      shapes.push_back(std::move(names));
    }
    // A multimap, since several students may be set the same problem; each of their rows has to be
    // found.
    rows_.emplace(std::move(form), r);
  }
}

// Builds, for each list of names the tutor's rows use, the key a row would have with this
// problem's values, and looks it up. The cost grows with the number of distinct lists and of rows
// found, not with the size of the class. A problem of a tutor the assignment does not use gives an
// empty result.
std::vector<size_t> ProblemIndex::find(const check::Problem& problem) const {
  std::vector<size_t> found;
  const auto shapes = shapes_.find(problem.tutor);
  if (shapes == shapes_.end()) return found;
  for (const std::vector<std::string_view>& names : shapes->second) {
    std::string form(problem.tutor);
    bool has_all = true;
    for (const std::string_view name : names) {
      const auto value = std::find_if(
          problem.data.begin(), problem.data.end(),
          [&](const auto& each) { return each.first->name == name; });
      // A problem lacking one of the names cannot match a row that gives it, so this list is
      // passed over. Data the problem has beyond the list are ignored.
      if (value == problem.data.end()) {
        has_all = false;
        break;
      }
      form += '\x1f' + compared_form(value->second);
    }
    if (!has_all) continue;
    const auto [first, last] = rows_.equal_range(form);
    for (auto at = first; at != last; ++at) {
      // (The form holds each datum the row gives: matches() agrees.)
      assert([&] {
        check::Problem key;
        key.tutor = problem.tutor;
        key.data = assignment_.problems[at->second].data;
        return check::matches(key, problem);
      }());
      found.push_back(at->second);
    }
  }
  // The hash table returns rows in no set order. Sorting restores the file's order, on which
  // mark() relies when it names the first row, and it brings repeats together for unique().
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// best_ and also_ are sized by the roster and worked_elsewhere_ by the assignment's students, so
// an index must be of the right kind before it is used on them.
Marking::Marking(const Assignment& assignment, const Roster& roster,
                 std::vector<std::optional<size_t>> assigned, bool html)
    : assignment_(assignment),
      roster_(roster),
      assigned_(std::move(assigned)),
      matcher_(roster),
      index_(assignment),
      best_(roster.students.size()),
      also_(roster.students.size()),
      worked_elsewhere_(assignment.students.size()),
      html_(html) {
  // status_of() and detail() index assigned_ by roster student, which needs exactly one entry for
  // each; join() without an error gives that.
  assert(assigned_.size() == roster.students.size());
  for (size_t s = 0; s < assigned_.size(); ++s) {
    if (assigned_[s])
      roster_of_id_.emplace(assignment.students[*assigned_[s]].id, s);
  }
}

// Takes the report over. The order of steps matters: the student is settled before mark(), which
// needs to know whose problems count; the shown text is made after it, when the problems carry
// their keys; and only then are the problems released.
void Marking::add(check::FileReport&& report) {
  MarkedHandIn hand_in;
  hand_in.report = std::move(report);
  const check::FileReport& file = hand_in.report;
  const HandInMatch by_file = matcher_.match(file.file);
  // The file name goes first and settles the matter if it fits exactly one student. The "Name:"
  // line is consulted only when the file name fits none or several, so it never overrules a clear
  // file name.
  if (by_file.students.size() == 1) {
    hand_in.student = by_file.students[0];
    hand_in.why = by_file.why;
  } else if (!file.name.empty()) {
    const HandInMatch by_line = matcher_.match(file.name);
    if (by_line.students.size() == 1) {
      hand_in.student = by_line.students[0];
      hand_in.why = "its line \"Name: " + shown(file.name) + "\" is theirs";
    } else {
      hand_in.why = by_file.why + "; and its line \"Name: " + shown(file.name) +
                    "\" fits " + std::to_string(by_line.students.size()) +
                    " students";
    }
  } else {
    hand_in.why = by_file.why;
  }
  mark(hand_in);
  for (const auto& [problem, row] : hand_in.others) {
    // Indexed by the student who was set the problem, not the one who handed in the file, so that
    // the owner's detail can say where else their problems are worked.
    std::vector<std::string>& files =
        worked_elsewhere_[assignment_.problems[row].student];
    const std::string name = shown(file.file);
    // One file may work several problems of the same student. Its name would then be the last in
    // that student's list already, so comparing with the last entry is enough to list it once.
    if (files.empty() || files.back() != name) files.push_back(name);
  }
  hand_in.shown =
      html_ ? check::html_file(file, false) : check::report_text(file, false);
  hand_in.report.problems.clear();
  hand_in.report.problems.shrink_to_fit();
  // Must stand before the moves below, as `file` refers into hand_in. An incomplete file also
  // clears the flag, and nothing sets it again.
  if (file.status != check::FileReport::kGenuine || !hand_in.student) {
    all_genuine_ = false;
  }
  if (!hand_in.student) {
    no_student_.push_back(std::move(hand_in));
    return;
  }
  const size_t s = *hand_in.student;
  // Boils a hand-in down to its name, status and short flags, which is all the report says of one
  // that is not the best.
  const auto line_of = [this](const MarkedHandIn& each) {
    const std::string flags = flags_of(each, false);
    return shown(each.report.file) + " (" +
           shown(check::status_words(each.report)) +
           (flags.empty() ? "" : "; " + flags) + ")";
  };
  std::unique_ptr<MarkedHandIn>& best = best_[s];
  // The loser of each comparison becomes a line in also_, whichever of the two it is. The old best
  // has to be turned into its line before it is replaced.
  if (!best || better(hand_in, *best)) {
    if (best) also_[s].push_back(line_of(*best));
    best = std::make_unique<MarkedHandIn>(std::move(hand_in));
  } else {
    also_[s].push_back(line_of(hand_in));
  }
}

// Sorts each problem of the file into one of three: the student's own, another student's, or set
// to nobody. It writes the own problem's number into its key, then leaves the points to score().
// Without a student, `own` matches no row, so every problem found goes to `others` and no points
// are given.
void Marking::mark(MarkedHandIn& hand_in) {
  check::FileReport& file = hand_in.report;
  // The student's index in the assignment; past its end for none.
  size_t own = assignment_.students.size();
  if (hand_in.student && assigned_[*hand_in.student]) {
    own = *assigned_[*hand_in.student];
  }
  // An incomplete file agrees with the programs as far as it goes, so its finished problems can
  // still earn points; in a file that differs or is unreadable, none do.
  const bool agrees = file.status == check::FileReport::kGenuine ||
                      file.status == check::FileReport::kIncomplete;
  // A set, so that a problem worked twice in one file counts once, and so that `own` comes out
  // sorted, as the binary search in detail() requires.
  std::set<size_t> worked;
  for (size_t p = 0; p < file.problems.size(); ++p) {
    check::Problem& problem = file.problems[p];
    const std::vector<size_t> rows = index_.find(problem);
    if (rows.empty()) {
      // (A problem stopped short of its results has only some of its data.)
      if (!problem.results.empty()) hand_in.not_set.push_back(p + 1);
      continue;
    }
    // Only a problem that was replayed to its results, and agreed, may count as worked or serve as
    // evidence against a row's results.
    const bool replayed = agrees && problem.genuine && !problem.results.empty();
    std::optional<size_t> theirs;
    for (const size_t r : rows) {
      // The student's own row wins over any other: where two students are set the same problem,
      // working it is not held against either.
      if (assignment_.problems[r].student == own) theirs = r;
      if (replayed) note_changed(r, problem);
    }
    if (theirs) {
      problem.key = assignment_.problems[*theirs].number;
      if (replayed) worked.insert(problem.key);
    } else {
      // Places in the file count from 1, as they are shown to the reader. Where several students
      // share the problem, the first row in the assignment's order stands for them all.
      hand_in.others.push_back({p + 1, rows.front()});
    }
  }
  hand_in.own.assign(worked.begin(), worked.end());
  if (hand_in.student) score(hand_in, own);
}

void Marking::note_changed(size_t row, const check::Problem& problem) {
  // A row whose results are not what the programs give for its data was
  // changed by hand: the replay's results stand.
  if (changed_.contains(row)) return;
  const Values& given = assignment_.problems[row].results;
  // Results are compared place by place, so a different count, name or order makes the row changed
  // just as a different value does. The count is checked first, which keeps the index within both
  // lists.
  bool same = given.size() == problem.results.size();
  for (size_t i = 0; same && i < given.size(); ++i) {
    same = given[i].first->name == problem.results[i].first->name &&
           same_value(given[i].second, problem.results[i].second);
  }
  if (!same) changed_.emplace(row, Changed{row, problem.results});
}

// Leaves points empty for a student with no problems set, which differs from a 0: the summary
// shows "-" for the one and "0/2" for the other. An unreadable file gets 0 without a reason, as
// its status already tells it.
void Marking::score(MarkedHandIn& hand_in, size_t own) const {
  const check::FileReport& file = hand_in.report;
  if (own == assignment_.students.size()) {
    hand_in.zero_because = "no problem of the assignment is theirs";
    return;
  }
  hand_in.points = 0;
  if (file.status == check::FileReport::kUnreadable) return;
  if (file.status == check::FileReport::kDiffers) {
    hand_in.zero_because = "it differs at line " + std::to_string(file.line) +
                           " from what the programs show";
  } else if (!hand_in.others.empty()) {
    // One problem of another student brings the whole hand-in to 0. A file with two problems of
    // the student's own and one of a classmate's scores 0, not 2, though `own` still lists the
    // two.
    hand_in.zero_because = "it works " +
                           student_words(hand_in.others[0].second) +
                           (hand_in.others.size() > 1 ? " and more" : "");
  } else {
    hand_in.points = hand_in.own.size();
  }
}

std::string Marking::student_words(size_t row) const {
  const AssignedProblem& problem = assignment_.problems[row];
  const AssignedStudent& student = assignment_.students[problem.student];
  return shown(student.name) + " (" + shown(student.id) + ")'s problem " +
         std::to_string(problem.number);
}

// Students may have different numbers of problems: with 2, 3 and 2 set, the answer is 3. Without
// students it is 0.
int Marking::points_possible() const {
  size_t most = 0;
  for (const AssignedStudent& student : assignment_.students) {
    most = std::max(most, student.rows.size());
  }
  return static_cast<int>(most);
}

// Having no problems set is tested first, so such a student reads so even if they handed in a
// file.
std::string Marking::status_of(size_t student) const {
  if (!assigned_[student]) return "no problems set";
  if (!best_[student]) return "no hand-in";
  return check::status_words(best_[student]->report);
}

std::vector<Grade> Marking::grades() const {
  std::vector<Grade> grades;
  for (size_t s = 0; s < best_.size(); ++s) {
    Grade grade;
    grade.status = status_of(s);
    // Where there is no hand-in, or one without points, the grade's points are left as Grade
    // starts them, so that absence is not turned into a 0.
    if (best_[s] && best_[s]->points) {
      grade.points = static_cast<int>(*best_[s]->points);
    }
    grades.push_back(std::move(grade));
  }
  return grades;
}

// The short form must fit a table's last column and names only the first other student, as in
// "works Ann's, not theirs". The full form lists each problem and puts a "\n" between the two
// kinds of flag, where detail() splits it.
std::string Marking::flags_of(const MarkedHandIn& hand_in, bool in_full) const {
  std::string flags;
  if (!hand_in.others.empty()) {
    const AssignedProblem& row =
        assignment_.problems[hand_in.others.front().second];
    flags = "works " + shown(assignment_.students[row.student].name) + "'s";
    if (in_full) {
      flags = "works another student's problems: ";
      for (size_t i = 0; i < hand_in.others.size(); ++i) {
        flags += (i == 0 ? "" : "; ") + std::string("its problem ") +
                 std::to_string(hand_in.others[i].first) + " is " +
                 student_words(hand_in.others[i].second);
      }
    }
  }
  if (!hand_in.not_set.empty()) {
    if (!flags.empty()) flags += in_full ? "\n" : ", ";
    flags += in_full ? "works problems not set to anyone: its problem " +
                           check::numbers_of(hand_in.not_set)
                     : "not theirs";
  }
  return flags;
}

std::string Marking::summary() const {
  size_t with_hand_in = 0;
  for (const auto& each : best_) with_hand_in += each ? 1 : 0;
  std::string out = "Summary: " + std::to_string(best_.size()) + " students, " +
                    std::to_string(with_hand_in) +
                    " with a hand-in; points out of each one's problems set\n";
  // The columns take 20 + 1 + 10 + 1 + 19 + 1 + 6 = 58, and with the blank before them the flags
  // have 21 left of the 80. The same widths are used for the rows below and must change together.
  out += padded("Name", 20) + " " + padded("Identifier", 10) + " " +
         padded("Status", 19) + " " + padded("Points", 6) + " Flags\n";
  for (size_t s = 0; s < best_.size(); ++s) {
    const Student& student = roster_.students[s];
    std::string status = status_of(s);
    // Drops whatever follows the first word, which would otherwise be cut with dots in the 19
    // columns; detail() gives the status in full.
    if (status.starts_with("unreadable")) status = "unreadable";
    std::string points = "-";
    if (assigned_[s] && best_[s] && best_[s]->points) {
      points = std::to_string(*best_[s]->points) + "/" +
               std::to_string(assignment_.students[*assigned_[s]].rows.size());
    }
    std::string line = padded(shown(student.name), 20) + " " +
                       padded(shown(student.id), 10) + " " +
                       padded(status, 19) + " " + padded(points, 6);
    const std::string flags = best_[s] ? flags_of(*best_[s], false) : "";
    if (!flags.empty()) line += " " + flags;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += cut(line, kColumns) + "\n";
  }
  return out;
}

// Writes one student's part in wrapped lines. `with_file` puts the checker's text between the
// match and the marks; the HTML page asks for it without, because there the file's report is
// markup and has to stay outside the escaped <pre>.
std::string Marking::detail(size_t s, bool with_file) const {
  const Student& student = roster_.students[s];
  std::string head = shown(student.name) + " (" + shown(student.id) + "): ";
  const std::unique_ptr<MarkedHandIn>& best = best_[s];
  // One line is all there is for a student without problems or without a hand-in. Past this point
  // both assigned_[s] and the best hand-in can be used freely.
  if (!assigned_[s] || !best) return wrapped("", head + status_of(s));
  const size_t set = assignment_.students[*assigned_[s]].rows.size();
  head += shown(check::status_words(best->report)) + ", ";
  head += best->points ? std::to_string(*best->points) + " of " +
                             std::to_string(set) + " points"
                       : std::string("not marked");
  std::string out = wrapped("", head);
  out += wrapped("  ", "matched: " + best->why);
  if (with_file) out += best->shown;
  std::vector<size_t> not_worked;
  // Goes from the problems set to those not worked: with 1, 2 and 3 set and `own` holding 1 and 3,
  // only 2 is listed. The rows need not be in the order of their numbers, hence the sort below.
  for (const size_t row : assignment_.students[*assigned_[s]].rows) {
    const size_t number = assignment_.problems[row].number;
    if (!std::binary_search(best->own.begin(), best->own.end(), number)) {
      not_worked.push_back(number);
    }
  }
  std::vector<size_t> worked_sorted = best->own;
  std::sort(not_worked.begin(), not_worked.end());
  out += wrapped("  ",
                 "their problems worked: " + check::numbers_of(worked_sorted) +
                     "; not worked: " + check::numbers_of(not_worked));
  const std::string flags = flags_of(*best, true);
  for (size_t at = 0; at < flags.size();) {
    // Without a further "\n" the search gives npos, which min() turns into the text's length; `at`
    // then passes the end and the loop stops. Empty flags add no line.
    const size_t end = std::min(flags.find('\n', at), flags.size());
    out += wrapped("  ", flags.substr(at, end - at));
    at = end + 1;
  }
  if (!best->zero_because.empty()) {
    out += wrapped("  ", "scores 0: " + best->zero_because);
  }
  for (const std::string& file : worked_elsewhere_[*assigned_[s]]) {
    out += wrapped("  ", "their problems are worked in " + file + " too");
  }
  for (const std::string& other : also_[s]) {
    out += wrapped("  ", "also handed in, not marked: " + other);
  }
  return out;
}

// Starts with its own blank line and is empty when there is nothing to tell, so report() can join
// it to changed_text() without checking either. The files stand in the order they were added.
std::string Marking::others_text() const {
  if (no_student_.empty()) return {};
  std::string out = "\nFiles matched to no one student:\n";
  for (const MarkedHandIn& each : no_student_) {
    out += wrapped("", shown(each.report.file) + ": " +
                           shown(check::status_words(each.report)));
    out += wrapped("  ", each.why);
  }
  return out;
}

// The map is ordered by row, so the lines follow the assignment's order and not that of the
// hand-ins. Each shows the replay's results first and the row's own after them, for comparison.
std::string Marking::changed_text() const {
  if (changed_.empty()) return {};
  std::string out =
      "\nRows of the assignment changed by hand, taken as they stand, their "
      "results\nas the programs work them:\n";
  for (const auto& [row, changed] : changed_) {
    out +=
        wrapped("  ", "line " + std::to_string(assignment_.problems[row].line) +
                          ", " + student_words(row) + ": " +
                          values_text(changed.results) + " (the row: " +
                          values_text(assignment_.problems[row].results) + ")");
  }
  return out;
}

// Hands the output over in parts, one for each student, so the whole class's text is never put
// together in one string. Both forms use the same helpers, and `html_` must be the value the
// hand-ins were added under, since their shown text was made in that form.
void Marking::report(const std::function<void(const std::string&)>& out) const {
  if (!html_) {
    out(summary());
    for (size_t s = 0; s < best_.size(); ++s) out("\n" + detail(s, true));
    out(others_text() + changed_text());
    return;
  }
  std::string page = check::html_start();
  // A student's part starts a new sheet only where it does not fit on
  // what is left of the last, so that short parts share sheets.
  // In print, each problem's tables, picture and working side by side, in
  // a smaller type, and each student's part kept whole, starting a sheet
  // only where it does not fit on what is left of the last: a class of 30
  // with two problems each takes about 13 A4 sheets with the summary.
  page +=
      "<style>\n"
      ".summary table { width: 100%; } .summary td, .summary th { "
      "overflow-wrap: anywhere; }\n"
      ".student { border-top: 1px solid #999; margin-top: 1.5em; }\n"
      ".student pre { white-space: pre-wrap; overflow-wrap: anywhere; "
      "margin: 0.5em 0; }\n"
      // (The picture's border inside its width, so that a phone's screen
      // holds it whole.)
      "figure svg { box-sizing: border-box; }\n"
      "@media screen and (max-width: 40em) { body { margin: 1em 0.5em; } }\n"
      "@media print {\n"
      "body { font-size: 8.5pt; line-height: 1.25; }\n"
      "section + section { break-before: auto; }\n"
      ".summary { break-after: page; }\n"
      ".student { break-inside: avoid; margin-top: 0.8em; }\n"
      ".student h2 { font-size: 1em; margin: 0.3em 0 0; }\n"
      ".student h3 { margin: 0.4em 0 0.1em; }\n"
      ".student p.status { margin: 0; }\n"
      ".student th, .student td { padding: 0 5px; }\n"
      // The data's tables take what they need up to a set width, a long
      // label wrapping there, so the working beside them keeps its room.
      ".student .problem { display: grid; grid-template-columns: "
      "fit-content(3.6cm) 4.6cm 1fr; column-gap: 0.35cm; align-items: start; "
      "}\n"
      ".student .problem > h3 { grid-column: 1 / -1; }\n"
      ".student .problem > table { grid-column: 1; margin: 0 0 0.2em; }\n"
      ".student .problem > table:nth-of-type(1) { grid-row: 2; }\n"
      ".student .problem > table:nth-of-type(2) { grid-row: 3 / span 2; }\n"
      ".student figure { display: contents; }\n"
      ".student figure svg { grid-column: 2; grid-row: 2 / span 3; }\n"
      ".student figure > table { grid-column: 3; grid-row: 2; margin: 0; }\n"
      ".student figure > .working { grid-column: 3; grid-row: 3; margin: 0; "
      "}\n"
      ".student figure > ol { grid-column: 3; grid-row: 4; margin: 0; }\n"
      "}\n"
      "</style>\n";
  page +=
      "<section class=\"summary\"><h2>Summary</h2>\n<table>\n<tr><th "
      "scope=\"col\">Name</th><th scope=\"col\">Identifier</th><th "
      "scope=\"col\">Status</th><th scope=\"col\">Points</th><th "
      "scope=\"col\">Flags</th></tr>\n";
  // The same cells as summary() has, but uncut, as the browser wraps them; a missing mark is an
  // empty cell in place of "-".
  for (size_t s = 0; s < best_.size(); ++s) {
    std::string points;
    if (assigned_[s] && best_[s] && best_[s]->points) {
      points = std::to_string(*best_[s]->points) + "/" +
               std::to_string(assignment_.students[*assigned_[s]].rows.size());
    }
    page += "<tr><td>" + check::escaped(roster_.students[s].name) +
            "</td><td>" + check::escaped(roster_.students[s].id) + "</td><td>" +
            check::escaped(status_of(s)) + "</td><td>" + points + "</td><td>" +
            (best_[s] ? check::escaped(flags_of(*best_[s], false)) : "") +
            "</td></tr>\n";
  }
  out(page + "</table>\n</section>\n");
  for (size_t s = 0; s < best_.size(); ++s) {
    // The detail is plain text and gets escaped; the stored report is already HTML and goes in as
    // it is, since escaping it would show its tags.
    out("<div class=\"student\">\n<pre>" + escaped_lines(detail(s, false)) +
        "</pre>\n" + (best_[s] ? best_[s]->shown : "") + "</div>\n");
  }
  // The section is written only if there are unmatched files or changed rows, so that a page
  // without them does not end in an empty box.
  const std::string rest = others_text() + changed_text();
  if (!rest.empty()) {
    out("<div class=\"student\"><pre>" + escaped_lines(rest) +
        "</pre></div>\n");
  }
  out(check::html_end());
}

}  // namespace assign
