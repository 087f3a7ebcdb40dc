/*
 * Gives the checker its arguments as UTF-8 names, prepares its output streams, and reads one input
 * at a time. An open Input holds either a regular file in file_ or a pipe's descriptor in pipe_;
 * read() takes the first straight from the stream, and copies what it takes from the second into
 * copy_. again() rewinds whichever stream holds the bytes and hands it out, so reading has to be
 * finished first: both share one position. Opening, arguments and output have a Windows and a
 * POSIX form, while reading, rewinding and closing are mostly common.
 */
#include "check/platform.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
// (after windows.h, which it needs)
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace check {

#ifdef _WIN32
namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  // The first call has no buffer and only measures; the second fills a string of that size. The
  // length is passed, so no terminating null is counted: the two UTF-8 bytes of "é" give a size of
  // 1. A length of zero is an error to the system, hence the early return.
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      out.data(), size);
  return out;
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                       static_cast<int>(text.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      out.data(), size, nullptr, nullptr);
  return out;
}

// The names `pattern` matches, each after the pattern's folder as it was
// typed, sorted as Windows lists names (capitals or not, then as they
// stand); none where nothing matches.
std::vector<std::wstring> matches(const std::wstring& pattern) {
  // Only the last part may hold a wildcard: "C:\work\*.txt" has the folder "C:\work\" and is
  // searched, while "a*\b.txt" has the folder "a*\" and is not. The colon counts as a separator so
  // that "C:*.txt" keeps its drive.
  const size_t slash = pattern.find_last_of(L"\\/:");
  const std::wstring folder =
      slash == std::wstring::npos ? L"" : pattern.substr(0, slash + 1);
  if (pattern.find_first_of(L"*?", folder.size()) == std::wstring::npos) {
    return {};
  }
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  do {
    // The search gives bare names, so the folder is put back for the name to open from the current
    // directory.
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(folder + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end(),
            [](const std::wstring& a, const std::wstring& b) {
              const int order = CompareStringOrdinal(
                  a.data(), static_cast<int>(a.size()), b.data(),
                  static_cast<int>(b.size()), TRUE);
              // Names equal but for capitals are ordered by their characters, "A.txt" before
              // "a.txt", so the result does not depend on the order the search found them in.
              return order != CSTR_EQUAL ? order == CSTR_LESS_THAN : a < b;
            });
  return names;
}

UINT console_code_page = 0;

}  // namespace

std::vector<std::string> command_line(int, char**) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 1; arguments != nullptr && i < count; ++i) {
    const std::wstring argument = arguments[i];
    // An argument starting with '-' is passed on untouched, even where it holds a wildcard.
    const std::vector<std::wstring> names = argument.starts_with(L"-")
                                                ? std::vector<std::wstring>{}
                                                : matches(argument);
    if (names.empty()) out.push_back(utf8(argument));
    for (const std::wstring& name : names) out.push_back(utf8(name));
  }
  LocalFree(arguments);
  return out;
}

void prepare_output() {
  // The same bytes as elsewhere: the CSV's CR LF not made CR CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A console shows the report's UTF-8 as such while the program runs; its
  // own code page comes back at the end.
  DWORD mode;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
      GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode)) {
    // Kept outside the function because the exit handler, a plain function pointer, can capture
    // nothing.
    console_code_page = GetConsoleOutputCP();
    if (SetConsoleOutputCP(CP_UTF8)) {
      std::atexit([] { SetConsoleOutputCP(console_code_page); });
    }
  }
}

bool Input::open(const std::string& path) {
  close();
  reason_.clear();
  const std::wstring name = wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  // Asked before opening, since opening a folder would fail with a reason that does not say it is
  // one.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason_ = "a folder, not a file";
    return false;
  }
  std::FILE* file = _wfopen(name.c_str(), L"rb");
  if (file == nullptr) {
    // A wildcard that matched nothing, which no name can hold, names no
    // file (the system calls it an invalid argument).
    reason_ = std::strerror(
        name.find_first_of(L"*?") != std::wstring::npos ? ENOENT : errno);
    return false;
  }
  switch (
      GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) {
    case FILE_TYPE_DISK:
      file_ = file;
      return true;
    case FILE_TYPE_PIPE:
      // Closing the stream closes its descriptor too, so a duplicate is what keeps the pipe open.
      pipe_ = _dup(_fileno(file));
      std::fclose(file);
      if (pipe_ < 0) {
        reason_ = std::strerror(errno);
        return false;
      }
      return true;
    default:
      std::fclose(file);
      reason_ = "a device, not a file";
      return false;
  }
}

#else

std::vector<std::string> command_line(int argc, char** argv) {
  // With argc 3 this takes the two arguments after the name; with argc 0 the range is empty
  // instead of starting past its end.
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

void prepare_output() {}

bool Input::open(const std::string& path) {
  close();
  reason_.clear();
  // Not blocking: a FIFO's open would wait for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    reason_ = std::strerror(errno);
    return false;
  }
  struct stat status;
  // Asked of the open descriptor, not the path, so the answer is about the very file that will be
  // read.
  if (::fstat(fd, &status) != 0) {
    reason_ = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (S_ISREG(status.st_mode)) {
    // On success the stream owns the descriptor, and close() releases both through fclose; only on
    // failure is it closed here.
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
      reason_ = std::strerror(errno);
      ::close(fd);
      return false;
    }
    return true;
  }
  if (S_ISFIFO(status.st_mode)) {
    pipe_ = fd;
    return true;
  }
  reason_ = S_ISDIR(status.st_mode) ? "a folder, not a file"
            : ::isatty(fd)          ? "a terminal, not a file"
                                    : "a device, not a file";
  ::close(fd);
  return false;
}

#endif

size_t Input::read(char* buffer, size_t size) {
  if (file_ != nullptr) {
    const size_t count = std::fread(buffer, 1, size, file_);
    // A count of 0 is also the plain end of the file, which leaves the reason empty: that is how a
    // caller tells the two apart.
    if (count == 0 && std::ferror(file_)) reason_ = std::strerror(errno);
    return count;
  }
  if (pipe_ < 0) return 0;
#if defined(__wasi__)
  // (No pipe is given a name there.)
  reason_ = "a pipe, not a file";
  return 0;
#else
  if (copy_ == nullptr) {
    copy_ = std::tmpfile();
    if (copy_ == nullptr) {
      reason_ = std::string("no room for a copy of the pipe: ") +
                std::strerror(errno);
      return 0;
    }
  }
  for (;;) {
#ifdef _WIN32
    const int count = ::_read(
        pipe_, buffer, static_cast<unsigned>(std::min<size_t>(size, 1u << 30)));
#else
    const ssize_t count = ::read(pipe_, buffer, size);
#endif
    // A signal interrupted the call before any byte came: nothing is lost by asking again.
    if (count < 0 && errno == EINTR) continue;
#ifndef _WIN32
    if (count < 0 && errno == EAGAIN) {
      // Something writes to it and has not yet: wait for it, as for any
      // input the teacher gave.
      const int flags = ::fcntl(pipe_, F_GETFL);
      // With the flag cleared the next read blocks until bytes come or the last writer closes, so
      // this loop does not spin.
      if (flags >= 0 && ::fcntl(pipe_, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        continue;
      }
    }
    if (count == 0 && std::ftell(copy_) == 0) {
      // A FIFO with no writer, whose open did not wait for one.
      reason_ = "a FIFO that nothing writes to";
      return 0;
    }
#endif
    if (count < 0) {
      reason_ = std::strerror(errno);
      return 0;
    }
    const auto read = static_cast<size_t>(count);
    // At the pipe's end the count is 0: nothing is written, 0 equals 0, and the 0 returned below
    // tells the caller so.
    if (std::fwrite(buffer, 1, read, copy_) != read) {
      reason_ = std::string("no room for a copy of the pipe: ") +
                std::strerror(errno);
      return 0;
    }
    return read;
  }
#endif
}

std::FILE* Input::again() {
  std::FILE* file = file_ != nullptr ? file_ : copy_;
  // The flush must come before the seek, as the copy was last written to and is now to be read.
  // Seeking also clears the end-of-file mark a full read left.
  if (file == nullptr || std::fflush(file) != 0 ||
      std::fseek(file, 0, SEEK_SET) != 0) {
    if (reason_.empty()) reason_ = std::strerror(errno);
    return nullptr;
  }
  return file;
}

void Input::close() {
  if (file_ != nullptr) std::fclose(file_);
  if (copy_ != nullptr) std::fclose(copy_);
  // Reset so that a second close(), from open() or the destructor, finds nothing to release. The
  // reason is left for the caller to read.
  file_ = copy_ = nullptr;
#ifdef _WIN32
  if (pipe_ >= 0) ::_close(pipe_);
#else
  if (pipe_ >= 0) ::close(pipe_);
#endif
  pipe_ = -1;
}

}  // namespace check
