/*
 * Checks how LineReader cuts the bytes of a descriptor into lines and how trim_line strips one, on
 * real pipes, a directory and a pseudo-terminal. The table-driven reader cases go through
 * read_all, which feeds a pipe from a second thread and records status and text up to the end, so
 * that a whole run compares as one list. Tests that depend on when bytes arrive, or on what stays
 * unread, set up their own descriptor and call the reader step by step. The last test ties the
 * line limit to the wording of the documents.
 */
#include "console/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace console {
namespace {

using Lines = std::vector<std::pair<LineStatus, std::string>>;

// Feeds `input` through a pipe and collects lines until the reader reports
// the end or an error, twice, to show that the end stays the end.
Lines read_all(const std::string& input, bool read_ahead = true,
               bool at_start = false) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  // A pipe holds a limited amount, so a large input written from this thread would block before
  // the reader had taken a byte. Closing the write end afterwards is what lets the reader see end
  // of input.
  std::thread writer([&] {
    size_t done = 0;
    while (done < input.size()) {
      const ssize_t n =
          ::write(fds[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fds[1]);
  });
  LineReader reader(fds[0], read_ahead, at_start);
  Lines lines;
  std::string_view line;
  for (;;) {
    const LineStatus status = reader.read_line(line);
    // The text is copied because the view is valid only until the next call. A line over the limit
    // is recorded by its kept length, not its text.
    lines.emplace_back(status, status == LineStatus::kTooLong
                                   ? std::to_string(line.size())
                                   : std::string(line));
    if (status == LineStatus::kEnd || status == LineStatus::kError) break;
  }
  const LineStatus status = reader.read_line(line);
  lines.emplace_back(status, std::string(line));
  writer.join();
  ::close(fds[0]);
  return lines;
}

constexpr LineStatus kLine = LineStatus::kLine;
constexpr LineStatus kLong = LineStatus::kTooLong;
constexpr LineStatus kEnd = LineStatus::kEnd;

TEST(LineReader, SplitsInputIntoLines) {
  const std::string big(kMaxLineLength, 'x');
  // Every expected list closes with two kEnd entries, the second from the extra call in read_all.
  // At the default limit of 4096, `big` and a CR make 4097 bytes, which still fit because the last
  // one is the CR; `big`, "x" and a CR make 4098, so a byte is dropped and the line is too long.
  const struct {
    std::string input;
    Lines lines;
  } cases[] = {
      {"", {{kEnd, ""}, {kEnd, ""}}},
      {"\n", {{kLine, ""}, {kEnd, ""}, {kEnd, ""}}},
      {"400\n25\n", {{kLine, "400"}, {kLine, "25"}, {kEnd, ""}, {kEnd, ""}}},
      {"400", {{kLine, "400"}, {kEnd, ""}, {kEnd, ""}}},
      {"400\r\n", {{kLine, "400\r"}, {kEnd, ""}, {kEnd, ""}}},
      {"\n\n", {{kLine, ""}, {kLine, ""}, {kEnd, ""}, {kEnd, ""}}},
      {std::string("a\0b\n", 4),
       {{kLine, std::string("a\0b", 3)}, {kEnd, ""}, {kEnd, ""}}},
      {big + "\n", {{kLine, big}, {kEnd, ""}, {kEnd, ""}}},
      {big + "y\nK\n",
       {{kLong, std::to_string(kMaxLineLength)},
        {kLine, "K"},
        {kEnd, ""},
        {kEnd, ""}}},
      {big + big,
       {{kLong, std::to_string(kMaxLineLength)}, {kEnd, ""}, {kEnd, ""}}},
      // The limit counts the line, not its line end: LF and CR LF alike.
      {big + "\r\n", {{kLine, big + "\r"}, {kEnd, ""}, {kEnd, ""}}},
      {big + "\r", {{kLine, big + "\r"}, {kEnd, ""}, {kEnd, ""}}},
      {big + "x\r\n",
       {{kLong, std::to_string(kMaxLineLength)}, {kEnd, ""}, {kEnd, ""}}},
      {big + "\r\r\n",
       {{kLong, std::to_string(kMaxLineLength)}, {kEnd, ""}, {kEnd, ""}}},
  };
  // The same lines with reads of the buffer's size and of a byte each.
  for (const auto& c : cases) {
    // With a byte per read, a line that is not empty is never whole in the buffer, so this also
    // takes the cases through gather() and its joining of reads.
    for (const bool read_ahead : {true, false}) {
      EXPECT_EQ(read_all(c.input, read_ahead), c.lines)
          << '"' << c.input.substr(0, 20) << '"'
          << (read_ahead ? "" : ", a byte per read");
    }
  }
}

TEST(LineReader, ReadsAVeryLongLineInBoundedMemory) {
  // 64 MiB of one line, then a short one: the reader keeps only the limit.
  std::string input(64u << 20, '7');
  input += "\n25\n";
  const Lines lines = read_all(input);
  // The long line, "25" and the end reported twice; the assertion stops the test before a shorter
  // list is indexed.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::make_pair(kLong, std::to_string(kMaxLineLength)));
  EXPECT_EQ(lines[1], std::make_pair(kLine, std::string("25")));
}

TEST(LineReader, ReportsAReadErrorWithItsReason) {
  const struct {
    const char* what;
    int fd;
    int error;
  } cases[] = {
      {"a directory", ::open("/", O_RDONLY | O_DIRECTORY), EISDIR},
      {"a closed descriptor", 1000, EBADF},
  };
  // A directory opens without trouble and fails only when read, while descriptor 1000 is expected
  // not to be open at all. The second read_line must repeat the error from sticky_.
  for (const auto& c : cases) {
    LineReader reader(c.fd);
    std::string_view line;
    EXPECT_EQ(reader.read_line(line), LineStatus::kError) << c.what;
    EXPECT_EQ(reader.error(), c.error) << c.what;
    EXPECT_EQ(reader.read_line(line), LineStatus::kError) << c.what;
    if (c.fd != 1000) ::close(c.fd);
  }
}

TEST(LineReader, PartOfALineThenAReadErrorIsNoLine) {
  // A terminal whose other end closes after "40": two bytes, then EIO.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios raw{};
  ASSERT_EQ(::tcgetattr(slave, &raw), 0);
  ::cfmakeraw(&raw);
  // Raw mode turns off output processing, so the two bytes reach the master as written.
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
  ASSERT_EQ(::write(slave, "40", 2), 2);
  ::close(slave);

  // The first read puts "40" into line_ and the second fails, so next_line returns the error with
  // `line` still empty.
  LineReader reader(master);
  std::string_view line;
  EXPECT_EQ(reader.read_line(line), LineStatus::kError);
  EXPECT_EQ(reader.error(), EIO);
  EXPECT_EQ(reader.read_line(line), LineStatus::kError);
  ::close(master);
}

TEST(LineReader, WaitsForANonBlockingDescriptor) {
  // Nothing to read yet, on a descriptor someone left non-blocking: the
  // reader waits for the line instead of failing with EAGAIN.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  // The reader has to wait twice, before the first byte and again in the middle of the line, and
  // must join "40" and "0" into one answer.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(::write(fds[1], "40", 2), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(::write(fds[1], "0\n", 2), 2);
    ::close(fds[1]);
  });
  LineReader reader(fds[0]);
  std::string_view line;
  EXPECT_EQ(reader.read_line(line), LineStatus::kLine);
  EXPECT_EQ(line, "400");
  EXPECT_EQ(reader.read_line(line), LineStatus::kEnd);
  writer.join();
  ::close(fds[0]);
}

TEST(LineReader, CountsWhatItReadAhead) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // All 8 bytes are in the pipe before the first read, which takes them together: "1\n" uses 2 and
  // leaves 6, "22\n" uses 3 and leaves 3.
  ASSERT_EQ(::write(fds[1], "1\n22\n333", 8), 8);
  ::close(fds[1]);
  LineReader reader(fds[0]);
  std::string_view line;
  reader.read_line(line);
  EXPECT_EQ(reader.buffered(), 6u);
  reader.read_line(line);
  EXPECT_EQ(reader.buffered(), 3u);
  ::close(fds[0]);
}

TEST(LineReader, WithoutReadAheadLeavesTheRestToTheNextReader) {
  // Each line, of any length, is taken up to its end and no further: the
  // descriptor still holds the rest, for the program handed over to.
  const std::string too_long(kMaxLineLength + 5, '9');
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string input = "1\r\n" + too_long + "\n22\nrest\n";
  // Written before anything reads, so the whole input has to fit in the pipe: 4113 bytes at the
  // default limit.
  ASSERT_EQ(::write(fds[1], input.data(), input.size()),
            static_cast<ssize_t>(input.size()));
  ::close(fds[1]);
  LineReader reader(fds[0], false);
  std::string_view line;
  EXPECT_EQ(reader.read_line(line), kLine);
  EXPECT_EQ(line, "1\r");
  EXPECT_EQ(reader.read_line(line), kLong);
  EXPECT_EQ(reader.read_line(line), kLine);
  EXPECT_EQ(line, "22");
  EXPECT_EQ(reader.buffered(), 0u);
  char rest[16];
  // Room for 16 bytes is offered, so getting exactly 5 shows that the reader neither took a byte
  // of "rest\n" nor left one of "22\n" behind.
  EXPECT_EQ(::read(fds[0], rest, sizeof rest), 5);
  EXPECT_EQ(std::string(rest, 5), "rest\n");
  ::close(fds[0]);
}

TEST(LineReader, DropsAByteOrderMarkAtTheVeryStartOnly) {
  const std::string mark = "\xEF\xBB\xBF";
  // A mark followed by Enter is an empty line, but a mark alone is the end: after the mark is
  // removed both are empty, and line_ended_ tells them apart. The literals holding part of a mark
  // are split because a hex escape takes in every hex digit after it, the "1" included.
  const struct {
    const char* what;
    std::string input;
    bool at_start;
    Lines lines;
  } cases[] = {
      {"at the start",
       mark + "1\n2\n",
       true,
       {{kLine, "1"}, {kLine, "2"}, {kEnd, ""}, {kEnd, ""}}},
      {"where the input did not start",
       mark + "1\n",
       false,
       {{kLine, mark + "1"}, {kEnd, ""}, {kEnd, ""}}},
      {"on the second line",
       "1\n" + mark + "2\n",
       true,
       {{kLine, "1"}, {kLine, mark + "2"}, {kEnd, ""}, {kEnd, ""}}},
      {"twice: one is dropped",
       mark + mark + "1\n",
       true,
       {{kLine, mark + "1"}, {kEnd, ""}, {kEnd, ""}}},
      {"part of a mark is kept",
       "\xEF\xBB"
       "1\n",
       true,
       {{kLine,
         "\xEF\xBB"
         "1"},
        {kEnd, ""},
        {kEnd, ""}}},
      {"then Enter", mark + "\n", true, {{kLine, ""}, {kEnd, ""}, {kEnd, ""}}},
      {"alone: no line", mark, true, {{kEnd, ""}, {kEnd, ""}}},
      {"before a line without its end",
       mark + "1",
       true,
       {{kLine, "1"}, {kEnd, ""}, {kEnd, ""}}},
  };
  for (const auto& c : cases) {
    for (const bool read_ahead : {true, false}) {
      SCOPED_TRACE(std::string(c.what) +
                   (read_ahead ? ", read ahead" : ", byte by byte"));
      EXPECT_EQ(read_all(c.input, read_ahead, c.at_start), c.lines);
    }
  }
}

TEST(TrimLine, DropsCarriageReturnAndBlanksAtBothEnds) {
  // One CR is dropped first and blanks after it, so " 400 \r" loses both while "400\r\r" keeps a
  // CR. A CR in front is not a blank and stays.
  const struct {
    std::string line;
    std::string trimmed;
  } cases[] = {
      {"", ""},           {"400", "400"},
      {"  400  ", "400"}, {"\t400\t", "400"},
      {"400\r", "400"},   {" 400 \r", "400"},
      {"\r", ""},         {"   ", ""},
      {"4 00", "4 00"},   {"400\r\r", "400\r"},
      {"\r400", "\r400"}, {"yes ", "yes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim_line(c.line), c.trimmed) << '"' << c.line << '"';
  }
}

TEST(LineLimit, IsTheOneTheDocumentsState) {
  // The limit is one constant; the manual page and the README say it in
  // words, and must say the same.
  const std::string stated = std::to_string(kMaxLineLength) + " bytes";
  for (const char* document : {"qstar/qstar.1", "README.md"}) {
    std::ifstream file(std::string(TUTORS_SOURCE_DIR) + "/" + document);
    ASSERT_TRUE(file) << document;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(stated), std::string::npos) << document;
  }
}

}  // namespace
}  // namespace console
