// Each student's own problems, made from the key's: the key's answer lines
// with each number varied, and the test that the programs worked a variant
// as they worked the key.
#ifndef ASSIGN_PROBLEMS_H_
#define ASSIGN_PROBLEMS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/check.h"
#include "console/entry.h"

namespace assign {

// The numbers of one problem as one student gets them: for each number
// datum of the key problem (its answer lines' kNumber entries, in the order
// read), the text the student types.
using Numbers = std::vector<std::string>;

// The number data of `key` (its kNumber entries, in the order read) with
// the line of the answers file each was read from.
std::vector<std::pair<const console::Entry*, size_t>> number_data(
    const check::Problem& key);

// `key`'s number data varied for one student: each key value through
// vary(), the seed's datum its index in number_data(); a whole entry's
// value is rounded to a whole number. Nothing where a key value is not a
// number the tutors read. REQUIRES: 0 <= percent < 100.
std::optional<Numbers> varied_numbers(const check::Problem& key,
                                      std::string_view secret,
                                      std::string_view title,
                                      std::string_view student, int problem,
                                      int draw, double percent);

// The key's numbers as its answers file holds them.
Numbers key_numbers(const check::Problem& key);

// The key's lines (each without its "\n"; a "\r" before it is kept) with
// the lines of each problem's number data holding `numbers[p]` instead,
// each line ended by "\n" as the key's were (the last line as it was).
// REQUIRES: numbers.size() == key.size(), each numbers[p] the size of
// number_data(key[p]), every answer line within `lines`.
std::string answers_text(const std::vector<std::string>& lines,
                         bool ends_with_line_end,
                         const std::vector<check::Problem>& key,
                         const std::vector<Numbers>& numbers);

// Whether `worked`, the re-check of a variant of `key` with `numbers`, is
// the key's problem again: the same tutor and path (the same data read from
// the same lines, so that no answer was asked again), the number data as
// given and every other datum as the key's, and the same results and
// verdict shown (the entries, not their values).
bool worked_alike(const check::Problem& key, const check::Problem& worked,
                  const Numbers& numbers);

// The problems of the key that the tutors ask again in part or whole (a
// datum asked a second time within the problem, as after a value refused
// or "change your data"): for each key problem `p` (from 1) and its datum
// `d` (its answer_lines' d-th, read at line L), `before[p-1][d]` is the
// re-check of the key's first L - 1 lines, which must not yet hold that
// datum for problem p. Returns the first problem (from 1) with a datum
// read before its own line, or 0.
size_t problem_asked_again(
    const std::vector<check::Problem>& key,
    const std::vector<std::vector<const check::FileReport*>>& before);

}  // namespace assign

#endif  // ASSIGN_PROBLEMS_H_
