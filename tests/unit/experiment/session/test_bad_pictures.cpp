// Pictures that are not what the experiment needs, put in the place of one
// picture of the catalogue each: the check at Start names each with the
// right reason (or accepts it), and the loader a trial uses refuses what it
// cannot show, without crashing, hanging, or allocating what a header
// merely claims.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display/picture_path.h"
#include "display/texture_table.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/session/picture_check.h"
#include "message_box_recorder.h"
#include "platform/jpeg_decoder.h"
#include "platform/jpeg_encoder.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::JpegOpenResult;

constexpr char kCheckHeading[] = "次の画像が使えないため、実験を始められません。\n";
constexpr char kMissing[] = "（ファイルがありません）";
constexpr char kUnreadable[] = "（ファイルを読み込めません）";
constexpr char kFolder[] = "（ファイルではなくフォルダです）";
constexpr char kBroken[] = "（JPEG として読めません）";
constexpr char kCmyk[] = "（CMYK の JPEG は使えません。RGB で保存し直してください）";

std::string TooLargeFor(const std::string& size) {
  return "（大きすぎます：" + size + " ピクセル。幅 639 × 高さ 1024 ピクセルまでです）";
}
std::string TooSmallFor(const std::string& size) {
  return "（小さすぎます：" + size + " ピクセル。幅・高さとも 24 ピクセル以上が必要です）";
}

std::string DataFile(const std::string& name) {
  return std::string(std::getenv("BRENZIL_TEST_DATA")) + "/pictures/" + name;
}

// A picture of this size; `noisy` makes its data large, so that cutting the
// file short cuts the picture data and not the header.
void WritePicture(const std::string& path, int width, int height, bool noisy = false) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xFF808080u);
  if (noisy)
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u);
  ASSERT_TRUE(platform::WriteJpegFile(path, pixels.data(), width, height, width * 4, 90)) << path;
}

// A small picture whose frame header claims another size: what a
// decompression bomb looks like to the decoder.
std::string DeclaringSize(int width, int height) {
  WritePicture("small.jpg", 16, 16);
  std::string jpeg = ReadBytes("small.jpg");
  std::size_t at = 2;  // the segments after the start marker, up to the baseline frame header
  while (at + 9 < jpeg.size() && static_cast<unsigned char>(jpeg[at + 1]) != 0xC0)
    at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
  EXPECT_LT(at + 9, jpeg.size()) << "no frame header";
  jpeg[at + 5] = static_cast<char>(height >> 8);  // marker, length, precision, then height and width
  jpeg[at + 6] = static_cast<char>(height);
  jpeg[at + 7] = static_cast<char>(width >> 8);
  jpeg[at + 8] = static_cast<char>(width);
  return jpeg;
}

using Maker = std::function<void(const std::string& path)>;

Maker Nothing() {
  return [](const std::string&) {};
}
Maker Bytes(std::string bytes) {
  return [bytes](const std::string& path) { WriteBytes(path, bytes); };
}
Maker Picture(int width, int height) {
  return [=](const std::string& path) { WritePicture(path, width, height); };
}
Maker Copy(const std::string& dataFile) {
  return [dataFile](const std::string& path) { fs::copy_file(DataFile(dataFile), path); };
}
Maker Declaring(int width, int height) {
  return [=](const std::string& path) { WriteBytes(path, DeclaringSize(width, height)); };
}
Maker CutShort() {
  return [](const std::string& path) {
    WritePicture("whole.jpg", 200, 150, /*noisy=*/true);
    const std::string whole = ReadBytes("whole.jpg");
    WriteBytes(path, whole.substr(0, whole.size() * 2 / 3));
  };
}
// A link at the picture's place to `target`, or to itself when empty.
Maker LinkTo(const std::string& target) {
  return [target](const std::string& path) {
    fs::create_symlink(target.empty() ? fs::path(path).filename() : fs::path(target), path);
  };
}

Maker AFolder() {
  return [](const std::string& path) { fs::create_directory(path); };
}
Maker Fifo() {
  return [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
}
// Sparse: costs no disk.
Maker OverSixtyFourMegabytes() {
  return [](const std::string& path) {
    WriteBytes(path, "\xFF\xD8");
    fs::resize_file(path, (std::uintmax_t{64} << 20) + 1);
  };
}

struct BadPicture {
  const char* what;
  Maker make;
  std::string reason;  // after the picture's path in the check's message; empty: accepted
  JpegOpenResult opens;
  bool loads;  // a trial's loader gives it an entry
};

const std::vector<BadPicture>& Cases() {
  using enum JpegOpenResult;
  static const std::vector<BadPicture> cases = {
      {"missing", Nothing(), kMissing, Missing, false},
      {"a link to nothing", LinkTo("gone.jpg"), kMissing, Missing, false},
      {"0 bytes", Bytes(""), kBroken, NotJpeg, false},
      {"text", Bytes("not a picture\n"), kBroken, NotJpeg, false},
      {"a JPEG start and nothing more", Bytes("\xFF\xD8\xFF\xE0 not a picture"), kBroken, NotJpeg, false},
      {"cut short in its picture data", CutShort(), kBroken, Opened, false},
      {"a PNG named .jpg", Copy("png_32x32.png"), kBroken, NotJpeg, false},
      {"progressive", Copy("progressive_64x48.jpg"), "", Opened, true},
      {"greyscale", Copy("grey_40x30.jpg"), "", Opened, true},
      // TurboJPEG decodes CMYK only into CMYK pixels; without the print
      // profile no conversion to screen colours is faithful.
      {"CMYK", Copy("cmyk_32x32.jpg"), kCmyk, Cmyk, false},
      {"a folder", AFolder(), kFolder, Folder, false},
      {"a FIFO", Fifo(), kUnreadable, Unreadable, false},
      {"a link to itself", LinkTo(""), kUnreadable, Unreadable, false},
      // Sizes only declared, over a few hundred bytes: the check refuses them
      // by the header, without decoding; the loader refuses a side over 4096
      // before allocating anything.
      {"a 4000 x 3000 photo", Declaring(4000, 3000), TooLargeFor("4000 × 3000"), Opened, false},
      {"4097 x 16, over the decoder's limit", Declaring(4097, 16), TooLargeFor("4097 × 16"), TooLarge, false},
      {"a 10000 x 10000 bomb", Declaring(10000, 10000), TooLargeFor("10000 × 10000"), TooLarge, false},
      {"a 16384 x 16384 bomb", Declaring(16384, 16384), TooLargeFor("16384 × 16384"), TooLarge, false},
      {"a file over 64 MB", OverSixtyFourMegabytes(), "（大きすぎます：ファイルが 64 MB を超えています）", TooLarge,
       false},
      // Real pictures at the edges of the layout. One that is too large still
      // loads: a picture replaced during a session is shown clipped.
      {"639 x 1024, the largest", Picture(639, 1024), "", Opened, true},
      {"640 wide: would overlap the other picture", Picture(640, 480), TooLargeFor("640 × 480"), Opened, true},
      {"1025 high", Picture(100, 1025), TooLargeFor("100 × 1025"), Opened, true},
      {"24 x 24, the smallest", Picture(24, 24), "", Opened, true},
      {"23 wide: cuts the star", Picture(23, 100), TooSmallFor("23 × 100"), Opened, true},
      {"23 high", Picture(100, 23), TooSmallFor("100 × 23"), Opened, true},
      {"1 x 1", Picture(1, 1), TooSmallFor("1 × 1"), Opened, true},
  };
  return cases;
}

class BadPicturesTest : public ::testing::Test {
 protected:
  // Every picture of the catalogue as a small grey card: all accepted.
  void SetUp() override {
    fs::create_directory("stim");
    for (const std::string& name : m_names) WritePicture(PicturePath(name), 64, 48);
  }

  // Each picture named by the check, with its reason, in the catalogue's
  // order, under the message's heading.
  static std::string CheckMessage(const std::vector<std::string>& lines) {
    std::string text = kCheckHeading;
    for (const std::string& line : lines) text += "\n" + line;
    return text;
  }

  void ExpectAllUnreadable() const {
    std::vector<std::string> expected;
    for (const std::string& name : m_names) expected.push_back(PictureDisplayPath(name) + kUnreadable);
    EXPECT_EQ(FindUnusablePictures(g_catalogue), expected);
  }

  TempWorkingDir m_folder;
  const std::vector<std::string> m_names = g_catalogue.AllNames();
};

TEST_F(BadPicturesTest, EachIsNamedWithItsReasonOrAcceptedAndNoneCrashesOrHangs) {
  ASSERT_LE(Cases().size(), m_names.size());
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < Cases().size(); ++i) {
    const std::string path = PicturePath(m_names[i]);
    fs::remove(path);
    Cases()[i].make(path);
    if (!Cases()[i].reason.empty()) expected.push_back(PictureDisplayPath(m_names[i]) + Cases()[i].reason);
  }

  const std::vector<std::string> found = FindUnusablePictures(g_catalogue);
  for (std::size_t i = 0; i < Cases().size(); ++i) {
    const BadPicture& c = Cases()[i];
    SCOPED_TRACE(c.what);
    const std::string named = PictureDisplayPath(m_names[i]);
    std::string line;
    for (const std::string& problem : found)
      if (problem.compare(0, named.size(), named) == 0) line = problem;
    EXPECT_EQ(line, c.reason.empty() ? "" : named + c.reason);

    const std::string path = PicturePath(m_names[i]);
    platform::JpegFile file;
    EXPECT_EQ(static_cast<int>(file.Open(path)), static_cast<int>(c.opens)) << "what the decoder makes of it";
    TextureTable table;  // no canvas needed to load into
    EXPECT_EQ(table.LoadTexture(path) != -1, c.loads);
    EXPECT_EQ(table.Count(), c.loads ? 1 : 0);
  }

  MessageBoxRecorder boxes;
  EXPECT_FALSE(CheckPictures(g_catalogue));
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{CheckMessage(expected)}) << "one message at Start names them all";
}

// The way to the pictures cannot be examined: each picture is named, and
// nothing throws.
TEST_F(BadPicturesTest, BehindALoopOfLinksEveryPictureIsNamedAsUnreadable) {
  fs::rename("stim", "pictures");
  fs::create_symlink("stim", "stim");
  ExpectAllUnreadable();
}

// Permission bits do not stop root: these run only for other users.
TEST_F(BadPicturesTest, WithoutPermissionPicturesAreNamedAsUnreadable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads through any permission";
  fs::permissions(PicturePath(m_names[0]), fs::perms::none);
  EXPECT_EQ(FindUnusablePictures(g_catalogue), std::vector<std::string>{PictureDisplayPath(m_names[0]) + kUnreadable});
  fs::permissions("stim", fs::perms::owner_read | fs::perms::owner_write);
  SCOPED_TRACE("stim without search permission");
  ExpectAllUnreadable();
  fs::permissions("stim", fs::perms::owner_all);
}

// A study's fresh folder without its pictures: one line names the folder and
// the command that makes placeholders there (with the lab's catalogue file
// when there is one), then three of the names and how many more; not a box
// as tall as the catalogue.
TEST_F(BadPicturesTest, NoPictureFolderIsOneLineWithTheCommandThatMakesThem) {
  fs::remove_all("stim");
  const std::string folder = fs::current_path().string();
  const std::vector<std::string> names = BuiltInStudyCatalogue().AllNames();
  const std::string expectedNames = "\n\n" + PictureDisplayPath(names[0]) + "\n" + PictureDisplayPath(names[1]) + "\n" +
                                    PictureDisplayPath(names[2]) + "\nほか 37 個";
  struct Case {
    std::string catalogue;
    std::string command;
  };
  for (const Case& c : {Case{"", "brenzil-stimuli " + folder},
                        Case{"my faces.csv", "brenzil-stimuli --catalogue '" + folder + "/my faces.csv' " + folder}}) {
    MessageBoxRecorder boxes;
    EXPECT_FALSE(CheckPictures(BuiltInStudyCatalogue(), c.catalogue));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"画像フォルダ " + folder + "/stim がないため、実験を始められません（" +
                                       c.command + " で仮の画像を作れます）。" + expectedNames});
  }
  // A file in the folder's place is told as that, with the advice that can
  // work: move it first.
  WriteBytes("stim", "a file in the folder's place");
  MessageBoxRecorder boxes;
  EXPECT_FALSE(CheckPictures(g_catalogue));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0].rfind(folder + "/stim はフォルダではないため", 0), 0u) << boxes.Texts()[0];
  EXPECT_NE(boxes.Texts()[0].find("別の名前にするか移してから"), std::string::npos) << boxes.Texts()[0];
}

}  // namespace
