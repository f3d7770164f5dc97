#include "display/picture_path.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/cp932.h"

namespace {

std::string PathInStim(const std::string& fileName) { return std::string(kPictureFolder) + "/" + fileName + ".jpg"; }

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);  // the bytes go to the system unchanged
}

}  // namespace

std::string PicturePath(const std::string& name) {
  const std::string raw = PathInStim(name);
  const std::optional<std::string> utf8Name = platform::Utf8FromCp932(name);
  if (!utf8Name) return raw;
  const std::string utf8 = PathInStim(*utf8Name);
  if (IsFile(utf8) || !IsFile(raw)) return utf8;
  return raw;
}

std::string PictureDisplayPath(const std::string& name) { return PathInStim(platform::Utf8FromCp932OrAsIs(name)); }
