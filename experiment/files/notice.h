// What writing or recovering an experiment's files tells the experimenter:
// the files only say it; the session shows it, in the order given.
#pragma once

#include <string>
#include <vector>

struct Notice {
  enum class Kind {
    Note,   // what became of something, for the record
    Error,  // something failed or was refused
  };
  Kind kind = Kind::Note;
  std::string text;  // translated, ready to show
};

using Notices = std::vector<Notice>;
