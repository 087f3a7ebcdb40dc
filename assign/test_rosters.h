// Small class lists for the tests, shaped as the gradebooks' exports are.
#ifndef ASSIGN_TEST_ROSTERS_H_
#define ASSIGN_TEST_ROSTERS_H_

namespace assign {

// Shaped as Moodle's grades export as plain text gives it.
inline constexpr char kMoodle[] =
    "First name,Last name,ID number,Institution,Department,Email address,"
    "Assignment: Homework 1 (Real),Course total (Real),"
    "Last downloaded from this course\r\n"
    "Amara,Okafor,20260101,,Business,a.okafor@school.example,8.00,8.00,"
    "1767225600\r\n"
    "Jonas,Müller,20260102,,Business,j.mueller@school.example,-,0.00,"
    "1767225600\r\n"
    "Lucía,Fernández Ruiz,20260103,,Business,"
    "l.fernandez@school.example,9.50,9.50,1767225600\r\n"
    "Seán,O'Connor,20260104,,Business,s.oconnor@school.example,7.00,7.00,"
    "1767225600\r\n";

// Shaped as Canvas's grades export gives it: a byte order mark, and the
// "Points Possible" row led by blanks.
inline constexpr char kCanvas[] =
    "\xEF\xBB\xBFStudent,ID,SIS User ID,SIS Login ID,Section,"
    "Homework 1 (48213),Current Points,Final Points\r\n"
    "    Points Possible,,,,,10,(read only),(read only)\r\n"
    "\"Okafor, Amara\",7001,20260101,aokafor,OM 101 Section A,8,8,8\r\n"
    "\"Müller, Jonas\",7002,20260102,jmueller,OM 101 Section A,,0,0\r\n"
    "\"Fernández Ruiz, Lucía\",7003,20260103,lfernandez,"
    "OM 101 Section B,9.5,9.5,9.5\r\n"
    "\"O'Connor, Seán\",7004,20260104,soconnor,OM 101 Section B,7,7,7\r\n";

inline constexpr char kPlain[] =
    "id,name,email\n"
    "s01,Amara Okafor,a.okafor@school.example\n"
    "s02,Jonas Müller,\n";

}  // namespace assign

#endif  // ASSIGN_TEST_ROSTERS_H_
