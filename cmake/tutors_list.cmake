# The one reader of tutors.list, for the build (include()d by the top
# CMakeLists.txt) and for the scripts (run by cmake/programs as
# `cmake -DTUTORS_PRINT=WHAT -P cmake/tutors_list.cmake`).
#
# A line is empty, a comment from "#", or a tutor: its name (a lower-case
# letter, then lower-case letters, digits and "_"), blanks or tabs, then its
# title on the menu, with no quote or backslash. Anything else, and a name
# given twice, stops with the line and what is wrong with it.
#
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)  # the project's, for its policies
endif()

# tutors_read_list(FILE) sets TUTORS_LIST, the names in the list's order,
# and TUTORS_TITLE_<name>, each one's title with the blanks at its ends
# dropped.
function(tutors_read_list file)
  file(STRINGS "${file}" lines)
  set(names "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*(#.*)?$")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z][a-z0-9_]*)[ \t]+([^ \t].*)$")
      message(FATAL_ERROR
        "tutors.list:${number}: not a name and a title: ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    string(STRIP "${CMAKE_MATCH_2}" title)
    if(title MATCHES "[\"\\]")
      message(FATAL_ERROR
        "tutors.list:${number}: ${name}: no quote or backslash in a title")
    endif()
    if(name IN_LIST names OR name STREQUAL "tutors")
      message(FATAL_ERROR
        "tutors.list:${number}: ${name}: a name that is already a program")
    endif()
    list(APPEND names ${name})
    set(TUTORS_TITLE_${name} "${title}" PARENT_SCOPE)
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "tutors.list: no tutor")
  endif()
  set(TUTORS_LIST ${names} PARENT_SCOPE)
endfunction()

# As a script: the names, one a line ("tutors"), or each name, a tab and
# its title ("titles"), on standard error, where message() writes (the
# caller moves them to standard output).
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tutors_read_list("${CMAKE_CURRENT_LIST_DIR}/../tutors.list")
  foreach(name IN LISTS TUTORS_LIST)
    if(TUTORS_PRINT STREQUAL "titles")
      message("${name}\t${TUTORS_TITLE_${name}}")
    else()
      message("${name}")
    endif()
  endforeach()
endif()
