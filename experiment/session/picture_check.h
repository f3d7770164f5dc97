// The pictures of the catalogue, checked before an experiment starts: a
// picture that is missing, cannot be decoded, or has a size the layout
// cannot show would otherwise show up only in the middle of a session, in
// front of a child.
#pragma once

#include <string>
#include <vector>

#include "display/picture_size.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/study_catalogue.h"

// The path (UTF-8, as "stim/<name>.jpg") of every picture of the catalogue
// that cannot be used, each followed by the reason in brackets: missing,
// cannot be read (not a regular file, no permission, a loop of links), not a
// JPEG or broken, CMYK, too large or too small (with its size and the
// limits the trial's layout sets, experiment/trial/trial_layout.h, and the
// largest file the decoder reads). Empty when all are fine. Never throws, never blocks on a
// FIFO.
std::vector<std::string> FindUnusablePictures(const StudyCatalogue& catalogue);
std::vector<std::string> FindUnusablePictures(const StimulusCatalogue& catalogue);

// True when every picture is usable; otherwise tells the experimenter which
// are not, in a message box, and returns false. With no picture folder at
// all the message is one line naming the folder and the brenzil-stimuli
// command (with the catalogue file `cataloguePath`, when a lab's) that makes
// placeholders, and a few of the names.
bool CheckPictures(const StudyCatalogue& catalogue, const std::string& cataloguePath = {});
bool CheckPictures(const StimulusCatalogue& catalogue);

// Each picture's size as its header gives it, in the catalogue's order (a
// picture that cannot be opened is left out: the check at Start refused it).
std::vector<PixelSize> PictureSizes(const StudyCatalogue& catalogue);
