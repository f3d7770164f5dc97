#include "platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace platform {
namespace {

// Closes the descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return m_fd; }
  // Closes now; false when the close reports an error (a late write error).
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

bool WriteAll(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

// A rename or a removal is a change of the folder: it is on the disk only
// once the folder itself is synced.
bool SyncFolderOf(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  const char* folder = parent.empty() ? "." : parent.c_str();
  Descriptor fd(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

bool WriteSyncedFile(const std::string& path, std::string_view bytes) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) return false;
  const bool written = WriteAll(fd.get(), bytes, 0) && ::fsync(fd.get()) == 0;
  return fd.Close() && written;
}

}  // namespace

bool ReplaceFileDurably(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  // The process ID keeps two running programs apart; a temporary left by a
  // crashed run with the same ID is stale and goes.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
  std::remove(temporary.c_str());
  if (WriteSyncedFile(temporary, bytes) && std::rename(temporary.c_str(), path.c_str()) == 0) {
    return SyncFolderOf(path);
  }
  std::remove(temporary.c_str());
  return false;
}

bool OverwriteDurably(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) return false;
  if (offset + bytes.size() > static_cast<std::uint64_t>(status.st_size)) return false;
  const bool written = WriteAll(fd.get(), bytes, static_cast<off_t>(offset)) && ::fdatasync(fd.get()) == 0;
  return fd.Close() && written;
}

bool RemoveFileDurably(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  return SyncFolderOf(path);
}

bool RenameFileDurably(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) return false;
  return SyncFolderOf(to);
}

}  // namespace platform
