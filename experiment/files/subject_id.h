// What a subject ID may hold. The ID becomes the results file's name and its
// first column, so it must name a file in the current folder of its own and
// must not hold the column separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The reason the experimenter's subject ID cannot be used, as a message to
// show, or nullopt when it can. `cp932` is the ID as code page 932 bytes, or
// nullopt when it holds a character code page 932 cannot write. Besides
// what makes it no file name in this folder (FileNameProblem), an ID may
// not end in what the program adds to a subject's ID for its other files
// ("-timing", "-pilot", "-practice", "-report", a dated file's
// "-YYYYMMDD-hhmmss"): no two subjects' files can meet.
std::optional<std::string> SubjectIdProblem(const std::optional<std::string>& cp932);

// The reason the ID cannot name a file of its own in the current folder:
// empty or blank, a character code page 932 cannot write, a path separator,
// a comma, a control character, "." or "..", too long.
std::optional<std::string> FileNameProblem(const std::optional<std::string>& cp932);
