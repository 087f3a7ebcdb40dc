// Which student a hand-in is, by its file name: the names that Moodle's
// and Canvas's "download all submissions" give, and names students choose.
#ifndef ASSIGN_HAND_IN_NAME_H_
#define ASSIGN_HAND_IN_NAME_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assign/roster.h"

namespace assign {

// The students a file name points to, and why.
struct HandInMatch {
  // Indices into the roster's students, in roster order: none, the one
  // student, or several (the name is ambiguous).
  std::vector<size_t> students;
  // One line: for one student what in the name is theirs ("the file name
  // holds the identifier "20260101""); for none or several, why it cannot
  // be told ("the file name fits 2 students: ..."). Roster text in it is
  // shown by in_quotes().
  std::string why;
};

// `text` as a name is compared: cut into words at every ASCII character
// that is not a letter or digit (blanks, '_', '-', '.', ...) and at
// Latin-1's blanks and signs (U+0080 to U+00BF, '×', '÷'), letters in
// lower case, the common accented Latin letters (Latin-1 and Latin
// Extended-A, composed or as a letter and combining marks) as their base
// letters ("Ñúñez" is "nunez", "ß" "ss", "Œ" "oe"). Other non-ASCII letters
// are kept as their bytes. Takes any bytes.
std::vector<std::string> folded_words(std::string_view text);

// Matches hand-ins' names against one roster, which must outlive it.
class HandInMatcher {
 public:
  explicit HandInMatcher(const Roster& roster);

  // The students `path` names. `path` is the file's name, or its path below
  // the folder handed in ("Full Name_1234_assignsubmission_file/x.txt");
  // every part counts. A student is named by their identifier, SIS login
  // or email (case ignored) standing in the name with no letter or digit
  // joined to it on either side, so that 12 is not in "1234"; by Canvas's
  // number for them in Canvas's form (lastfirst[_LATE]_NUMBER_SUBMISSION_);
  // or by all the words of their name, in any order, standing together
  // (as folded_words() reads both). Moodle's own participant number and
  // Canvas's submission number name nobody. Where some students are named
  // by an identifier, others named by no more than the same name are not
  // counted (namesakes).
  HandInMatch match(std::string_view path) const;

 private:
  enum class By { kIdentifier, kLogin, kEmail, kCanvasNumber };
  struct Key {
    size_t student;
    By by;
  };
  // What in a name points to each student, by roster index.
  struct Found {
    struct Why {
      std::vector<By> by;
      bool name = false;
    };
    std::map<size_t, Why> students;
    void add(size_t student, By by);
  };
  // Finds Canvas's number in its form, and returns the name in lower case
  // with the gradebooks' own numbers blanked out, for find_keys().
  std::string find_gradebook_numbers(std::string_view path, Found& found) const;
  void find_keys(std::string_view searched, Found& found) const;
  void find_names(std::string_view path, Found& found) const;
  // The one student a gradebook's own part of the name points to, where
  // it points to one: Canvas's number for them, or the full name ahead of
  // Moodle's participant number.
  std::optional<size_t> submitter(std::string_view path,
                                  const Found& found) const;
  // The students found, less the namesakes of one found by an identifier.
  std::vector<size_t> counted(const Found& found) const;
  // What points to student `s`: "the identifier "1234" and the name ...",
  // or without the values, "the identifier and the name".
  std::string reasons(const Found& found, size_t s, bool with_values) const;

  const Roster& roster_;
  std::unordered_multimap<std::string, Key> keys_;
  std::unordered_multimap<std::string, size_t> canvas_numbers_;
  std::unordered_multimap<std::string, size_t> names_;
  std::vector<std::string> name_keys_;  // each student's words, sorted
  size_t longest_key_ = 0;
  size_t most_words_ = 0;
};

}  // namespace assign

#endif  // ASSIGN_HAND_IN_NAME_H_
