// The part of std::filesystem that tutors-assign uses, for WASI, whose C++
// library has none: paths as UTF-8 text with "/" between names, and the
// calls over the C library's (stat, mkdir, remove, opendir). Each call
// that takes an error_code sets it from errno where it fails, and clears
// it where it does not, as std::filesystem's do. Not for other platforms,
// where std::filesystem is there.
#ifndef ASSIGN_WASI_FILESYSTEM_H_
#define ASSIGN_WASI_FILESYSTEM_H_

#if defined(__wasi__)

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace wasi_fs {

class path {
 public:
  path() = default;
  path(std::string text) : text_(std::move(text)) {}  // NOLINT: as std's
  path(const char* text) : text_(text) {}             // NOLINT: as std's
  explicit path(const std::u8string& text) : text_(text.begin(), text.end()) {}

  // (For the streams' constructors, which take the name as text here.)
  operator const std::string&() const { return text_; }  // NOLINT
  const char* c_str() const { return text_.c_str(); }
  std::u8string generic_u8string() const {
    return std::u8string(text_.begin(), text_.end());
  }
  path filename() const { return path(text_.substr(text_.rfind('/') + 1)); }
  path parent_path() const {
    const size_t slash = text_.rfind('/');
    if (slash == std::string::npos) return path();
    const size_t end = text_.find_last_not_of('/', slash);
    return end == std::string::npos ? path("/")
                                    : path(text_.substr(0, end + 1));
  }
  bool empty() const { return text_.empty(); }

  friend path operator/(const path& a, const path& b) {
    if (a.text_.empty()) return b;
    return path(a.text_ + (a.text_.back() == '/' ? "" : "/") + b.text_);
  }
  friend bool operator==(const path& a, const path& b) {
    return a.text_ == b.text_;
  }
  friend bool operator<(const path& a, const path& b) {
    return a.text_ < b.text_;
  }

 private:
  std::string text_;
};

enum class file_type { not_found, regular, directory, other };

class file_status {
 public:
  explicit file_status(file_type type = file_type::not_found) : type_(type) {}
  file_type type() const { return type_; }

 private:
  file_type type_;
};

inline void set(std::error_code& error, bool failed) {
  error = failed ? std::error_code(errno, std::generic_category())
                 : std::error_code();
}

// What is at `p`: nothing (with no error where it is simply missing), a
// folder, a file, or something else.
inline file_status status(const path& p, std::error_code& error) {
  struct stat info {};
  if (::stat(p.c_str(), &info) != 0) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    set(error, !missing);
    return file_status(file_type::not_found);
  }
  error.clear();
  return file_status(S_ISDIR(info.st_mode)   ? file_type::directory
                     : S_ISREG(info.st_mode) ? file_type::regular
                                             : file_type::other);
}
inline bool exists(file_status s) { return s.type() != file_type::not_found; }
inline bool is_directory(file_status s) {
  return s.type() == file_type::directory;
}
inline bool exists(const path& p, std::error_code& error) {
  return exists(status(p, error));
}
inline bool is_directory(const path& p, std::error_code& error) {
  return is_directory(status(p, error));
}

// Whether `a` and `b` are one file (both there, of one device and inode).
inline bool equivalent(const path& a, const path& b, std::error_code& error) {
  struct stat first {
  }, second{};
  const bool failed =
      ::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0;
  set(error, failed);
  return !failed && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// A file, or an empty folder, removed; false where nothing was there.
inline bool remove(const path& p, std::error_code& error) {
  if (std::remove(p.c_str()) == 0) {
    error.clear();
    return true;
  }
  set(error, errno != ENOENT);
  return false;
}

// Makes the folder `p`: true where it was made, false (with no error)
// where a folder was there already.
inline bool create_directory(const path& p, std::error_code& error) {
  if (::mkdir(p.c_str(), 0777) == 0) {
    error.clear();
    return true;
  }
  const int made_not = errno;
  std::error_code ignored;
  if (made_not == EEXIST && is_directory(p, ignored)) {
    error.clear();
  } else {
    error = std::error_code(made_not, std::generic_category());
  }
  return false;
}
inline bool create_directories(const path& p, std::error_code& error) {
  if (is_directory(p, error) || error) return false;
  const path parent = p.parent_path();
  if (!parent.empty() && parent.generic_u8string() != u8"/") {
    create_directories(parent, error);
    if (error) return false;
  }
  return create_directory(p, error);
}

// WASI has no modes: a file is its owner's alone where the system keeps it.
enum class perms : unsigned { owner_read = 0400, owner_write = 0200 };
inline perms operator|(perms a, perms b) {
  return static_cast<perms>(static_cast<unsigned>(a) |
                            static_cast<unsigned>(b));
}
enum class perm_options { replace };
inline void permissions(const path&, perms, perm_options,
                        std::error_code& error) {
  error = std::make_error_code(std::errc::function_not_supported);
}

class directory_entry {
 public:
  directory_entry() = default;
  explicit directory_entry(wasi_fs::path p) : path_(std::move(p)) {}
  const wasi_fs::path& path() const { return path_; }

 private:
  wasi_fs::path path_;
};

// The entries of a folder, "." and ".." left out; a default one is the end.
class directory_iterator {
 public:
  directory_iterator() = default;
  directory_iterator(const path& folder, std::error_code& error)
      : folder_(folder), dir_(::opendir(folder.c_str()), &::closedir) {
    set(error, dir_ == nullptr);
    if (dir_ != nullptr) increment(error);
  }
  directory_iterator& increment(std::error_code& error) {
    errno = 0;
    for (;;) {
      const dirent* entry = ::readdir(dir_.get());
      if (entry == nullptr) {
        set(error, errno != 0);
        dir_.reset();
        return *this;
      }
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      entry_ = directory_entry(folder_ / name);
      error.clear();
      return *this;
    }
  }
  const directory_entry* operator->() const { return &entry_; }
  const directory_entry& operator*() const { return entry_; }
  friend bool operator!=(const directory_iterator& a,
                         const directory_iterator& b) {
    return (a.dir_ == nullptr) != (b.dir_ == nullptr);
  }

 private:
  path folder_;
  std::shared_ptr<DIR> dir_;
  directory_entry entry_;
};

}  // namespace wasi_fs

#endif  // defined(__wasi__)

#endif  // ASSIGN_WASI_FILESYSTEM_H_
