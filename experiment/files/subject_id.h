// What a subject ID may hold. The ID becomes the results file's name and its
// first column, so it must name a file in the current folder of its own and
// must not hold the column separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The reason the experimenter's subject ID (UTF-8) cannot be used, as a
// message to show, or nullopt when it can. The ID is checked as the files
// will hold it, in code page 932. Besides what makes it no file name in this
// folder (FileNameProblem), an ID may not end in what the program adds to a
// subject's ID for its other files (kCompanionSuffixes, a dated file's
// "-YYYYMMDD-hhmmss"): no two subjects' files can meet.
std::optional<std::string> SubjectIdProblem(std::string_view id);

// The reason the ID (UTF-8) cannot name a file of its own in the current
// folder: empty or blank, a character code page 932 cannot write, a path
// separator (the yen sign among them: code page 932 writes it as "\"), a
// comma, a control character, "." or "..", too long.
std::optional<std::string> FileNameProblem(std::string_view id);

// The ID as typed, spelled as the results file will give it back: through
// code page 932 and back to UTF-8, so that a character with two spellings in
// Unicode ("〜" and "～") names the same file and the same subject whichever
// was typed. nullopt when it holds a character code page 932 cannot write.
std::optional<std::string> SubjectIdAsWritten(std::string_view typed);
