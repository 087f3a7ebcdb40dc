/*
 * Plays the operating system from memory: the system functions act out one shared script and note
 * their effects in one shared record. A test calls install(), runs code that reaches these
 * functions, then looks at record(). Reads and writes take steps off the front of their lists, so
 * the script is used up as the run goes on, while give_back() puts bytes back at the front of the
 * input. The end of the program is a thrown ProgramEnded, which has to pass through the code under
 * test to reach the test.
 */
#include "console/system_fake.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace console::fake {
namespace {

Script script;
Record the_record;

// The next outcome of a list, or `otherwise` once it is used up.
template <typename Step>
Step next(std::deque<Step>& steps, Step otherwise) {
  if (steps.empty()) return otherwise;
  Step step = std::move(steps.front());
  steps.pop_front();
  return step;
}

}  // namespace

Read data(std::string bytes) {
  // An empty step would make read_some() return 0, which its callers take for end of input.
  assert(!bytes.empty());
  return {Read::kData, std::move(bytes)};
}
Read interrupted() { return {Read::kInterrupted, {}}; }
Read not_ready() { return {Read::kNotReady, {}}; }
Read read_error(system::Error error) { return {Read::kError, {}, error}; }
Read end() { return {Read::kEnd, {}}; }

Write all() { return {Write::kAll}; }
Write short_write(size_t count) { return {Write::kShort, count}; }
Write nothing() { return {Write::kNothing}; }
Write write_interrupted() { return {Write::kInterrupted}; }
Write write_not_ready() { return {Write::kNotReady}; }
Write write_error(system::Error error) { return {Write::kError, 0, error}; }

void install(Script new_script) {
  script = std::move(new_script);
  // The record is reset in place, so a reference obtained from record() earlier now shows the new
  // run.
  the_record = Record{};
}

const Record& record() { return the_record; }

}  // namespace console::fake

namespace console::system {

using fake::Read;
using fake::Write;

std::string error_text(Error error) {
  switch (error) {
    case EPIPE:
      return fake::kBrokenPipe;
    case ENOSPC:
      return fake::kNoSpace;
    case EIO:
      return "Input/output error";
    case EBADF:
      return "Bad file descriptor";
    case EACCES:
      return "Permission denied";
    case ENOEXEC:
      return "Exec format error";
    default:
      return "error " + std::to_string(error);
  }
}

Start start() {
  Start start = fake::script.start;
  // The script's own flag overrides the one inside its Start, so that what start() reports agrees
  // with what give_back() does.
  start.input_can_seek = fake::script.input_can_seek;
  return start;
}

long read_some(int fd, char* buffer, size_t size, Error& error) {
  assert(size > 0);
  if (fd != kInput) {
    error = EBADF;
    return -1;
  }
  for (;;) {
    // Counted per step, not per call: an interrupted step followed by data adds two.
    ++fake::the_record.reads;
    // Once the list runs out, an end step is added and left there, so there is always a front to
    // refer to.
    Read& front = fake::script.input.empty()
                      ? fake::script.input.emplace_back(fake::end())
                      : fake::script.input.front();
    switch (front.kind) {
      case Read::kData: {
        // A read takes what fits; the rest is the next read's.
        const size_t count =
            front.data.size() < size ? front.data.size() : size;
        std::memcpy(buffer, front.data.data(), count);
        fake::the_record.delivered.append(front.data, 0, count);
        // The step stays at the front until its last byte is taken: five bytes read with a size of
        // 2 come as 2, 2 and 1.
        front.data.erase(0, count);
        if (front.data.empty()) fake::script.input.pop_front();
        return static_cast<long>(count);
      }
      case Read::kInterrupted:
      case Read::kNotReady:
        fake::script.input.pop_front();
        continue;
      case Read::kError:
        // Copied before the pop, which destroys the step that `front` refers to. The failure
        // happens once; the next read meets the step after it.
        error = front.error;
        fake::script.input.pop_front();
        return -1;
      case Read::kEnd:
        // End of input stays the end, as a closed pipe's does.
        return 0;
    }
  }
}

bool write_all(int fd, const char* data, size_t size, Error& error) {
  assert(fd == kOutput || fd == kErrorOutput);
  const bool output = fd == kOutput;
  std::deque<Write>& steps =
      output ? fake::script.output : fake::script.error_output;
  std::string& written =
      output ? fake::the_record.output : fake::the_record.error_output;
  // One entry per call, with the size asked for, even if the write then fails or is split into
  // several steps.
  if (output) fake::the_record.output_writes.push_back(size);
  while (size > 0) {
    const Write step = fake::next(steps, fake::all());
    switch (step.kind) {
      case Write::kAll:
      case Write::kShort: {
        // A short count is capped at what is left: of 10 bytes, a count of 4 writes 4 and leaves 6
        // for the next step, while a count of 20 writes all 10.
        const size_t count =
            step.kind == Write::kAll || step.count > size ? size : step.count;
        assert(count > 0);
        written.append(data, count);
        data += count;
        size -= count;
        break;
      }
      case Write::kNothing:
        // Bytes accepted by earlier steps of this call stay in the record.
        error = EIO;
        return false;
      case Write::kInterrupted:
      case Write::kNotReady:
        break;
      case Write::kError:
        error = step.error;
        return false;
    }
  }
  return true;
}

void show_picture(const char* svg, size_t size) {
  fake::the_record.pictures.emplace_back(svg, size);
  fake::the_record.events.push_back(
      "picture after " + std::to_string(fake::the_record.output.size()));
}

void tell(const Entry& entry, std::string_view value) {
  // The entry is kept by address, so it must outlive the use of the record; the value is copied.
  fake::the_record.told.push_back(
      {&entry, std::string(value), fake::the_record.output.size()});
}

void clear_console() {
  // Where in the output the console was cleared.
  fake::the_record.events.push_back(
      "clear after " + std::to_string(fake::the_record.output.size()));
}

bool give_back(size_t count) {
  if (count == 0 || !fake::script.input_can_seek) return false;
  fake::the_record.events.push_back("give back " + std::to_string(count));
  // As a file moved back: the same bytes are read again.
  std::string& delivered = fake::the_record.delivered;
  assert(count <= delivered.size());
  // Goes ahead of whatever is left of the input, including an end step. After "ab\ncd" was read
  // whole, giving back 2 leaves "ab\n" delivered and "cd" to be read next.
  fake::script.input.push_front(
      fake::data(delivered.substr(delivered.size() - count)));
  delivered.resize(delivered.size() - count);
  return true;
}

Failure run_in_place(const char* program) {
  fake::the_record.events.push_back(std::string("run ") + program);
  // The failure is not used up: every later attempt under this script fails the same way.
  if (fake::script.run_failure) return *fake::script.run_failure;
  throw fake::ProgramEnded{fake::script.started_status};
}

std::optional<Failure> run_beside(const char* program) {
  fake::the_record.events.push_back(std::string("run beside ") + program);
  if (fake::script.run_failure) return fake::script.run_failure;
  if (!fake::script.comes_back_after) {
    throw fake::ProgramEnded{fake::script.started_status};
  }
  // The program started takes its bytes from the same input, from where
  // this one's reads left it, then hands over back.
  std::string taken(*fake::script.comes_back_after, '\0');
  const size_t reads = fake::the_record.reads;
  size_t count = 0;
  while (count < taken.size()) {
    Error error = 0;
    const long n =
        read_some(kInput, taken.data() + count, taken.size() - count, error);
    // End of input or a scripted error stops the started program early, and it comes back with
    // what it has: asked for 6 bytes where 4 remain, it takes 4.
    if (n <= 0) break;
    count += static_cast<size_t>(n);
  }
  taken.resize(count);
  // Not this program's reads.
  fake::the_record.reads = reads;
  // read_some() appended exactly these `count` bytes last, so cutting the tail removes them.
  // Otherwise a later give_back() could return bytes that the other program consumed.
  fake::the_record.delivered.resize(fake::the_record.delivered.size() - count);
  fake::the_record.events.push_back("came back after reading " + taken);
  return std::nullopt;
}

void exit_process(int status) { throw fake::ProgramEnded{status}; }

}  // namespace console::system
