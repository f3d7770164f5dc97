// The settings file (Vorlith.ini): lines "key = value" in text mode, held in
// memory as an ordered list of entries with unique, case-sensitive keys.
// Keys and values are code page 932 bytes. GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SettingsStore {
 public:
  // Forms the file name "<baseName>.ini" and reads the file's lines into the
  // store. A missing or unreadable file leaves the store as it is.
  void Load(std::string_view baseName);
  // Writes every entry as "key = value" to the file named by Load, replacing
  // the old file only once the new one is complete. A failure leaves the old
  // file as it was and is not reported.
  void Save();

  // Gives the first entry with this key the value, or appends a new entry.
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, std::int32_t value);
  // Copies the value of the first entry with this key into value; false
  // (value untouched) if there is none.
  bool GetString(const std::string& key, std::string& value) const;
  // Reads the value as a decimal integer into value: leading white space,
  // an optional sign, digits up to the first non-digit; no digits reads as
  // 0, and numbers beyond 32 bits as 2147483647 or -2147483648. False (value
  // untouched) if there is no entry with this key.
  bool GetInt(const std::string& key, std::int32_t& value) const;

  std::string m_strFileName;
  std::int32_t m_nCount = 0;
  std::vector<std::string> m_aKeys;
  std::vector<std::string> m_aValues;

 private:
  int FindKey(const std::string& key) const;
  void ReadLine(std::string_view line);
};

extern SettingsStore g_settings;
