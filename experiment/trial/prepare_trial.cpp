#include "experiment/trial/prepare_trial.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/display_window.h"
#include "display/picture_path.h"
#include "experiment/design/trial_record.h"
#include "experiment/trial/trial_layout.h"

namespace {

constexpr std::int32_t kFixationSize = 100;
constexpr platform::Rect kFixationRect{590, 462, 590 + kFixationSize, 462 + kFixationSize};
constexpr std::int32_t kFaceLeft = (kCanvasWidth - kFaceSize) / 2;
constexpr std::int32_t kFaceTop = (kCanvasHeight - kFaceSize) / 2;
constexpr platform::Rect kFaceRect{kFaceLeft, kFaceTop, kFaceLeft + kFaceSize, kFaceTop + kFaceSize};

// A picture that cannot be read (removed or damaged after the check at
// Start) is replaced by a black texture of this size: the trial keeps its
// five textures at their usual indexes, and the probe box on that side is
// still there to be answered.
constexpr std::int32_t kStandInWidth = 400;
constexpr std::int32_t kStandInHeight = 300;

constexpr platform::TextLayout kSymbolFormat =
    platform::text::Centred | platform::text::Middle | platform::text::SingleLine;
// untranslated: the child's screen shows these symbols, no words.
const std::string kFixationCross = "＋";
const std::string kProbeStar = "＊";  // untranslated: the probe's symbol

struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

int LoadPicture(TextureTable& textures, const TrialRecord& trial, const std::string& name,
                std::vector<StandInPicture>& standIns) {
  const int index = textures.LoadTexture(PicturePath(name));
  if (index != -1) return index;
  standIns.push_back({trial.Trial, name, trial.TrType == kPracticeTrial});
  return textures.CreateBlankTexture(kStandInWidth, kStandInHeight);
}

// No size for an index that names no entry (even the stand-in could not be
// made): the boxes made from it fail too, and the copies of a trial skip
// indexes that name nothing.
PictureSize SizeOf(const TextureTable& textures, int index) {
  const TextureEntry* entry = textures.Entry(index);
  if (entry == nullptr) return {};
  return {entry->width, entry->height};
}

// Vertically centred; the odd pixel goes below when 1024 - height is odd.
platform::Rect PictureRect(std::int32_t left, PictureSize size) {
  return {left, (kCanvasHeight - size.height) / 2, left + size.width, (kCanvasHeight + size.height) / 2};
}

}  // namespace

TrialLayout PrepareTrial(DisplayWindow& window, const TrialRecord& trial, AnswerFeedback feedback) {
  TextureTable& textures = window.m_textures;
  TrialLayout layout;

  layout.LTex = LoadPicture(textures, trial, trial.LFile, layout.standIns);
  const PictureSize left = SizeOf(textures, layout.LTex);
  layout.LRect = PictureRect(0, left);

  layout.RTex = LoadPicture(textures, trial, trial.RFile, layout.standIns);
  const PictureSize right = SizeOf(textures, layout.RTex);
  layout.RRect = PictureRect(kRightPictureEdge - right.width, right);

  layout.FixTex = textures.CreateBlankTexture(kFixationSize, kFixationSize);
  layout.FixRect = kFixationRect;

  // Each box is exactly as large as the picture it will cover.
  const bool probeOnLeft = trial.TgtSide == 0;
  const PictureSize probeSide = probeOnLeft ? left : right;
  const PictureSize otherSide = probeOnLeft ? right : left;
  layout.TgtTex = textures.CreateBlankTexture(probeSide.width, probeSide.height);
  layout.BlankTex = textures.CreateBlankTexture(otherSide.width, otherSide.height);

  window.DrawTextToTexture(layout.FixTex, kFixationCross, nullptr, kSymbolFormat);
  window.DrawTextToTexture(layout.TgtTex, kProbeStar, nullptr, kSymbolFormat);

  const bool faces = feedback == AnswerFeedback::Face;
  layout.SmilingTex = faces ? CreateFaceTexture(textures, Face::Smiling) : -1;
  layout.NeutralTex = faces ? CreateFaceTexture(textures, Face::Neutral) : -1;
  layout.FaceRect = kFaceRect;
  return layout;
}
