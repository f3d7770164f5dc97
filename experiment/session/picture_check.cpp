#include "experiment/session/picture_check.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "display/picture_path.h"
#include "experiment/files/folder_lock.h"
#include "experiment/trial/trial_layout.h"
#include "platform/jpeg_decoder.h"
#include "platform/message_box.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace {

using platform::JpegOpenResult;

// What is wrong with a picture, as the experimenter reads it after its path;
// marked for translation here, translated where the problem is named.
constexpr const char* kMissing = platform::TrNoop("（ファイルがありません）");
constexpr const char* kUnreadable = platform::TrNoop("（ファイルを読み込めません）");
constexpr const char* kFolder = platform::TrNoop("（ファイルではなくフォルダです）");
constexpr const char* kNotJpeg = platform::TrNoop("（JPEG として読めません）");
// Without a picture folder, the message names this many of the pictures.
constexpr std::size_t kNamesShownWithoutFolder = 3;
constexpr const char* kCmyk = platform::TrNoop("（CMYK の JPEG は使えません。RGB で保存し直してください）");

// A file too large to read has no size known: its bytes are what is too
// large.
std::string TooLarge(int width, int height) {
  if (width == 0)
    return platform::Tr("（大きすぎます：ファイルが %1 MB を超えています）",
                        {std::to_string(platform::JpegFile::kMaxFileBytes >> 20)});
  return platform::Tr("（大きすぎます：%1 × %2 ピクセル。幅 %3 × 高さ %4 ピクセルまでです）",
                      {std::to_string(width), std::to_string(height), std::to_string(kLargestPictureWidth),
                       std::to_string(kLargestPictureHeight)});
}

std::string TooSmall(int width, int height) {
  return platform::Tr("（小さすぎます：%1 × %2 ピクセル。幅・高さとも %3 ピクセル以上が必要です）",
                      {std::to_string(width), std::to_string(height), std::to_string(kSmallestPictureSide)});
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
    case JpegOpenResult::Folder: return platform::Tr(kFolder);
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

// A command line in a message: quoted when the shell would split it.
std::string ShellWord(const std::string& word) {
  if (word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+") ==
      std::string::npos)
    return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool PictureFolderExists() {
  std::error_code error;
  return std::filesystem::is_directory(kPictureFolder, error);
}

// No picture folder at all, as in a study's fresh folder: one line that
// names the folder and the command that makes placeholders in it, then a
// few of the pictures it should hold, not every one.
std::string NoFolderMessage(const std::vector<std::string>& names, const std::string& cataloguePath) {
  std::string command = "brenzil-stimuli ";
  if (!cataloguePath.empty()) command += "--catalogue " + ShellWord(platform::FullPath(cataloguePath)) + " ";
  command += ShellWord(CurrentFolder());
  // Something else in the folder's place: no command can make pictures in
  // it until it has been moved away.
  std::string text = platform::PathExists(kPictureFolder)
                         ? platform::Tr(
                               "%1 はフォルダではないため、実験を始められません。これを別の名前にするか移してから、"
                               "画像フォルダを作ってください（%2 で仮の画像を作れます）。",
                               {platform::FullPath(kPictureFolder), command})
                         : platform::Tr("画像フォルダ %1 がないため、実験を始められません（%2 で仮の画像を作れます）。",
                                        {platform::FullPath(kPictureFolder), command});
  // Appended piece by piece: GCC 12 warns (-Wrestrict) about "\n" + a
  // temporary string at -O2.
  text += '\n';
  // "and 1 more" would take the line the one name takes.
  const std::size_t shown = names.size() <= kNamesShownWithoutFolder + 1 ? names.size() : kNamesShownWithoutFolder;
  for (std::size_t i = 0; i < shown; ++i) {
    text += '\n';
    text += PictureDisplayPath(names[i]);
  }
  if (names.size() > shown) {
    text += '\n';
    text += platform::Tr("ほか %1 個", {std::to_string(names.size() - shown)});
  }
  return text;
}

bool Check(const std::vector<std::string>& names, const std::string& cataloguePath) {
  if (!PictureFolderExists()) {
    ShowMessage(NoFolderMessage(names, cataloguePath), MessageKind::Error);
    return false;
  }
  const std::vector<std::string> problems = ProblemsOf(names);
  if (problems.empty()) return true;
  std::string text = platform::Tr("次の画像が使えないため、実験を始められません。\n");
  for (const std::string& problem : problems) text += "\n" + problem;
  ShowMessage(text, MessageKind::Error);
  return false;
}

}  // namespace

std::vector<std::string> FindUnusablePictures(const StudyCatalogue& catalogue) {
  return ProblemsOf(catalogue.AllNames());
}

std::vector<std::string> FindUnusablePictures(const StimulusCatalogue& catalogue) {
  return ProblemsOf(catalogue.AllNames());
}

bool CheckPictures(const StudyCatalogue& catalogue, const std::string& cataloguePath) {
  return Check(catalogue.AllNames(), cataloguePath);
}

bool CheckPictures(const StimulusCatalogue& catalogue) { return Check(catalogue.AllNames(), {}); }

std::vector<PixelSize> PictureSizes(const StudyCatalogue& catalogue) {
  std::vector<PixelSize> sizes;
  for (const std::string& name : catalogue.AllNames()) {
    platform::JpegFile picture;
    if (picture.Open(PicturePath(name)) == JpegOpenResult::Opened) sizes.push_back({picture.Width(), picture.Height()});
  }
  return sizes;
}
