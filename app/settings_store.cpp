#include "app/settings_store.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/cp932.h"
#include "platform/text_file.h"

SettingsStore g_settings;

namespace {

// A line is read in pieces of at most this many bytes; each piece counts as a
// line of its own.
constexpr std::size_t kLineBufferSize = 1024;

// None of these bytes, nor "=", can be the second byte of a double-byte
// character of code page 932, so working byte by byte steps through whole
// characters here.
constexpr std::string_view kBlank = " \t\n";

std::string_view Trim(std::string_view text) {
  std::size_t last = text.find_last_not_of(kBlank);
  if (last == std::string_view::npos) return {};
  text = text.substr(0, last + 1);
  return text.substr(text.find_first_not_of(kBlank));
}

// The run of characters that are not "=", after skipping any "=" at pos;
// pos moves past the run.
std::string_view NextRun(std::string_view text, std::size_t& pos) {
  std::size_t start = text.find_first_not_of('=', pos);
  if (start == std::string_view::npos) {
    pos = text.size();
    return {};
  }
  std::size_t end = text.find('=', start);
  if (end == std::string_view::npos) end = text.size();
  pos = end;
  return text.substr(start, end - start);
}

// Notepad's "UTF-8 with BOM" starts a file with these bytes, and what follows
// is UTF-8; the program's text is code page 932. Text that code page 932
// cannot write stays as it is.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string ProgramText(std::string_view fileBytes) {
  if (!fileBytes.starts_with(kUtf8ByteOrderMark)) return std::string(fileBytes);
  fileBytes.remove_prefix(kUtf8ByteOrderMark.size());
  return platform::Cp932FromUtf8OrAsIs(fileBytes);
}

// The next piece of the text as one read into the line buffer takes it: up
// to and including a line feed, at most kLineBufferSize - 1 bytes.
std::string_view NextPiece(std::string_view& rest) {
  std::string_view piece = rest.substr(0, kLineBufferSize - 1);
  const std::size_t lineFeed = piece.find('\n');
  if (lineFeed != std::string_view::npos) piece = piece.substr(0, lineFeed + 1);
  rest.remove_prefix(piece.size());
  return piece;
}

// The file's text with every line end as LF: CR LF, and a lone CR too, as an
// old editor ends its lines. No value the program writes holds a CR, and a
// file read as one long line would lose every key after its first at exit.
std::string WithLineFeeds(std::string_view bytes) {
  std::string text = platform::TextFromDisk(bytes);
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

}  // namespace

SettingsStore::LoadResult SettingsStore::Load(std::string_view baseName) {
  m_fileName = std::string(baseName) + ".ini";
  std::string bytes;
  switch (platform::ReadFileBytes(m_fileName, bytes)) {
    case platform::ReadStatus::Missing: m_leaveFileAlone = false; return LoadResult::Missing;
    case platform::ReadStatus::Unreadable: m_leaveFileAlone = true; return LoadResult::Unreadable;
    case platform::ReadStatus::Read: break;
  }
  m_leaveFileAlone = !LoadBytes(bytes);
  return m_leaveFileAlone ? LoadResult::NotSettings : LoadResult::Read;
}

bool SettingsStore::LoadBytes(std::string_view fileBytes) {
  const std::string text = WithLineFeeds(ProgramText(fileBytes));
  bool fitsTheFormat = true;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view piece = NextPiece(rest);
    // Only a piece that filled the buffer can be cut from its line; the cut
    // loses nothing when all that is left of the line is its line feed.
    const bool lineGoesOn = piece.back() != '\n' && !rest.empty() && rest.front() != '\n';
    const std::size_t zero = piece.find('\0');
    if (lineGoesOn || zero != std::string_view::npos) fitsTheFormat = false;
    ReadLine(piece.substr(0, zero));
  }
  return fitsTheFormat;
}

void SettingsStore::ReadLine(std::string_view line) {
  line = Trim(line);
  // A line of "=" only has no key at all: it is dropped like a blank line.
  if (line.find_first_not_of('=') == std::string_view::npos) return;
  std::size_t pos = 0;
  std::string_view key = NextRun(line, pos);
  std::string_view value = NextRun(line, pos);
  SetBytes(std::string(Trim(key)), std::string(Trim(value)));
}

bool SettingsStore::Save(std::string* failure) {
  return m_leaveFileAlone || platform::ReplaceTextFile(m_fileName, FileText(), failure);
}

std::string SettingsStore::FileText() const {
  std::string text;
  for (int i = 0; i < m_count; ++i) {
    text += m_keys[i] + " = " + m_values[i] + "\n";
  }
  return text;
}

int SettingsStore::FindKey(const std::string& key) const {
  auto entry = m_keyIndex.find(key);
  return entry == m_keyIndex.end() ? -1 : entry->second;
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  std::string current;
  if (GetString(key, current) && current == value) return;
  SetBytes(key, platform::Cp932FromUtf8OrAsIs(value));
}

void SettingsStore::SetBytes(const std::string& key, const std::string& value) {
  auto [entry, isNew] = m_keyIndex.try_emplace(key, m_count);
  if (!isNew) {
    m_values[entry->second] = value;
    return;
  }
  m_keys.push_back(key);
  m_values.push_back(value);
  ++m_count;
}

void SettingsStore::SetInt(const std::string& key, std::int32_t value) { SetString(key, std::to_string(value)); }

bool SettingsStore::GetString(const std::string& key, std::string& value) const {
  int index = FindKey(key);
  if (index < 0) return false;
  value = platform::Utf8FromCp932OrAsIs(m_values[index]);
  return true;
}

bool SettingsStore::GetInt(const std::string& key, std::int32_t& value) const {
  int index = FindKey(key);
  if (index < 0) return false;
  // strtoll saturates at the 64-bit limits, which lie beyond the 32-bit ones.
  long long number = std::strtoll(m_values[index].c_str(), nullptr, 10);
  value = static_cast<std::int32_t>(std::clamp<long long>(number, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
  return true;
}
