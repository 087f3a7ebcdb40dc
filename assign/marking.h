// Marking a class against its assignment (tutors-check --assignment): each
// hand-in the checker replayed is matched to a student, by its file name
// or its "Name:" line, and its problems to the students' own; each student
// is marked on their best hand-in.
#ifndef ASSIGN_MARKING_H_
#define ASSIGN_MARKING_H_

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assign/assignment.h"
#include "assign/grades.h"
#include "assign/hand_in_name.h"
#include "assign/roster.h"
#include "check/check.h"

namespace assign {

// Each roster student's place in the assignment (nothing for a student
// who has no problems in it), or one line on why the two cannot go
// together: a student of the assignment who is not on the roster, whose
// marks would be lost.
struct RosterJoin {
  std::vector<std::optional<size_t>> assigned;  // by roster index
  std::string error;
};
RosterJoin join(const Assignment& assignment, const Roster& roster);

// Whether the two values are the same as the checker's key matching takes
// them: as numbers where both are numbers, else as text with case ignored.
bool same_value(std::string_view a, std::string_view b);

// The students' problems, found by a problem's data in about constant time
// whatever the size of the class, with the same answer as check::matches().
class ProblemIndex {
 public:
  explicit ProblemIndex(const Assignment& assignment);
  // The rows (indices into the assignment's problems) whose problem
  // `problem` works, in the file's order.
  std::vector<size_t> find(const check::Problem& problem) const;

 private:
  // Read only by the assertion that the index agrees with matches().
  [[maybe_unused]] const Assignment& assignment_;
  // For each tutor, the lists of data names its rows give.
  std::map<std::string_view, std::vector<std::vector<std::string_view>>>
      shapes_;
  std::unordered_multimap<std::string, size_t> rows_;
};

// What a hand-in comes to.
struct MarkedHandIn {
  check::FileReport report;
  std::optional<size_t> student;  // roster index
  std::string why;                // how it was matched, or why not
  std::vector<size_t> own;        // the student's problem numbers worked
  // For each problem of the file (by its place, from 1): the rows of
  // other students it works, and the problems that work no student's.
  std::vector<std::pair<size_t, size_t>> others;  // problem, row
  std::vector<size_t> not_set;
  std::optional<size_t> points;  // nothing where it cannot be marked
  std::string zero_because;      // where it scores 0 though it works some
  // The file's report as the checker shows it (text or HTML), made once it
  // is marked; the report's problems are then let go, so that a class's
  // marking keeps little of each hand-in.
  std::string shown;
};

class Marking {
 public:
  // `assignment` and `roster` must outlive it; `assigned` as join() gives.
  // Where `html`, the report is made as HTML , else as text.
  Marking(const Assignment& assignment, const Roster& roster,
          std::vector<std::optional<size_t>> assigned, bool html);

  // One hand-in, as the checker reports it; in the order the files go.
  void add(check::FileReport&& report);

  // The report, given to `out` piece by piece: a summary, one line per
  // student in roster order, then each student's detail, the files that
  // are no student's, and the rows changed by hand. As text, lines of at
  // most 80 columns, each ended by "\n"; as HTML, one whole page.
  void report(const std::function<void(const std::string&)>& out) const;
  // One grade per roster student, in its order.
  std::vector<Grade> grades() const;
  // The most problems set to any student.
  int points_possible() const;
  // Whether every file was matched to one student and is genuine.
  bool all_genuine() const { return all_genuine_; }

 private:
  struct Changed {
    size_t row;
    Values results;  // as the programs worked them
  };
  // Matches the hand-in's problems to the rows, and scores it.
  void mark(MarkedHandIn& hand_in);
  // Notes `row` as changed by hand where the replay of its data, `problem`,
  // shows other results.
  void note_changed(size_t row, const check::Problem& problem);
  // The points of a hand-in of the assignment's student `own` (past the
  // students' end for none), or why it scores 0.
  void score(MarkedHandIn& hand_in, size_t own) const;
  std::string status_of(size_t student) const;
  std::string flags_of(const MarkedHandIn& hand_in, bool in_full) const;
  std::string summary() const;
  std::string detail(size_t student, bool with_file) const;
  std::string others_text() const;
  std::string changed_text() const;
  std::string student_words(size_t row) const;

  const Assignment& assignment_;
  const Roster& roster_;
  std::vector<std::optional<size_t>> assigned_;
  std::unordered_map<std::string, size_t> roster_of_id_;
  HandInMatcher matcher_;
  ProblemIndex index_;
  std::vector<std::unique_ptr<MarkedHandIn>> best_;  // by roster index
  std::vector<std::vector<std::string>> also_;       // the others, each a line
  // By the assignment's student: the other files that work their problems.
  std::vector<std::vector<std::string>> worked_elsewhere_;
  std::vector<MarkedHandIn> no_student_;  // matched to none or two
  std::map<size_t, Changed> changed_;     // by row
  bool html_ = false;
  bool all_genuine_ = true;
};

}  // namespace assign

#endif  // ASSIGN_MARKING_H_
