/*
 * Reads and writes files whose lines end in LF in memory and CR LF on disk, and replaces whole
 * files through the durable-file service. Write returns nothing: its failures collect in a flag
 * that Open clears and Close reports, so a writer has to check Close.
 */
#include "platform/text_file.h"

#include <unistd.h>

#include <cstdio>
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

// The text as it goes to the disk: every LF as CR LF.
std::string WithCrLf(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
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
  // One byte is kept for the terminator. With size 4 the line "abcd" comes back as "abc" and then
  // "d\n", so a piece without LF means a long line or the end of the file.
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
  const std::string bytes = WithCrLf(text);
  if (m_pFile == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), m_pFile) != bytes.size()) {
    m_bWriteFailed = true;
  }
}

bool TextFile::SyncToDisk() {
  if (m_pFile == nullptr) return false;
  // The flush comes first because fsync covers just what the C library has already handed to the
  // system. A failure here also makes a later Close return false.
  bool ok = std::fflush(m_pFile) == 0 && ::fsync(fileno(m_pFile)) == 0;
  if (!ok) m_bWriteFailed = true;
  return ok;
}

bool TextFile::Close() {
  if (m_pFile == nullptr) return false;
  // fclose stands first in the condition so that the file is closed even when an earlier write
  // failed.
  bool ok = std::fclose(m_pFile) == 0 && !m_bWriteFailed;
  m_pFile = nullptr;
  m_bWriteFailed = false;
  return ok;
}

bool PathExists(const std::string& path) {
  std::error_code error;
  // The link itself is examined, so a symbolic link that leads nowhere still counts as existing.
  // An error other than "not found", such as a folder that may not be searched, gives false
  // without throwing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool ReplaceTextFile(const std::string& path, std::string_view text) {
  return ReplaceFileDurably(path, WithCrLf(text));
}

}  // namespace platform
