/*
 * Implements the folder functions twice, with std::filesystem and streams on Windows and with
 * POSIX calls elsewhere; the preprocessor picks one set, and joined() serves both. A change to one
 * branch usually needs its twin changed, since callers see a single interface. Failures come back
 * as return values, except in remove(), which reports nothing. In both branches read_file() relies
 * on kind_of() to tell a folder from a file.
 */
#include "assign/folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <filesystem>
#include <fstream>
#include <system_error>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace assign::folder {

// An empty folder means the current one, so the name stays relative instead of becoming "/name". A
// folder that ends in '/' gets no second one.
std::string joined(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

#if defined(_WIN32)

namespace fs = std::filesystem;

namespace {
// A path built from plain chars would be read in the system's code page on Windows; char8_t marks
// the bytes as UTF-8.
fs::path path_of(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}
}  // namespace

Kind kind_of(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path_of(path), error);
  // Tested before `error`, which may also be set for a missing path and would turn it into
  // kUnknown.
  if (status.type() == fs::file_type::not_found) return Kind::kMissing;
  if (error) return Kind::kUnknown;
  return fs::is_directory(status) ? Kind::kFolder : Kind::kFile;
}

std::optional<std::vector<std::string>> names_in(const std::string& folder) {
  std::error_code error;
  std::vector<std::string> names;
  // `error` is looked at before each step, and again after the loop, so a listing that breaks off
  // midway gives nothing rather than part of the names.
  for (fs::directory_iterator it(path_of(folder), error), end;
       !error && it != end; it.increment(error)) {
    const std::u8string name = it->path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  if (error) return std::nullopt;
  return names;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(path_of(a), path_of(b), error) && !error;
}

bool make_folder(const std::string& path) {
  std::error_code error;
  // create_directory() also returns false, without an error, where the folder already exists, so
  // true means that this call made it.
  return fs::create_directory(path_of(path), error) && !error;
}

void remove(const std::string& path) {
  std::error_code ignored;
  fs::remove(path_of(path), ignored);
}

std::optional<std::string> read_file(const std::string& path,
                                     std::string& reason) {
  if (kind_of(path) == Kind::kFolder) {
    reason = "it is a folder";
    return std::nullopt;
  }
  std::ifstream in(path_of(path), std::ios::binary);
  if (!in) {
    reason = kind_of(path) == Kind::kMissing ? "No such file or directory"
                                             : "it cannot be opened";
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  if (in.bad()) {
    reason = "it cannot be read";
    return std::nullopt;
  }
  return text;
}

bool write_file(const std::string& path, std::string_view text, bool) {
  std::ofstream out(path_of(path), std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes what is still buffered, so the check has to come after it. A failed open also
  // leaves the stream failed, and the one test covers both.
  out.close();
  return !out.fail();
}

#else

Kind kind_of(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    // ENOTDIR is the case of "a/b" where "a" is a plain file: nothing can be there, so it counts
    // as missing.
    return errno == ENOENT || errno == ENOTDIR ? Kind::kMissing
                                               : Kind::kUnknown;
  }
  return S_ISDIR(status.st_mode) ? Kind::kFolder : Kind::kFile;
}

std::optional<std::vector<std::string>> names_in(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The view points into the directory entry, which the next readdir() may overwrite, so the
    // name is copied into the list here.
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// An inode number is unique within one device only, so both numbers must match. Two hard links to
// one file, or a link and its target, count as the same.
bool same_file(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// An existing folder makes this false as well. The process's umask takes its bits off the 0777.
bool make_folder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0;
}

void remove(const std::string& path) {
  // unlink() refuses a folder, and rmdir() then takes it if it is empty; a folder with something
  // in it stays.
  if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
}

std::optional<std::string> read_file(const std::string& path,
                                     std::string& reason) {
  // On some systems fopen() opens a folder for reading and the fault shows only at the first read,
  // so this is asked first.
  if (kind_of(path) == Kind::kFolder) {
    reason = "it is a folder";
    return std::nullopt;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  // fread() gives 0 both at the end and on an error; ferror() tells them apart, and must be asked
  // before the file is closed.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    reason = "it cannot be read";
    return std::nullopt;
  }
  return text;
}

bool write_file(const std::string& path, std::string_view text,
                bool private_file) {
  // A private file is made with no access for others, and one that was
  // there loses any before it is written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                        private_file ? 0600 : 0666);
  if (fd < 0) return false;
#if !defined(__wasi__)
  // The mode given to open() counts only for a file it creates, so one that already existed needs
  // this call.
  if (private_file && ::fchmod(fd, 0600) != 0) {
    ::close(fd);
    return false;
  }
#endif
  bool written = true;
  // write() may take fewer bytes than asked: of 10 bytes it may take 4, and the next turn then
  // offers the 6 from `at` on. An interrupted call is repeated from the same place; a result of 0
  // counts as failure, so the loop cannot spin. An empty text skips the loop.
  for (size_t at = 0; at < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + at, text.size() - at);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      written = false;
      break;
    }
    at += static_cast<size_t>(wrote);
  }
  // close() stands first so that the descriptor is released even when a write failed.
  return ::close(fd) == 0 && written;
}

#endif

}  // namespace assign::folder
