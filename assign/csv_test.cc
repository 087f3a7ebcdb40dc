/*
 * Checks the CSV code from both ends: tables of text go through read_csv() and cells through
 * csv_cell(), and a whole file is built with CsvWriter. Two helpers split a reading into its cells
 * and its starting lines, so that one comparison covers all records and a failure shows which half
 * is wrong. The writing tests also read their output back, which ties the writer's quoting to the
 * reader's rules. The cases share no state.
 */
#include "assign/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace assign {
namespace {

using Cells = std::vector<std::string>;

// Looks at the records alone, so a caller has to check `error` itself: a failed reading gives the
// same empty list as an empty text.
std::vector<Cells> cells_of(const CsvReading& reading) {
  std::vector<Cells> rows;
  for (const CsvRecord& record : reading.records) rows.push_back(record.cells);
  return rows;
}

// Runs parallel to cells_of(): entry i is where row i of that list starts.
std::vector<size_t> lines_of(const CsvReading& reading) {
  std::vector<size_t> lines;
  for (const CsvRecord& record : reading.records) lines.push_back(record.line);
  return lines;
}

// `rows` and `lines` hold one entry per expected record, in the same order; both are empty where
// the text holds no record.
struct ReadCase {
  const char* what;
  std::string text;
  std::vector<Cells> rows;
  std::vector<size_t> lines;
};

TEST(ReadCsv, RecordsAndTheLinesTheyStartOn) {
  const ReadCase cases[] = {
      {"LF line ends", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"CR LF line ends", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"a lone CR ends a line", "a\rb", {{"a"}, {"b"}}, {1, 2}},
      {"no last line end", "a,b\nc", {{"a", "b"}, {"c"}}, {1, 2}},
      {"the byte order mark is dropped",
       "\xEF\xBB\xBFid,name\r\n",
       {{"id", "name"}},
       {1}},
      {"a byte order mark later is a cell's bytes",
       "a\n\xEF\xBB\xBF"
       "b\n",
       {{"a"},
        {"\xEF\xBB\xBF"
         "b"}},
       {1, 2}},
      {"empty cells", ",a,,\n", {{"", "a", "", ""}}, {1}},
      {"empty lines are no records but are counted",
       "a\n\r\n\nb\n",
       {{"a"}, {"b"}},
       {1, 4}},
      {"a quoted comma",
       "\"Okafor, Amara\",7001\n",
       {{"Okafor, Amara", "7001"}},
       {1}},
      {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}, {1}},
      {"an empty quoted cell", "\"\",a\n", {{"", "a"}}, {1}},
      {"a quoted cell over lines keeps its line ends",
       "h\n\"one\r\ntwo\nthree\",x\nnext\n",
       {{"h"}, {"one\r\ntwo\nthree", "x"}, {"next"}},
       {1, 2, 5}},
      {"bytes after a closing quote stay in the cell",
       "\"ab\"cd,e\n",
       {{"abcd", "e"}},
       {1}},
      {"a quote inside an unquoted cell is a byte",
       "O\"Connor,5\" disk\n",
       {{"O\"Connor", "5\" disk"}},
       {1}},
      {"blanks are kept",
       "  Points Possible , x\n",
       {{"  Points Possible ", " x"}},
       {1}},
      {"UTF-8 names",
       "Zoë Ñúñ"
       "ez\n",
       {{"Zoë Ñúñ"
         "ez"}},
       {1}},
      {"nothing at all", "", {}, {}},
      {"only a byte order mark", "\xEF\xBB\xBF", {}, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CsvReading reading = read_csv(c.text);
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(cells_of(reading), c.rows);
    EXPECT_EQ(lines_of(reading), c.lines);
  }
}

TEST(ReadCsv, AnUnclosedQuoteNamesTheLineItOpensOn) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"\"a", "line 1: a quoted field is never closed"},
      {"id,name\ns1,\"Amara\ns2,Jonas\n",
       "line 2: a quoted field is never closed"},
      {"a\n\"x\"\"\n", "line 2: a quoted field is never closed"},
      {"a\r\n\"one\r\ntwo\",\"three\r\n",
       "line 3: a quoted field is never closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CsvReading reading = read_csv(c.text);
    EXPECT_EQ(reading.error, c.error);
    // Good records before the fault are dropped too, such as the "id,name" row of the second case.
    EXPECT_TRUE(reading.records.empty());
  }
}

// The guard comes first and the quoting second, each with its own condition. A leading tab needs
// the guard alone, a leading CR needs both. "-3" is a number and stays bare, while "-3,5" and
// "-1e" are not numbers and are guarded. " =1" starts with a blank, so it is left as it is.
TEST(CsvCell, QuotedAndGuardedAsASpreadsheetNeeds) {
  const struct {
    std::string cell;
    std::string written;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"Zoë Ñúñ"
       "ez",
       "Zoë Ñúñ"
       "ez"},
      {",", "\",\""},
      {"Okafor, Amara", "\"Okafor, Amara\""},
      {"5\" disk", "\"5\"\" disk\""},
      {"two\nlines", "\"two\nlines\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"=HYPERLINK(\"http://x.example/\",\"click\")",
       "\"'=HYPERLINK(\"\"http://x.example/\"\",\"\"click\"\")\""},
      {"=HYPERLINK(\"x\").txt", "\"'=HYPERLINK(\"\"x\"\").txt\""},
      {"=1+1", "'=1+1"},
      {"+x", "'+x"},
      {"-x", "'-x"},
      {"-", "'-"},
      {"@sum(A1:A9)", "'@sum(A1:A9)"},
      {"\tcmd", "'\tcmd"},
      {"\rcmd", "\"'\rcmd\""},
      {"-3", "-3"},
      {"+1.5e3", "+1.5e3"},
      {"-0.25", "-0.25"},
      {"-3,5", "\"'-3,5\""},
      {"-1e", "'-1e"},
      {"3-2", "3-2"},
      {" =1", " =1"},
      {"O'Connor", "O'Connor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(csv_cell(c.cell), c.written);
    // What a spreadsheet reads back is the guarded text, and the suite's
    // own reader gets the cell again.
    const CsvReading reading = read_csv(c.written + "\r\n");
    ASSERT_EQ(reading.error, "");
    // An empty cell is written as nothing, so the text here is a bare CR LF, which reads as no
    // record; there is no cell to compare.
    if (!c.cell.empty()) {
      ASSERT_EQ(reading.records.size(), 1u);
      ASSERT_EQ(reading.records[0].cells.size(), 1u);
      EXPECT_EQ(unguarded_cell(reading.records[0].cells[0]), c.cell);
    }
  }
}

// In each of these the text after the first apostrophe would not have been guarded: "x" is
// harmless, "-3" is a number, and "'=x" starts with an apostrophe.
TEST(CsvCell, UnguardingLeavesOtherApostrophesAlone) {
  for (const char* cell : {"'", "'x", "''=x", "'-3", "O'Connor"}) {
    EXPECT_EQ(unguarded_cell(cell), cell);
  }
  EXPECT_EQ(unguarded_cell("'=x"), "=x");
}

TEST(CsvWriter, AFileStartsWithTheByteOrderMarkAndEndsRowsWithCrLf) {
  CsvWriter writer;
  EXPECT_EQ(writer.text(), "\xEF\xBB\xBF");
  writer.row({"id", "name", "points"});
  writer.row({"s01",
              "Zoë Ñúñ"
              "ez",
              "-3"});
  writer.row({"=cmd", "a,b", ""});
  // A row of one empty cell has to be written as "" in quotes, since a bare CR LF would be read as
  // no record and the row would be lost. The empty last cell of the row before needs no quotes,
  // because its commas already make a record.
  writer.row({""});
  EXPECT_EQ(writer.text(),
            "\xEF\xBB\xBF"
            "id,name,points\r\n"
            "s01,Zoë Ñúñ"
            "ez,-3\r\n"
            "'=cmd,\"a,b\",\r\n"
            "\"\"\r\n");
  const CsvReading reading = read_csv(writer.text());
  ASSERT_EQ(reading.error, "");
  // The guard on "'=cmd" is still there: read_csv() does not remove it, and a caller that wants
  // the cell itself passes it to unguarded_cell().
  EXPECT_EQ(cells_of(reading), (std::vector<Cells>{{"id", "name", "points"},
                                                   {"s01",
                                                    "Zoë Ñúñ"
                                                    "ez",
                                                    "-3"},
                                                   {"'=cmd", "a,b", ""},
                                                   {""}}));
}

}  // namespace
}  // namespace assign
