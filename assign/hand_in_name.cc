/*
 * Works out which students of a roster a path points to. The constructor indexes each student's
 * identifier, login, email, Canvas number and name; match() then gathers evidence per student in a
 * Found, first from Canvas's form and the keys, then from the names. counted() turns the evidence
 * into candidates, submitter() decides between several where it can, and reasons() words the
 * result. The indexes are filled in the constructor alone; matching writes only to the Found
 * passed along. Names go through folded_words() on both sides, while keys are only put in ASCII
 * lower case.
 */
#include "assign/hand_in_name.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "assign/in_quotes.h"

namespace assign {

namespace {

// U+00C0 to U+00FF and U+0100 to U+017F as base letters; ' ' is no letter
// (× and ÷), and an upper-case letter stands for two: A "ae", T "th",
// S "ss", J "ij", O "oe".
constexpr std::string_view kLatin1 =
    "aaaaaaAceeeeiiiidnooooo ouuuuyTS"
    "aaaaaaAceeeeiiiidnooooo ouuuuyTy";
constexpr std::string_view kExtendedA =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiJJjjkkkllllllllll"
    "nnnnnnnnnooooooOOrrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
// folded_words() indexes these tables by code point less 0xc0 and less 0x100, so a missing letter
// would shift those after it and let the last index run past the end.
static_assert(kLatin1.size() == 0x40);
static_assert(kExtendedA.size() == 0x80);

// An empty result stands both for ' ' and for a plain letter, so folded_words() has to test for '
// ' before it looks at the size.
std::string_view base_letters(char letter) {
  switch (letter) {
    case 'A':
      return "ae";
    case 'T':
      return "th";
    case 'S':
      return "ss";
    case 'J':
      return "ij";
    case 'O':
      return "oe";
    case ' ':
      return "";
    default:
      return {};  // the letter itself
  }
}

bool is_ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Changes ASCII letters alone and so keeps the length: an offset into the lowered text fits the
// original too, which submitter() relies on.
std::string lowered(std::string_view text) {
  std::string low(text);
  for (char& c : low) c = lower(c);
  return low;
}

// A letter or digit for the edges of an identifier: non-ASCII bytes count
// as letters.
bool joins(char c) {
  return is_ascii_alnum(c) || static_cast<unsigned char>(c) >= 0x80;
}

// Empty text is no number, so the empty field in "a__b" does not pass.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

// The length of the UTF-8 sequence at `at`, 1 where it is not well formed.
size_t sequence_length(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead >= 0xf0   ? 4
                        : lead >= 0xe0 ? 3
                        : lead >= 0xc0 ? 2
                                       : 1;
  // A sequence cut off by the end of the text counts as one byte, which keeps the reads below
  // within the text.
  if (at + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 1;
  }
  return length;
}

struct Segment {
  size_t at;
  std::string_view text;
};

// Parts may be empty, and there is at least one. `offset` is where `text` starts in a larger text,
// so that `at` counts from there: "ab/c" cut at '/' from offset 0 gives "ab" at 0 and "c" at 3.
std::vector<Segment> split(std::string_view text, size_t offset,
                           std::string_view at_any_of) {
  std::vector<Segment> parts;
  size_t from = 0;
  for (;;) {
    const size_t end = text.find_first_of(at_any_of, from);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    parts.push_back({offset + from, text.substr(from, stop - from)});
    if (end == std::string_view::npos) return parts;
    from = end + 1;
  }
}

// Every order of `words` run together; as written and reversed only,
// for a name of many words.
std::vector<std::string> orders(std::vector<std::string> words) {
  std::vector<std::string> joined;
  const auto join = [&] {
    std::string all;
    for (const std::string& w : words) all += w;
    joined.push_back(all);
  };
  // Six words already give up to 720 orders, and each further word multiplies that.
  if (words.size() > 6) {
    join();
    std::reverse(words.begin(), words.end());
    join();
    return joined;
  }
  // next_permutation() stops after the last order in sorting sequence, so starting from an
  // unsorted list would miss the earlier ones.
  std::sort(words.begin(), words.end());
  do join();
  while (std::next_permutation(words.begin(), words.end()));
  return joined;
}

}  // namespace

std::vector<std::string> folded_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  const auto end_word = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    // A moved-from string has no specified value, so it is emptied before the next word.
    word.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      if (is_ascii_alnum(c)) {
        word += lower(c);
      } else {
        end_word();
      }
      ++i;
      continue;
    }
    const size_t length = sequence_length(text, i);
    if (length == 2) {
      // Five bits of the lead byte and six of the next: "ñ" is C3 B1, so 3 << 6 | 0x31 is 0xf1,
      // and kLatin1[0x31] is 'n'.
      const unsigned point = (static_cast<unsigned char>(text[i]) & 0x1fu)
                                 << 6 |
                             (static_cast<unsigned char>(text[i + 1]) & 0x3fu);
      i += 2;
      // The word goes on: 'i' followed by U+0301 stays a plain "i" in the middle of its word.
      if (point >= 0x300 && point <= 0x36f) continue;  // a combining mark
      if (point < 0xc0) {
        end_word();  // no letter: a blank, a sign
        continue;
      }
      if (point <= 0x17f) {
        const char base =
            point < 0x100 ? kLatin1[point - 0xc0] : kExtendedA[point - 0x100];
        const std::string_view two = base_letters(base);
        if (base == ' ') {
          end_word();
        } else if (two.empty()) {
          word += base;
        } else {
          word += two;
        }
        continue;
      }
      word.append(text.substr(i - 2, 2));
      continue;
    }
    // Three- and four-byte letters are kept whole; a malformed byte, of length 1, is kept as part
    // of the word too.
    word.append(text.substr(i, length));
    i += length;
  }
  end_word();
  return words;
}

HandInMatcher::HandInMatcher(const Roster& roster) : roster_(roster) {
  for (size_t s = 0; s < roster.students.size(); ++s) {
    const Student& student = roster.students[s];
    // The keys this student already has. Where the login equals the identifier, only the first,
    // kIdentifier, is stored, so reasons() does not give one text two names. Different students
    // may still share a key.
    std::vector<std::string> added;
    const auto add = [&](const std::string& value, By by) {
      const std::string key = lowered(value);
      if (key.empty() ||
          std::find(added.begin(), added.end(), key) != added.end()) {
        return;
      }
      added.push_back(key);
      keys_.emplace(key, Key{s, by});
      longest_key_ = std::max(longest_key_, key.size());
    };
    add(student.id, By::kIdentifier);
    add(student.login, By::kLogin);
    add(student.email, By::kEmail);
    if (!student.canvas_id.empty()) {
      canvas_numbers_.emplace(student.canvas_id, s);
    }
    std::vector<std::string> words = folded_words(student.name);
    most_words_ = std::max(most_words_, words.size());
    // orders() gives one empty string for a name without words, which must not become an index
    // entry.
    for (const std::string& order : orders(words)) {
      if (!order.empty()) names_.emplace(order, s);
    }
    std::sort(words.begin(), words.end());
    // Sorting makes the key the same for any order of the words, and the blank after each keeps
    // "ann lee" apart from "annl ee". One key is pushed per student, so the position is the roster
    // index.
    std::string key;
    for (const std::string& w : words) key += w + ' ';
    name_keys_.push_back(key);
  }
}

void HandInMatcher::Found::add(size_t student, By by) {
  std::vector<By>& list = students[student].by;
  // A key standing twice in the path is one reason, not two; the list keeps the order in which
  // reasons were found.
  if (std::find(list.begin(), list.end(), by) == list.end()) list.push_back(by);
}

std::string HandInMatcher::find_gradebook_numbers(std::string_view path,
                                                  Found& found) const {
  // The gradebooks' own numbers are blanked out of the text searched for
  // identifiers, since a school's identifier may be any number.
  const std::string low = lowered(path);
  std::string searched = low;
  const auto blank_out = [&](const Segment& s) {
    // Replacing byte for byte keeps later offsets right, and '_' joins nothing, so the
    // neighbouring fields keep their edges. The segments view `low`, which this leaves untouched.
    searched.replace(s.at, s.text.size(), s.text.size(), '_');
  };
  for (const Segment& part : split(low, 0, "/\\")) {
    const std::vector<Segment> fields = split(part.text, part.at, "_");
    bool moodle = false;
    for (size_t k = 1; k < fields.size(); ++k) {
      if (fields[k].text == "assignsubmission" &&
          all_digits(fields[k - 1].text)) {
        blank_out(fields[k - 1]);
        moodle = true;
      }
    }
    // The test of number + 2 comes first, since it guards the indexing after it and asks for a
    // field behind both numbers. "hw_1234_x.txt" has three fields, so 1 + 2 >= 3 and 1234 stays
    // searchable as an identifier.
    const size_t number = fields.size() > 1 && fields[1].text == "late" ? 2 : 1;
    if (moodle || number + 2 >= fields.size() || fields[0].text.empty() ||
        fields[0].text.find(' ') != std::string_view::npos ||
        !all_digits(fields[number].text) ||
        !all_digits(fields[number + 1].text)) {
      continue;
    }
    blank_out(fields[number + 1]);
    const auto [first, last] =
        canvas_numbers_.equal_range(std::string(fields[number].text));
    for (auto it = first; it != last; ++it) {
      found.add(it->second, By::kCanvasNumber);
    }
  }
  return searched;
}

void HandInMatcher::find_keys(std::string_view searched, Found& found) const {
  const size_t n = searched.size();
  for (size_t from = 0; from < n; ++from) {
    // A key may start or end only where two joined characters do not meet: in "hw_12_x.txt" the
    // range 3 to 5 gives "12", but in "hw12.txt" 'w' and '1' join, so no key starts at 2.
    if (from > 0 && joins(searched[from - 1]) && joins(searched[from]))
      continue;
    for (size_t to = from + 1; to <= n && to - from <= longest_key_; ++to) {
      if (to < n && joins(searched[to - 1]) && joins(searched[to])) continue;
      const auto [first, last] =
          keys_.equal_range(std::string(searched.substr(from, to - from)));
      for (auto it = first; it != last; ++it) {
        found.add(it->second.student, it->second.by);
      }
    }
  }
}

void HandInMatcher::find_names(std::string_view path, Found& found) const {
  const std::vector<std::string> words = folded_words(path);
  for (size_t from = 0; from < words.size(); ++from) {
    // Words are run together without blanks, as in names_, so "okaforamara" matches as one word
    // and "okafor amara" as two. Whole words only: "joannleeds" does not hold "annlee".
    std::string run;
    for (size_t to = from; to < words.size() && to - from < most_words_; ++to) {
      run += words[to];
      const auto [first, last] = names_.equal_range(run);
      for (auto it = first; it != last; ++it) {
        found.students[it->second].name = true;
      }
    }
  }
}

std::vector<size_t> HandInMatcher::counted(const Found& found) const {
  std::vector<size_t> named;
  for (const auto& [student, why] : found.students) {
    bool namesake = false;
    // Only a student found by name alone can be dropped, and only for another with a stronger
    // reason and the same words in the name. Namesakes all found by name stay, which leaves the
    // match ambiguous.
    if (why.by.empty()) {
      for (const auto& [other, other_why] : found.students) {
        namesake = namesake || (!other_why.by.empty() &&
                                name_keys_[other] == name_keys_[student]);
      }
    }
    if (!namesake) named.push_back(student);
  }
  return named;
}

std::string HandInMatcher::reasons(const Found& found, size_t s,
                                   bool with_values) const {
  const Student& student = roster_.students[s];
  // at() throws for a student without evidence, so `s` must be one of those in `found`.
  const Found::Why& why = found.students.at(s);
  const auto part = [&](const char* what, const std::string& value) {
    return what + (with_values ? " " + in_quotes(value) : "");
  };
  std::vector<std::string> parts;
  for (const By by : why.by) {
    switch (by) {
      case By::kIdentifier:
        parts.push_back(part("the identifier", student.id));
        break;
      case By::kLogin:
        parts.push_back(part("the SIS login", student.login));
        break;
      case By::kEmail:
        parts.push_back(part("the email", student.email));
        break;
      case By::kCanvasNumber:
        parts.push_back(part("Canvas's number", student.canvas_id));
        break;
    }
  }
  if (why.name) parts.push_back(part("the name", student.name));
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    text += (i == 0 ? "" : " and ") + parts[i];
  }
  return text;
}

std::optional<size_t> HandInMatcher::submitter(std::string_view path,
                                               const Found& found) const {
  std::optional<size_t> owner;
  size_t by_number = 0;
  for (const auto& [student, why] : found.students) {
    for (const By by : why.by) {
      if (by == By::kCanvasNumber) {
        owner = student;
        ++by_number;
      }
    }
  }
  // Found::add() lists kCanvasNumber once per student, so this counts students. Two of them decide
  // nothing, and Moodle's form is tried.
  if (by_number == 1) return owner;
  // Moodle's: "Full Name_PARTICIPANT_assignsubmission_file_...".
  constexpr std::string_view kMoodle = "_assignsubmission";
  const std::string low = lowered(path);
  for (size_t at = low.find(kMoodle); at != std::string::npos;
       at = low.find(kMoodle, at + 1)) {
    size_t start = at;
    while (start > 0 && low[start - 1] >= '0' && low[start - 1] <= '9') {
      --start;
    }
    // There must be digits, with a '_' ahead of them: in "Jonas Müller_512_assignsubmission"
    // `start` stops at the 5.
    if (start == at || start == 0 || low[start - 1] != '_') continue;
    size_t part = low.rfind('/', start - 1);
    const size_t back = low.rfind('\\', start - 1);
    if (part == std::string::npos ||
        (back != std::string::npos && back > part)) {
      part = back;
    }
    part = part == std::string::npos ? 0 : part + 1;
    Found named;
    // The name runs from the last slash of either kind to the '_' before the number. Both ends
    // separate words, so whoever is found here is in match()'s `found` as well, as reasons()
    // needs.
    find_names(path.substr(part, start - 1 - part), named);
    const std::vector<size_t> students = counted(named);
    if (students.size() == 1) return students.front();
  }
  return std::nullopt;
}

HandInMatch HandInMatcher::match(std::string_view path) const {
  Found found;
  // The inner call runs first, so Canvas's number heads the reasons.
  find_keys(find_gradebook_numbers(path, found), found);
  find_names(path, found);
  HandInMatch result;
  result.students = counted(found);
  // A gradebook's download names whoever handed the file in ahead of the
  // student's own file name: where that part names one student, a
  // classmate's name in the rest (the name of a copied file) does not
  // make the file theirs.
  if (result.students.size() > 1) {
    if (const std::optional<size_t> owner = submitter(path, found)) {
      result.students = {*owner};
    }
  }
  const std::vector<size_t>& named = result.students;
  if (named.empty()) {
    result.why =
        "the file name holds no student's identifier, login, email or name";
  } else if (named.size() == 1) {
    result.why = "the file name holds " + reasons(found, named[0], true);
  } else {
    result.why =
        "the file name fits " + std::to_string(named.size()) + " students:";
    for (size_t i = 0; i < named.size(); ++i) {
      const Student& student = roster_.students[named[i]];
      result.why += std::string(i == 0 ? " " : "; ") + in_quotes(student.name) +
                    " (" + in_quotes(student.id) + ") by " +
                    reasons(found, named[i], false);
    }
  }
  return result;
}

}  // namespace assign
