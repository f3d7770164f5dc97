// The pictures of the catalogue, checked before an experiment starts: a
// picture that is missing or cannot be decoded would otherwise show up only
// in the middle of a session, in front of a child.
#pragma once

#include <string>
#include <vector>

#include "experiment/stimulus_catalogue.h"

// The path (UTF-8, as "stim/<name>.jpg") of every picture of the catalogue that is missing or
// cannot be decoded, with what is wrong with it; empty when all are fine.
std::vector<std::string> FindUnusablePictures(const StimulusCatalogue& catalogue);

// True when every picture is usable; otherwise tells the experimenter which
// are not, in a message box, and returns false.
bool CheckPictures(const StimulusCatalogue& catalogue);
