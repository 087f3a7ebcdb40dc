/*
 * Turns a key's problems into one student's variant and tests whether the variant was worked as
 * the key was. The order of number_data() ties the steps together: the d-th text of a Numbers
 * belongs to the d-th pair of that list in varied_numbers(), answers_text() and worked_alike()
 * alike. Numbers go from varied_numbers() into answers_text(), and worked_alike() then compares
 * the re-check with them. problem_asked_again() looks at the key itself, through re-checks of its
 * beginnings.
 */
#include "assign/problems.h"

#include <cassert>
#include <cmath>

#include "assign/variant.h"
#include "numbers/number.h"

namespace assign {

using console::Entry;

std::vector<std::pair<const Entry*, size_t>> number_data(
    const check::Problem& key) {
  std::vector<std::pair<const Entry*, size_t>> data;
  for (const auto& read : key.answer_lines) {
    if (read.first->kind == Entry::kNumber) data.push_back(read);
  }
  return data;
}

namespace {

// The text of `entry`'s value in `values`, or null.
const std::string* value_of(
    const std::vector<std::pair<const Entry*, std::string>>& values,
    const Entry* entry) {
  // Entries are told apart by address, not by content. The pointer returned leads into `values`
  // and is good only as long as that vector is unchanged.
  for (const auto& [which, text] : values) {
    if (which == entry) return &text;
  }
  return nullptr;
}

}  // namespace

Numbers key_numbers(const check::Problem& key) {
  Numbers numbers;
  for (const auto& [entry, line] : number_data(key)) {
    const std::string* text = value_of(key.data, entry);
    assert(text != nullptr);
    numbers.push_back(*text);
  }
  return numbers;
}

std::optional<Numbers> varied_numbers(const check::Problem& key,
                                      std::string_view secret,
                                      std::string_view title,
                                      std::string_view student, int problem,
                                      int draw, double percent) {
  const auto data = number_data(key);
  const Numbers from = key_numbers(key);
  Numbers numbers;
  for (size_t d = 0; d < data.size(); ++d) {
    // The datum's index is part of the seed, so two data with the same text in one problem have
    // seeds of their own.
    const VariantSeed seed{secret, title, student, problem, static_cast<int>(d),
                           draw};
    std::optional<std::string> varied = vary(from[d], percent, seed);
    if (!varied) return std::nullopt;
    // A varied "4.3" becomes "4" here; llround() takes halves away from zero, so "4.5" would
    // become "5".
    if (data[d].first->whole) {
      const std::optional<numbers::Real> value = numbers::parse_number(*varied);
      if (!value) return std::nullopt;
      varied = std::to_string(std::llround(*value));
    }
    numbers.push_back(std::move(*varied));
  }
  return numbers;
}

std::string answers_text(const std::vector<std::string>& lines,
                         bool ends_with_line_end,
                         const std::vector<check::Problem>& key,
                         const std::vector<Numbers>& numbers) {
  assert(numbers.size() == key.size());
  std::vector<const std::string*> shown(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) shown[i] = &lines[i];
  std::vector<std::string> varied;
  // `shown` points at elements of `varied`, so `varied` must not reallocate while it grows. Room
  // for one text per line is enough as long as each datum has a line of its own.
  varied.reserve(lines.size());
  for (size_t p = 0; p < key.size(); ++p) {
    const auto data = number_data(key[p]);
    assert(data.size() == numbers[p].size());
    for (size_t d = 0; d < data.size(); ++d) {
      const size_t line = data[d].second;
      assert(line >= 1 && line <= lines.size());
      std::string text = numbers[p][d];
      if (lines[line - 1].ends_with('\r')) text += '\r';
      varied.push_back(std::move(text));
      shown[line - 1] = &varied.back();
    }
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += *shown[i];
    if (i + 1 < lines.size() || ends_with_line_end) text += '\n';
  }
  return text;
}

bool worked_alike(const check::Problem& key, const check::Problem& worked,
                  const Numbers& numbers) {
  if (worked.tutor != key.tutor || worked.answer_lines != key.answer_lines ||
      worked.data.size() != key.data.size() ||
      worked.results.size() != key.results.size()) {
    return false;
  }
  const auto data = number_data(key);
  for (size_t i = 0; i < key.data.size(); ++i) {
    const auto& [entry, text] = key.data[i];
    if (worked.data[i].first != entry) return false;
    std::string_view expected = text;
    for (size_t d = 0; d < data.size(); ++d) {
      // A datum that is not a number, such as K/C, finds no pair here and must still equal the
      // key's text.
      if (data[d].first == entry) expected = numbers[d];
    }
    if (worked.data[i].second != expected) return false;
  }
  for (size_t i = 0; i < key.results.size(); ++i) {
    if (worked.results[i].first != key.results[i].first) return false;
  }
  return true;
}

size_t problem_asked_again(
    const std::vector<check::Problem>& key,
    const std::vector<std::vector<const check::FileReport*>>& before) {
  assert(before.size() == key.size());
  for (size_t p = 0; p < key.size(); ++p) {
    assert(before[p].size() == key[p].answer_lines.size());
    for (size_t d = 0; d < key[p].answer_lines.size(); ++d) {
      const check::FileReport& prefix = *before[p][d];
      // The beginning stops before problem p was started, so none of its data can have been read
      // early.
      if (prefix.problems.size() <= p) continue;
      const Entry* entry = key[p].answer_lines[d].first;
      if (value_of(prefix.problems[p].data, entry) != nullptr) return p + 1;
    }
  }
  return 0;
}

}  // namespace assign
