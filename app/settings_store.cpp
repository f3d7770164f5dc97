#include "app/settings_store.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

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

}  // namespace

void SettingsStore::Load(std::string_view baseName) {
  m_strFileName = std::string(baseName) + ".ini";
  platform::TextFile file;
  if (!file.Open(m_strFileName, platform::TextFile::Mode::Read)) return;
  char buffer[kLineBufferSize];
  while (file.GetLine(buffer, sizeof buffer)) {
    ReadLine(buffer);  // a zero byte ends the line
  }
  file.Close();
}

void SettingsStore::ReadLine(std::string_view line) {
  line = Trim(line);
  // A line of "=" only has no key at all: it is dropped like a blank line.
  if (line.find_first_not_of('=') == std::string_view::npos) return;
  std::size_t pos = 0;
  std::string_view key = NextRun(line, pos);
  std::string_view value = NextRun(line, pos);
  SetString(std::string(Trim(key)), std::string(Trim(value)));
}

void SettingsStore::Save() {
  std::string text;
  for (int i = 0; i < m_nCount; ++i) {
    text += m_aKeys[i] + " = " + m_aValues[i] + "\n";
  }
  platform::ReplaceTextFile(m_strFileName, text);
}

int SettingsStore::FindKey(const std::string& key) const {
  for (int i = 0; i < m_nCount; ++i) {
    if (m_aKeys[i] == key) return i;
  }
  return -1;
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  int index = FindKey(key);
  if (index >= 0) {
    m_aValues[index] = value;
    return;
  }
  m_aKeys.push_back(key);
  m_aValues.push_back(value);
  ++m_nCount;
}

void SettingsStore::SetInt(const std::string& key, std::int32_t value) { SetString(key, std::to_string(value)); }

bool SettingsStore::GetString(const std::string& key, std::string& value) const {
  int index = FindKey(key);
  if (index < 0) return false;
  value = m_aValues[index];
  return true;
}

bool SettingsStore::GetInt(const std::string& key, std::int32_t& value) const {
  int index = FindKey(key);
  if (index < 0) return false;
  // strtoll saturates at the 64-bit limits, which lie beyond the 32-bit ones.
  long long number = std::strtoll(m_aValues[index].c_str(), nullptr, 10);
  value = static_cast<std::int32_t>(std::clamp<long long>(number, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
  return true;
}
