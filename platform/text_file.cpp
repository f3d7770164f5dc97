#include "platform/text_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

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

}  // namespace

TextFile::~TextFile() {
  if (m_pFile != nullptr) std::fclose(m_pFile);
}

bool TextFile::Open(const std::string& path, Mode mode) {
  if (m_pFile != nullptr) return false;
  m_pFile = std::fopen(path.c_str(), FopenMode(mode));
  m_bWriteFailed = false;
  return m_pFile != nullptr;
}

bool TextFile::GetLine(char* buffer, std::size_t size) {
  if (m_pFile == nullptr || size == 0) return false;
  std::size_t count = 0;
  while (count + 1 < size) {
    int c = std::getc(m_pFile);
    if (c == EOF) break;
    if (c == '\r') {
      int next = std::getc(m_pFile);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, m_pFile);
      }
    }
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[count] = '\0';
  return count > 0;
}

void TextFile::Write(std::string_view text) {
  if (m_pFile == nullptr) {
    m_bWriteFailed = true;
    return;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    if (std::fwrite(text.data() + start, 1, end - start, m_pFile) != end - start) m_bWriteFailed = true;
    if (lf == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, m_pFile) != 2) m_bWriteFailed = true;
    start = lf + 1;
  }
}

bool TextFile::SyncToDisk() {
  if (m_pFile == nullptr) return false;
  bool ok = std::fflush(m_pFile) == 0 && ::fsync(fileno(m_pFile)) == 0;
  if (!ok) m_bWriteFailed = true;
  return ok;
}

bool TextFile::Close() {
  if (m_pFile == nullptr) return false;
  bool ok = std::fclose(m_pFile) == 0 && !m_bWriteFailed;
  m_pFile = nullptr;
  m_bWriteFailed = false;
  return ok;
}

bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool ReplaceTextFile(const std::string& path, std::string_view text) {
  if (path.empty()) return false;
  // The process ID keeps two running programs apart; a temporary left by a
  // crashed run with the same ID is stale and goes.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
  std::remove(temporary.c_str());

  TextFile file;
  if (!file.Open(temporary, TextFile::Mode::CreateNew)) return false;
  file.Write(text);
  bool written = file.SyncToDisk();
  written = file.Close() && written;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace platform
