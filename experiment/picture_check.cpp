#include "experiment/picture_check.h"

#include <cstdint>
#include <memory>
#include <new>

#include "display/picture_path.h"
#include "experiment/prepare_trial.h"
#include "platform/jpeg_decoder.h"
#include "platform/message_box.h"

namespace {

using platform::JpegOpenResult;

// What is wrong with a picture, as the experimenter reads it after its path.
constexpr char kMissing[] = "（ファイルがありません）";
constexpr char kUnreadable[] = "（ファイルを読み込めません）";
constexpr char kNotJpeg[] = "（JPEG として読めません）";
constexpr char kCmyk[] = "（CMYK の JPEG は使えません。RGB で保存し直してください）";

std::string Pixels(int width, int height) {
  return std::to_string(width) + " × " + std::to_string(height) + " ピクセル";
}

// A file too large to read has no size known: its bytes are what is too
// large.
std::string TooLarge(int width, int height) {
  if (width == 0)
    return "（大きすぎます：ファイルが " + std::to_string(platform::JpegFile::kMaxFileBytes >> 20) +
           " MB を超えています）";
  return "（大きすぎます：" + Pixels(width, height) + "。幅 " + std::to_string(kLargestPictureWidth) + " × 高さ " +
         std::to_string(kLargestPictureHeight) + " ピクセルまでです）";
}

std::string TooSmall(int width, int height) {
  return "（小さすぎます：" + Pixels(width, height) + "。幅・高さとも " + std::to_string(kSmallestPictureSide) +
         " ピクセル以上が必要です）";
}

// A picture outside these sizes would be clipped, overlap the other one, or
// cut off the probe star.
std::string SizeProblem(int width, int height) {
  if (width > kLargestPictureWidth || height > kLargestPictureHeight) return TooLarge(width, height);
  if (width < kSmallestPictureSide || height < kSmallestPictureSide) return TooSmall(width, height);
  return {};
}

// Decoded whole, as a trial will decode it: a file cut short or damaged past
// its header shows here.
bool Decodes(platform::JpegFile& picture) {
  const std::size_t count = static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
  const std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[count]);
  return pixels != nullptr && picture.DecodeInto(pixels.get(), picture.Width() * 4);
}

// Empty when the picture is usable. Its size is checked from the header
// before anything is decoded, so a huge picture or a decompression bomb
// costs no more than reading its file.
std::string PictureProblem(const std::string& path) {
  platform::JpegFile picture;
  switch (picture.Open(path)) {
    case JpegOpenResult::Opened: break;
    case JpegOpenResult::Missing: return kMissing;
    case JpegOpenResult::Unreadable: return kUnreadable;
    case JpegOpenResult::NotJpeg: return kNotJpeg;
    case JpegOpenResult::Cmyk: return kCmyk;
    case JpegOpenResult::TooLarge: return TooLarge(picture.Width(), picture.Height());
  }
  std::string problem = SizeProblem(picture.Width(), picture.Height());
  if (problem.empty() && !Decodes(picture)) problem = kNotJpeg;
  return problem;
}

}  // namespace

std::vector<std::string> FindUnusablePictures(const StimulusCatalogue& catalogue) {
  std::vector<std::string> problems;
  for (const std::string& name : catalogue.AllNames()) {
    const std::string problem = PictureProblem(PicturePath(name));
    if (!problem.empty()) problems.push_back(PictureDisplayPath(name) + problem);
  }
  return problems;
}

bool CheckPictures(const StimulusCatalogue& catalogue) {
  const std::vector<std::string> problems = FindUnusablePictures(catalogue);
  if (problems.empty()) return true;
  std::string text = "次の画像が使えないため、実験を始められません。\n";
  for (const std::string& problem : problems) text += "\n" + problem;
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
  return false;
}
