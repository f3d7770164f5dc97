// Start-up and exit with a Vorlith.ini that is damaged, odd or not a file at
// all: the program starts with what it could read, tells the experimenter
// once where it matters, and never loses a file it could not read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/brenzil_app.h"
#include "app/settings_store.h"
#include "message_box_recorder.h"
#include "platform/message_queue.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const char kPath[] = "Vorlith.ini";

// Pieces of the two start-up messages: a file that could not be read, and a
// file that holds what no settings file holds. Both say that exit leaves the
// file alone.
const char kUnreadable[] = "設定ファイルを読み込めませんでした";
const char kNotSettings[] = "設定ではない内容";
const char kLeftAlone[] = "このファイルは終了時にも上書きしません";

struct BadSettingsCase {
  const char* name;
  std::function<void()> setUp;  // puts whatever the case has at Vorlith.ini
  std::string subject;          // the values start-up takes
  std::int32_t seed;
  const char* message;                   // a piece of the one message; null: none
  std::optional<std::string> rewritten;  // the file after exit; nullopt: as it was
  bool startAsOtherUser = false;         // read by a user who may not read it
};

void File(const std::string& bytes) { WriteBytes(kPath, bytes); }

// What is at the path, bytes and all, to see that exit left it as it was.
std::string WhatIsAt(const fs::path& path) {
  const fs::file_status status = fs::symlink_status(path);
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
  if (fs::is_directory(status)) {
    std::string folder = "folder";
    for (const auto& entry : fs::directory_iterator(path)) folder += " " + WhatIsAt(entry.path());
    return folder;
  }
  if (fs::is_fifo(status)) return "pipe";
  if (fs::is_regular_file(status))
    return "file " + std::to_string(static_cast<int>(status.permissions())) + ": " + ReadBytes(path);
  return "nothing";
}

// Root may read any file: to meet a file it may not read, start-up runs as
// the user nobody.
class StartingUser {
 public:
  explicit StartingUser(bool other) : m_switched(other && ::geteuid() == 0) {
    if (m_switched) {
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }
  ~StartingUser() {
    if (m_switched) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }

 private:
  bool m_switched;
};

void PumpAll() {
  platform::QueuedMessage msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

class BadSettings : public ::testing::TestWithParam<BadSettingsCase> {
 protected:
  void SetUp() override {
    g_settings = SettingsStore{};
    PumpAll();
  }
  void TearDown() override { PumpAll(); }

  TempWorkingDir m_dir;
};

TEST_P(BadSettings, StartsWithWhatItCouldReadTellsOnceLosesNothing) {
  const BadSettingsCase& c = GetParam();
  c.setUp();
  const std::string before = WhatIsAt(kPath);
  MessageBoxRecorder boxes;
  BrenzilApp app;
  {
    StartingUser user(c.startAsOtherUser);
    ASSERT_TRUE(app.Start());
  }
  EXPECT_EQ(app.m_setUp.subjectId, c.subject);
  EXPECT_EQ(app.m_setUp.randomSeed, c.seed);
  if (c.message == nullptr) {
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
  } else {
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(c.message), std::string::npos) << boxes.Texts()[0];
    EXPECT_NE(boxes.Texts()[0].find(kLeftAlone), std::string::npos) << boxes.Texts()[0];
    EXPECT_NE(boxes.Texts()[0].find((m_dir.Path() / kPath).string()), std::string::npos)
        << "the message names the file";
  }

  app.m_mainWnd->PostClose();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.Finish(), 0);
  EXPECT_EQ(boxes.Texts().size(), c.message == nullptr ? 0u : 1u) << "the experimenter is told once, at start-up";
  if (c.rewritten) {
    EXPECT_EQ(ReadBytes(kPath), *c.rewritten);
  } else {
    EXPECT_TRUE(WhatIsAt(kPath) == before)
        << "exit changed what was at Vorlith.ini: " << WhatIsAt(kPath).substr(0, 200);
  }
}

std::string Utf16Le(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += {c, '\0'};
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettings,
    ::testing::Values(
        BadSettingsCase{"Missing", [] {}, "SBJ0000", 0, nullptr, "subject = SBJ0000\r\nrandom_seed = 0\r\n"s},
        BadSettingsCase{"ZeroByteInALine", [] { File("subject = S01\0junk\r\nrandom_seed = 5\r\n"s); }, "S01", 5,
                        kNotSettings, std::nullopt},
        BadSettingsCase{"ZeroedByACrash", [] { File(std::string(4096, '\0')); }, "SBJ0000", 0, kNotSettings,
                        std::nullopt},
        BadSettingsCase{"Utf16FromNotepad", [] { File(Utf16Le("subject = S01\r\nrandom_seed = 5\r\n")); }, "SBJ0000", 0,
                        kNotSettings, std::nullopt},
        // Code page 932 text need not be UTF-8, and odd bytes are the
        // experimenter's own: they are kept byte for byte.
        BadSettingsCase{
            "BytesThatAreNotUtf8",
            [] { File("subject = \x82\xA0\xFF\x80\x01\r\n\x7F\xFE\xFD = \x81\x5C\r\nrandom_seed = 3\r\n"); },
            "\x82\xA0\xFF\x80\x01", 3, nullptr,
            "subject = \x82\xA0\xFF\x80\x01\r\n\x7F\xFE\xFD = \x81\x5C\r\nrandom_seed = 3\r\n"s},
        BadSettingsCase{"TenMegabyteLine",
                        [] { File("subject = S01\r\n" + std::string(10'000'000, 'x') + "\r\nrandom_seed = 9\r\n"); },
                        "S01", 9, kNotSettings, std::nullopt},
        // An old editor ends lines with CR alone: each is a line, and exit
        // writes every key back (with CR LF).
        BadSettingsCase{"CrOnlyLineEnds",
                        [] {
                          File(
                              "subject = S01\rrandom_seed = 4\rcatalogue = lab.csv\rpicture_ms = 500\r"
                              "blank_ms = 800\rpractice_trials = 4\rlanguage = ja\r");
                        },
                        "S01", 4, nullptr,
                        "subject = S01\r\nrandom_seed = 4\r\ncatalogue = lab.csv\r\npicture_ms = 500\r\n"
                        "blank_ms = 800\r\npractice_trials = 4\r\nlanguage = ja\r\n"s},
        BadSettingsCase{"ByteOrderMarkFromNotepad", [] { File("\xEF\xBB\xBFsubject = S01\r\nrandom_seed = 4\r\n"); },
                        "S01", 4, nullptr, "subject = S01\r\nrandom_seed = 4\r\n"s},
        BadSettingsCase{"Folder",
                        [] {
                          fs::create_directory(kPath);
                          WriteBytes(fs::path(kPath) / "inside.txt", "kept");
                        },
                        "SBJ0000", 0, kUnreadable, std::nullopt},
        BadSettingsCase{"NoReadPermission",
                        [] {
                          File("subject = S01\r\nrandom_seed = 5\r\n");
                          fs::permissions(kPath, fs::perms::none);
                          fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
                        },
                        "SBJ0000", 0, kUnreadable, std::nullopt, true},
        // Reading a process's own memory from its start fails with EIO.
        BadSettingsCase{"ReadError", [] { fs::create_symlink("/proc/self/mem", kPath); }, "SBJ0000", 0, kUnreadable,
                        std::nullopt},
        BadSettingsCase{"PipeWithoutWriter", [] { ASSERT_EQ(::mkfifo(kPath, 0600), 0); }, "SBJ0000", 0, kUnreadable,
                        std::nullopt}),
    [](const ::testing::TestParamInfo<BadSettingsCase>& info) { return std::string(info.param.name); });

}  // namespace
