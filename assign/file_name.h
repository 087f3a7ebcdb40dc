// Each student's own file in a folder the teacher hands out: a name made
// from the roster's identifier that every system takes as a plain file.
#ifndef ASSIGN_FILE_NAME_H_
#define ASSIGN_FILE_NAME_H_

#include <string>
#include <string_view>
#include <vector>

namespace assign {

// The file names (without extension) for the identifiers `ids`, in their
// order. An identifier that is safe as it stands is its own name: ASCII
// letters, digits and ". _ - @ +", not led by '.', not ending in '.', with
// no "..", not
// one of Windows's reserved device names (CON, NUL, COM1, ... with any
// extension, case ignored), at most 64 bytes. Any other is made safe (each
// other byte '_', a leading or trailing '.' and the second of two '_', cut
// to 64 bytes) and gets
// "-" and eight hex digits of its SHA-256, so that no two identifiers share
// a name; so do identifiers whose names differ in case alone, for the
// systems that ignore case. A name depends only on its own identifier and
// those equal to it but for case, so a student added to the roster leaves
// the others' names as they were. REQUIRES: `ids` distinct.
std::vector<std::string> file_names(const std::vector<std::string>& ids);

}  // namespace assign

#endif  // ASSIGN_FILE_NAME_H_
