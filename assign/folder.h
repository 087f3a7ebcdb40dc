// The few things tutors-assign does with files and folders, by UTF-8 paths,
// on every system the suite is built for: POSIX calls (which WASI has too,
// where the C++ library has no std::filesystem), and std::filesystem on
// Windows for its wide names.
#ifndef ASSIGN_FOLDER_H_
#define ASSIGN_FOLDER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace assign::folder {

enum class Kind { kMissing, kFile, kFolder, kUnknown };

// What is at `path`, following links; kUnknown where it cannot be told
// (no permission to look).
Kind kind_of(const std::string& path);

// `folder` and `name` joined by '/', which every system here takes.
std::string joined(const std::string& folder, std::string_view name);

// The names in `folder`, but "." and "..", in no set order; nothing where
// it cannot be read.
std::optional<std::vector<std::string>> names_in(const std::string& folder);

// Whether the two paths name one existing file.
bool same_file(const std::string& a, const std::string& b);

// Makes the folder `path` (its parent must exist); false if it cannot.
bool make_folder(const std::string& path);

// Removes the file, or the empty folder, at `path`; quietly does nothing
// where there is none.
void remove(const std::string& path);

// The whole file at `path`, or nothing with `reason` set to why ("it is a
// folder", or the system's words).
std::optional<std::string> read_file(const std::string& path,
                                     std::string& reason);

// Writes `text` to `path`, replacing what was there. With `private_file`
// the file is made readable and writable by its owner alone before any
// byte goes in (where the system has such modes). False where any of it
// failed.
bool write_file(const std::string& path, std::string_view text,
                bool private_file = false);

}  // namespace assign::folder

#endif  // ASSIGN_FOLDER_H_
