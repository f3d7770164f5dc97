// Where the textures of the current trial are and where they go on the
// canvas. Made by PrepareTrial, handed to the RunTrial that follows; its
// indexes name nothing once the texture table has been reset. Also the
// geometry the layout keeps to, and the picture sizes it can show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/canvas_size.h"
#include "platform/geometry.h"

// Pictures are centred in the canvas's rows (display/canvas_size.h). The
// right picture ends one short of the canvas's right edge, so the canvas's
// last column is never covered. The left picture starts at column 0.
inline constexpr std::int32_t kRightPictureEdge = kCanvasWidth - 1;
// The display's text height during a trial, at which the probe star "＊" is
// drawn: its character cell is at most this high and wide.
inline constexpr std::int32_t kTrialTextHeight = 24;

// The picture sizes the layout shows whole: two pictures at most 1279 / 2 =
// 639 wide never overlap, and each fits the canvas's 1024 rows. The probe
// box is as large as its picture and must hold the star's cell, 24 × 24.
inline constexpr std::int32_t kLargestPictureWidth = kRightPictureEdge / 2;
inline constexpr std::int32_t kLargestPictureHeight = kCanvasHeight;
inline constexpr std::int32_t kSmallestPictureSide = kTrialTextHeight;

// A picture that a trial showed as a black stand-in.
struct StandInPicture {
  std::int32_t trial = 0;  // the trial's number, as in the results file's Trial column
  std::string name;        // the picture's name (UTF-8), as in the catalogue
  bool practice = false;   // a practice trial: its number is in the practice file
};

struct TrialLayout {
  int LTex = -1;      // the left picture
  int RTex = -1;      // the right picture
  int FixTex = -1;    // 100 x 100, the fixation cross at its centre
  int TgtTex = -1;    // the probe box, as large as the picture on the probe side
  int BlankTex = -1;  // the blank box, as large as the other picture
  // Practice trials only (-1 otherwise): the faces shown after the answer,
  // on the probe's side and on the other (experiment/trial/feedback_face.h).
  int SmilingTex = -1;
  int NeutralTex = -1;
  platform::Rect LRect;  // canvas pixels, right and bottom exclusive
  platform::Rect RRect;
  platform::Rect FixRect;
  platform::Rect FaceRect;  // centred on the canvas, where the fixation cross is
  // The pictures that could not be loaded and show as black stand-ins, in
  // the order they were loaded.
  std::vector<StandInPicture> standIns;
};
