// Picture paths: the catalogue's names (UTF-8) find their files
// whether the files are named in UTF-8 or carry the raw code page 932 bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/picture_path.h"
#include "platform/cp932.h"
#include "temp_dir.h"

namespace {

// "青いソファ": its "ソ" is 0x83 0x5C in code page 932, a second byte equal
// to the backslash.
const std::string kSofaCp932 = "\x90\xC2\x82\xA2\x83\x5C\x83\x74\x83\x40";
const std::string kSofaUtf8 = "青いソファ";

class PicturePathTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory("stim"); }
  static void Touch(const std::string& path) { WriteBytes(path, "jpeg"); }

  TempWorkingDir dir;
  const std::string utf8Path = "stim/" + kSofaUtf8 + ".jpg";
  const std::string rawPath = "stim/" + kSofaCp932 + ".jpg";
};

TEST_F(PicturePathTest, TheNameConvertsWhole) {
  ASSERT_EQ(platform::Cp932FromUtf8(kSofaUtf8).value_or(""), kSofaCp932);
}

TEST_F(PicturePathTest, FindsTheUtf8NameFirst) {
  Touch(utf8Path);
  EXPECT_EQ(PicturePath(kSofaUtf8), utf8Path);
  Touch(rawPath);
  EXPECT_EQ(PicturePath(kSofaUtf8), utf8Path);
}

TEST_F(PicturePathTest, FindsTheRawCp932NameWhenOnlyItExists) {
  Touch(rawPath);
  EXPECT_EQ(PicturePath(kSofaUtf8), rawPath);
  // The 0x5C inside "ソ" stays part of the name: no folder was split off.
  EXPECT_TRUE(std::filesystem::is_regular_file(PicturePath(kSofaUtf8)));
  EXPECT_EQ(PictureDisplayPath(kSofaUtf8), utf8Path) << "messages name it readably";
}

// A path that cannot be examined is no file there, and looking does not
// throw.
TEST_F(PicturePathTest, ALoopOfLinksIsNoFile) {
  std::filesystem::create_symlink(kSofaUtf8 + ".jpg", utf8Path);
  EXPECT_EQ(PicturePath(kSofaUtf8), utf8Path);
  Touch(rawPath);
  EXPECT_EQ(PicturePath(kSofaUtf8), rawPath);
}

TEST_F(PicturePathTest, AMissingPictureIsNamedInUtf8) {
  EXPECT_EQ(PicturePath(kSofaUtf8), utf8Path);
  std::filesystem::create_directory(utf8Path);  // a folder is not a picture
  Touch(rawPath);
  EXPECT_EQ(PicturePath(kSofaUtf8), rawPath);
}

TEST_F(PicturePathTest, ANameCodePage932CannotWriteIsUsedAsItIs) {
  for (const std::string name : {"abc\x81", "🍰"}) {
    EXPECT_EQ(PicturePath(name), "stim/" + name + ".jpg");
    EXPECT_EQ(PictureDisplayPath(name), "stim/" + name + ".jpg");
  }
}

}  // namespace
