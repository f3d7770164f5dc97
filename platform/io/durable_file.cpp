#include "platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    // A write that takes nothing and reports no error: the disk is full.
    if (written == 0) errno = ENOSPC;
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

// The temporary file that stands beside `path` until it is renamed into
// place. The process ID keeps two running programs apart; a temporary left
// by a crashed run with the same ID is stale and goes.
std::string TemporaryBeside(const std::string& path) {
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
  std::remove(temporary.c_str());
  return temporary;
}

// False, with the system's words for errno in `failure` when it is given.
bool Failed(std::string* failure) {
  if (failure != nullptr) *failure = std::strerror(errno);
  return false;
}

}  // namespace

bool ReplaceFileDurably(const std::string& path, std::string_view bytes, std::string* failure) {
  if (path.empty()) {
    errno = ENOENT;
    return Failed(failure);
  }
  const std::string temporary = TemporaryBeside(path);
  if (WriteSyncedFile(temporary, bytes) && std::rename(temporary.c_str(), path.c_str()) == 0) {
    return SyncFolderOf(path) || Failed(failure);
  }
  Failed(failure);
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

bool RemoveFileDurably(const std::string& path, std::string* failure) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Failed(failure);
  return SyncFolderOf(path) || Failed(failure);
}

bool RenameFileDurably(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) return false;
  return SyncFolderOf(to);
}

bool AppendDurably(const std::string& path, std::string_view bytes, bool createNew, std::string& failure) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | (createNew ? O_CREAT | O_EXCL : 0), 0666));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) return Failed(&failure);
  if (WriteAll(fd.get(), bytes, status.st_size) && ::fsync(fd.get()) == 0 && fd.Close()) return true;
  Failed(&failure);
  // Whatever part went in goes again, so that a half line cannot spoil the
  // next experiment's first line.
  if (createNew) {
    ::unlink(path.c_str());
  } else {
    [[maybe_unused]] const int cut = ::truncate(path.c_str(), status.st_size);
  }
  return false;
}

bool TruncateDurably(const std::string& path, std::uint64_t length, std::string& failure) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0 || ::ftruncate(fd.get(), static_cast<off_t>(length)) != 0 || ::fsync(fd.get()) != 0) {
    return Failed(&failure);
  }
  return fd.Close() || Failed(&failure);
}

bool CreateFileDurably(const std::string& path, std::string_view bytes, std::string& failure) {
  const std::string temporary = TemporaryBeside(path);
  if (!WriteSyncedFile(temporary, bytes) ||
      ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    Failed(&failure);
    std::remove(temporary.c_str());
    return false;
  }
  return SyncFolderOf(path) || Failed(&failure);
}

}  // namespace platform
