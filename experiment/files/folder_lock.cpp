#include "experiment/files/folder_lock.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/display_mark.h"
#include "platform/folder_lock.h"
#include "platform/translation.h"

namespace {

constexpr const char* kAnotherProgram = platform::TrNoop(
    "このフォルダでは、別の Brenzil が実行中です:\n%s\n"
    "そのプログラムが終わるまで、このプログラムはこのフォルダで実験の復元も新しい実験も行いません。");

platform::FolderLock g_lock;
// The folder whose lock g_lock holds: a lock is the folder's, not the
// program's, so a program that has moved to another folder asks again.
std::string g_lockedFolder;

std::string WithFolder(std::string_view text, const std::string& folder) {
  const std::size_t at = text.find("%s");
  return std::string(text.substr(0, at)) + folder + std::string(text.substr(at + 2));
}

}  // namespace

std::string CurrentFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? "." : folder.string();
}

FolderHold HoldFolder() {
  const std::string folder = CurrentFolder();
  if (g_lock.Held() && g_lockedFolder == folder) return {};
  g_lockedFolder = folder;
  switch (g_lock.Take(folder)) {
    case platform::FolderLock::Result::Held:
    case platform::FolderLock::Result::Failed: return {};
    case platform::FolderLock::Result::HeldElsewhere: break;
  }
  return {WithFolder(platform::Tr(kAnotherProgram), folder)};
}

bool FolderBusyElsewhere() { return platform::FolderLock::BusyElsewhere(CurrentFolder()); }

void MarkFolderBusy(bool busy) {
  // A folder whose mark cannot be raised only loses the quiet exit of a
  // second program; the experiment goes on. The display's mark keeps off
  // programs started in other folders as well.
  g_lock.MarkBusy(busy);
  platform::MarkDisplayBusy(busy);
}

bool DisplayBusyElsewhere() { return platform::DisplayBusyElsewhere(); }

std::string BusyDisplayName() { return platform::MarkedDisplayName(); }
