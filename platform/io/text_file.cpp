#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/durable_file.h"

namespace platform {
namespace {

// Files are opened in binary: the CR LF translation is done here, so that it
// does not depend on the C library.
const char* FopenMode(TextFile::Mode mode) {
  switch (mode) {
    case TextFile::Mode::Read: return "rb";
    case TextFile::Mode::Write: return "wb";
    case TextFile::Mode::Append: return "ab";
    case TextFile::Mode::CreateNew: return "wbx";
  }
  return "rb";
}

// Appends everything left in the open file to bytes. False on a read error.
bool ReadToEnd(int fd, std::string& bytes) {
  char chunk[65536];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

// The path once symbolic links at its end are followed, as far as they lead
// (the last one may lead to a file not there yet). Links in a loop are given
// up after as many steps as the system itself takes.
std::filesystem::path LinkTarget(const std::filesystem::path& path) {
  constexpr int kMaxLinks = 40;
  std::filesystem::path current = path;
  for (int step = 0; step < kMaxLinks; ++step) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) break;
    std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) break;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current;
}

}  // namespace

TextFile::~TextFile() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool TextFile::Open(const std::string& path, Mode mode) {
  if (m_file != nullptr) return false;
  m_file = std::fopen(path.c_str(), FopenMode(mode));
  m_writeFailed = false;
  return m_file != nullptr;
}

void TextFile::Write(std::string_view text) {
  if (m_file == nullptr) {
    m_writeFailed = true;
    return;
  }
  const std::string bytes = TextToDisk(text);
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) m_writeFailed = true;
}

bool TextFile::Close() {
  if (m_file == nullptr) return false;
  bool ok = std::fclose(m_file) == 0 && !m_writeFailed;
  m_file = nullptr;
  m_writeFailed = false;
  return ok;
}

std::string TextToDisk(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t lineFeed = text.find('\n', start);
    if (lineFeed == std::string_view::npos) {
      bytes.append(text, start);
      break;
    }
    bytes.append(text, start, lineFeed - start);
    bytes += "\r\n";
    start = lineFeed + 1;
  }
  return bytes;
}

std::string TextFromDisk(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t crLf = bytes.find("\r\n", start);
    if (crLf == std::string_view::npos) crLf = bytes.size();
    text.append(bytes, start, crLf - start);
    start = crLf + 1;  // the LF of a CR LF starts the next run
  }
  return text;
}

ReadStatus ReadFileBytes(const std::string& path, std::string& bytes, std::string* failure) {
  bytes.clear();
  // Without O_NONBLOCK, opening a pipe would wait for a writer forever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (failure != nullptr) *failure = std::strerror(errno);
    return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
  }
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!regular) errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  const bool ok = regular && ReadToEnd(fd, bytes);
  if (!ok && failure != nullptr) *failure = std::strerror(errno);
  ::close(fd);
  if (ok) return ReadStatus::Read;
  bytes.clear();
  return ReadStatus::Unreadable;
}

bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string FullPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

bool ReplaceTextFile(const std::string& path, std::string_view text, std::string* failure) {
  return ReplaceFileDurably(LinkTarget(path).string(), TextToDisk(text), failure);
}

}  // namespace platform
