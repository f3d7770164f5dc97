// Results with nowhere to go, one table: the real writer against a folder in
// the results file's place, a read-only results file, a read-only folder and
// a full disk. Each case ends with the experimenter told, the lines in the
// dated file beside it or reported as saved nowhere (the journal then keeps
// them: see the recovery tests), and an existing results file untouched.
//
// Read-only and full are made real where the test may mount a small file
// system of its own (as root, which ignores permission bits); elsewhere the
// permission bits and a file-size limit stand in, or the case is skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "experiment/files/results_file.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr WritingTime kTime{2026, 12, 16, 10, 20, 30};
constexpr char kEarlierExperiment[] =
    "Subject,Date,Time,Trial,TrType,TrNo,LStim,RStim,LFile,RFile,TgtSide,Resp,RT,Error\r\n"
    "B01,2026/12/15,09:00:00,1,Filler, 1, Shoes,Furniture,a,b,0,0,400,0\r\n";
constexpr char kCannotOpen[] = "データファイルを開くことができません";
constexpr char kNotSaved[] = "この実験の結果は、どのファイルにも保存できませんでした。";
constexpr char kReason[] = "\n理由: ";

enum class Trouble { FolderInItsPlace, ReadOnlyFile, ReadOnlyFolder, FullDisk };

struct Case {
  const char* name;
  Trouble trouble;
  LinesWritten::Place place;
};
const Case kCases[] = {
    {"a folder named like the results file", Trouble::FolderInItsPlace, LinesWritten::Place::DatedFile},
    {"a read-only results file", Trouble::ReadOnlyFile, LinesWritten::Place::DatedFile},
    {"a read-only folder", Trouble::ReadOnlyFolder, LinesWritten::Place::Nowhere},
    {"a full disk", Trouble::FullDisk, LinesWritten::Place::Nowhere},
};

// A 64 kB file system mounted on `folder` for the life of the object, when
// the test may mount one.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& folder) : m_folder(folder) {
    fs::create_directory(folder);
    m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return m_mounted; }
  bool MakeReadOnly() { return mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
  // Writes until no byte more fits.
  void Fill() {
    std::ofstream filler(m_folder / "filler", std::ios::binary);
    const std::string block(1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }

 private:
  fs::path m_folder;
  bool m_mounted = false;
};

// A file-size limit stands in for a full disk where nothing can be mounted:
// writing past it fails as writing to a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, m_saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
  }

 private:
  rlimit m_saved{};
  void (*m_savedHandler)(int) = nullptr;
};

class BadResultsTest : public ::testing::Test {
 protected:
  // Makes the trouble in the folder "lab" and writes the results there;
  // `made` is false when this machine cannot make it.
  LinesWritten WriteInto(Trouble trouble, bool& made) {
    SmallDisk disk("lab");
    const bool root = geteuid() == 0;
    made = true;
    if (trouble == Trouble::FolderInItsPlace) {
      fs::create_directory("lab/B01.csv");
    } else {
      WriteBytes("lab/B01.csv", kEarlierExperiment);
    }
    std::optional<FileSizeLimit> limit;
    if (trouble == Trouble::ReadOnlyFile) {
      made = root ? MountReadOnly("lab/B01.csv") : chmod("lab/B01.csv", 0444) == 0;
    } else if (trouble == Trouble::ReadOnlyFolder) {
      made = disk.Mounted() ? disk.MakeReadOnly() : !root && chmod("lab", 0555) == 0;
    } else if (trouble == Trouble::FullDisk && disk.Mounted()) {
      disk.Fill();
    } else if (trouble == Trouble::FullDisk) {
      limit.emplace(sizeof kEarlierExperiment - 1);
    }
    if (!made) return {};
    fs::current_path("lab");
    LinesWritten written = WriteResults("B01", TrialTable{}, kTime);
    fs::current_path("..");
    m_kept = ReadBytes("lab/B01.csv");
    if (trouble == Trouble::ReadOnlyFile && root) umount2("lab/B01.csv", MNT_DETACH);
    chmod("lab", 0755);
    return written;
  }

  static bool MountReadOnly(const char* file) {
    return mount(file, file, nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, file, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

  TempWorkingDir m_dir;
  std::string m_kept;
};

TEST_F(BadResultsTest, EachTroubleIsToldAndLosesNothingOnDisk) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bool made = false;
    const LinesWritten written = WriteInto(c.trouble, made);
    fs::remove_all("lab");
    if (!made) {
      std::printf("skipped: %s cannot be made here\n", c.name);
      continue;
    }
    EXPECT_EQ(written.place, c.place);
    ASSERT_FALSE(written.told.empty());
    // Each failure names its file and gives the system's reason.
    const std::string& first = written.told;
    EXPECT_EQ(first.rfind(std::string(kCannotOpen) + "\n" + (m_dir.Path() / "lab/B01.csv").string() + kReason, 0), 0u)
        << first;
    EXPECT_GT(first.size(), first.find(kReason) + std::string_view(kReason).size()) << "no reason: " << first;
    if (c.place == LinesWritten::Place::DatedFile) {
      EXPECT_TRUE(written.path.ends_with("B01-20261216-102030.csv")) << written.path;
    } else {
      // The same message goes on to say that the dated file failed too.
      const std::string& box = written.told;
      const std::string last = box.substr(box.find("\n\n") + 2);
      EXPECT_EQ(
          last.rfind(std::string(kNotSaved) + "\n" + (m_dir.Path() / "lab/B01-20261216-102030.csv").string() + kReason,
                     0),
          0u)
          << last;
      EXPECT_GT(last.size(), last.find(kReason) + std::string_view(kReason).size()) << "no reason: " << last;
    }
    if (c.trouble != Trouble::FolderInItsPlace) {
      EXPECT_EQ(m_kept, kEarlierExperiment) << "the earlier experiment's lines are untouched";
    }
  }
}

}  // namespace
