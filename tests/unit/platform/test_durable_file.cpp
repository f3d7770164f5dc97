// Files that must survive a crash: a whole file replaced or left as it was,
// a range overwritten in place without growing the file, a rename that
// never replaces what is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/durable_file.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool OnlyEntryIs(const fs::path& folder, const std::string& name) {
  int entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    ++entries;
    if (entry.path().filename() != name) return false;
  }
  return entries == 1;
}

TEST(DurableFileTest, AReplacedFileIsWholeOrAsItWas) {
  TempWorkingDir folder;
  WriteBytes("f.bin", "old");
  ASSERT_TRUE(platform::ReplaceFileDurably("f.bin", std::string("new\0bytes\n", 10)));
  EXPECT_EQ(ReadBytes("f.bin"), std::string("new\0bytes\n", 10)) << "bytes go as given";
  EXPECT_TRUE(OnlyEntryIs(folder.Path(), "f.bin")) << "a temporary file was left";

  // A folder with something in it cannot be replaced by a file.
  fs::create_directory("d");
  WriteBytes("d/inside", "kept");
  EXPECT_FALSE(platform::ReplaceFileDurably("d", "new"));
  EXPECT_EQ(ReadBytes("d/inside"), "kept");
  fs::remove_all("d");
  EXPECT_TRUE(OnlyEntryIs(folder.Path(), "f.bin")) << "a temporary file was left";
}

TEST(DurableFileTest, AnOverwriteStaysInsideTheFile) {
  TempWorkingDir folder;
  WriteBytes("f.bin", "0123456789");
  EXPECT_TRUE(platform::OverwriteDurably("f.bin", 6, "abcd"));
  EXPECT_EQ(ReadBytes("f.bin"), "012345abcd");
  EXPECT_FALSE(platform::OverwriteDurably("f.bin", 7, "abcd")) << "it would grow the file";
  EXPECT_EQ(ReadBytes("f.bin"), "012345abcd");
  EXPECT_FALSE(platform::OverwriteDurably("missing.bin", 0, "a"));
  EXPECT_FALSE(fs::exists("missing.bin"));
}

TEST(DurableFileTest, ARenameNeverReplacesWhatIsThere) {
  TempWorkingDir folder;
  WriteBytes("a", "A");
  WriteBytes("b", "B");
  EXPECT_FALSE(platform::RenameFileDurably("a", "b"));
  EXPECT_EQ(ReadBytes("a"), "A");
  EXPECT_EQ(ReadBytes("b"), "B");
  EXPECT_TRUE(platform::RenameFileDurably("a", "c"));
  EXPECT_FALSE(fs::exists("a"));
  EXPECT_EQ(ReadBytes("c"), "A");
  EXPECT_TRUE(platform::RemoveFileDurably("c"));
  EXPECT_TRUE(platform::RemoveFileDurably("c")) << "nothing there is what was asked";
  EXPECT_FALSE(fs::exists("c"));
}

}  // namespace
