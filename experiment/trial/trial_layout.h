// Where the textures of the current trial are and where they go on the
// canvas. Written by PrepareTrial, read by the RunTrial that follows; its
// indexes name nothing once the texture table has been reset.
#pragma once

#include "platform/win_types.h"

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
  RECT LRect;  // canvas pixels, right and bottom exclusive
  RECT RRect;
  RECT FixRect;
  RECT FaceRect;  // centred on the canvas, where the fixation cross is
};

extern TrialLayout g_layout;
