#include "experiment/session/picture_check.h"

#include <cstdint>
#include <memory>
#include <new>

#include "display/picture_path.h"
#include "experiment/trial/trial_layout.h"
#include "platform/jpeg_decoder.h"
#include "platform/message_box.h"
#include "platform/translation.h"

namespace {

using platform::JpegOpenResult;

// What is wrong with a picture, as the experimenter reads it after its path;
// marked for translation here, translated where the problem is named.
constexpr const char* kMissing = platform::TrNoop("（ファイルがありません）");
constexpr const char* kUnreadable = platform::TrNoop("（ファイルを読み込めません）");
constexpr const char* kNotJpeg = platform::TrNoop("（JPEG として読めません）");
constexpr const char* kCmyk = platform::TrNoop("（CMYK の JPEG は使えません。RGB で保存し直してください）");

std::string Pixels(int width, int height) {
  return std::to_string(width) + " × " + std::to_string(height) + platform::Tr(" ピクセル");
}

// A file too large to read has no size known: its bytes are what is too
// large.
std::string TooLarge(int width, int height) {
  if (width == 0)
    return platform::Tr("（大きすぎます：ファイルが ") + std::to_string(platform::JpegFile::kMaxFileBytes >> 20) +
           platform::Tr(" MB を超えています）");
  return platform::Tr("（大きすぎます：") + Pixels(width, height) + platform::Tr("。幅 ") +
         std::to_string(kLargestPictureWidth) + platform::Tr(" × 高さ ") + std::to_string(kLargestPictureHeight) +
         platform::Tr(" ピクセルまでです）");
}

std::string TooSmall(int width, int height) {
  return platform::Tr("（小さすぎます：") + Pixels(width, height) + platform::Tr("。幅・高さとも ") +
         std::to_string(kSmallestPictureSide) + platform::Tr(" ピクセル以上が必要です）");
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
    case JpegOpenResult::Missing: return platform::Tr(kMissing);
    case JpegOpenResult::Unreadable: return platform::Tr(kUnreadable);
    case JpegOpenResult::NotJpeg: return platform::Tr(kNotJpeg);
    case JpegOpenResult::Cmyk: return platform::Tr(kCmyk);
    case JpegOpenResult::TooLarge: return TooLarge(picture.Width(), picture.Height());
  }
  std::string problem = SizeProblem(picture.Width(), picture.Height());
  if (problem.empty() && !Decodes(picture)) problem = platform::Tr(kNotJpeg);
  return problem;
}

std::vector<std::string> ProblemsOf(const std::vector<std::string>& names) {
  std::vector<std::string> problems;
  for (const std::string& name : names) {
    const std::string problem = PictureProblem(PicturePath(name));
    if (!problem.empty()) problems.push_back(PictureDisplayPath(name) + problem);
  }
  return problems;
}

bool Check(const std::vector<std::string>& names) {
  const std::vector<std::string> problems = ProblemsOf(names);
  if (problems.empty()) return true;
  std::string text = platform::Tr("次の画像が使えないため、実験を始められません。\n");
  for (const std::string& problem : problems) text += "\n" + problem;
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
  return false;
}

}  // namespace

std::vector<std::string> FindUnusablePictures(const StudyCatalogue& catalogue) {
  return ProblemsOf(catalogue.AllNames());
}

std::vector<std::string> FindUnusablePictures(const StimulusCatalogue& catalogue) {
  return ProblemsOf(catalogue.AllNames());
}

bool CheckPictures(const StudyCatalogue& catalogue) { return Check(catalogue.AllNames()); }

bool CheckPictures(const StimulusCatalogue& catalogue) { return Check(catalogue.AllNames()); }
