/*
 * Builds a picture's path from its UTF-8 name and from the same name in code page 932, and asks
 * the file system which of the two files is there.
 */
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
  const std::string utf8 = PathInStim(name);
  const std::optional<std::string> cp932Name = platform::Cp932FromUtf8(name);
  // A name that code page 932 cannot express has only one possible path.
  if (!cp932Name) return utf8;
  const std::string raw = PathInStim(*cp932Name);
  if (IsFile(utf8) || !IsFile(raw)) return utf8;
  return raw;
}

std::string PictureDisplayPath(const std::string& name) { return PathInStim(name); }
