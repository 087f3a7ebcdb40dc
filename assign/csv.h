// Comma-separated tables as spreadsheets and gradebooks write and read them:
// a reader of RFC 4180 text and a writer of cells that a spreadsheet opens
// as the same text.
#ifndef ASSIGN_CSV_H_
#define ASSIGN_CSV_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace assign {

// The UTF-8 byte order mark, by which a spreadsheet knows a file's encoding.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One record: its cells, and the line of the text it starts on (1 for the
// first; a line end inside a quoted field counts as a line).
struct CsvRecord {
  size_t line = 0;
  std::vector<std::string> cells;
};

// What read_csv() gives: the records, or the reason there are none.
struct CsvReading {
  std::vector<CsvRecord> records;
  // Empty when the text was read; otherwise one line naming the line of
  // the text that is at fault, such as "line 4: a quoted field is never
  // closed".
  std::string error;
};

// Reads `text` as records of comma-separated cells. A byte order mark at
// the very start is dropped. A record ends at CR LF, at LF or at a lone CR,
// and at the end of the text (a last line end makes no empty record); a
// line with nothing on it is no record. A cell that starts with a quote is
// quoted: up to the next lone quote it holds every byte, commas and line
// ends included, with "" for one quote; bytes after its closing quote are
// kept as part of the cell, as spreadsheets do. A quote inside an unquoted
// cell is an ordinary byte. Bytes are taken as they are (no blanks are
// trimmed, no encoding checked). The only error is a quoted cell that is
// never closed; it names the line the cell starts on, and no records are
// returned.
CsvReading read_csv(std::string_view text);

// `cell` as a spreadsheet should show it: a cell that is not a number
// (numbers::scan_decimal's grammar, such as "-3" or "+1.5e3") and starts
// with '=', '+', '-', '@', a tab or a carriage return gets a leading ',
// so that it is never taken as a formula; then the cell is quoted, with
// each quote doubled, where it holds a comma, a quote, CR or LF.
std::string csv_cell(std::string_view cell);

// The inverse of csv_cell()'s guard, for reading back a file the suite
// wrote: a leading ' is dropped where csv_cell() would have added it; any
// other text comes back unchanged.
std::string unguarded_cell(std::string_view cell);

// `text` without the blanks and tabs around it, as a cell's value is
// compared.
std::string_view trimmed(std::string_view text);

// A whole CSV file, built row by row: the byte order mark first, then each
// row's cells through csv_cell(), separated by commas, each row ended by
// CR LF.
class CsvWriter {
 public:
  void row(const std::vector<std::string>& cells);
  // The file so far.
  const std::string& text() const { return text_; }

 private:
  std::string text_{kByteOrderMark};
};

}  // namespace assign

#endif  // ASSIGN_CSV_H_
