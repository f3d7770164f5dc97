// What a subject ID may hold. The ID becomes the results file's name and its
// first column, so it must name a file in the current folder and must not
// hold the column separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The reason the experimenter's subject ID cannot be used, as a message to
// show, or nullopt when it can. `cp932` is the ID as code page 932 bytes, or
// nullopt when it holds a character code page 932 cannot write. An empty ID
// is allowed (its results file is ".csv").
std::optional<std::string> SubjectIdProblem(const std::optional<std::string>& cp932);
