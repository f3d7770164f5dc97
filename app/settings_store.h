// The settings file (Vorlith.ini): lines "key = value" in text mode, held in
// memory as an ordered list of entries with unique, case-sensitive keys.
// The file is code page 932 text and the entries hold its bytes as they
// are, so that what is not changed is written back the same; GetString and
// SetString give and take UTF-8, as the rest of the program speaks. GUI
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SettingsStore {
 public:
  // What Load found at the file's place.
  enum class LoadResult {
    Read,         // the file was read whole
    Missing,      // no file: Save creates it
    Unreadable,   // something is there but could not be read (no permission,
                  // a folder, a read error): Save leaves it alone
    NotSettings,  // a zero byte, or a line longer than 1023 bytes, which no
                  // settings file holds: what could be read is in the store,
                  // but writing it back would lose the rest, so Save leaves
                  // the file alone
  };

  // Forms the file name "<baseName>.ini" and reads the file into the store
  // (LoadBytes). A file that is missing or unreadable leaves the store as it
  // is.
  LoadResult Load(std::string_view baseName);
  // Reads a settings file's bytes, as they are on disk, into the store: CR LF
  // ends a line, and so do a lone LF and a lone CR; a line arrives in pieces of at most 1023 bytes (each piece
  // a line of its own), a zero byte ends a line. A leading UTF-8 byte-order
  // mark is skipped and the UTF-8 text after it taken as code page 932. False
  // when the bytes hold a zero byte or a line longer than 1023 bytes.
  bool LoadBytes(std::string_view fileBytes);
  // Writes every entry as "key = value" to the file named by Load, replacing
  // the old file only once the new one is complete. Does nothing when Load
  // found a file it must leave alone (start-up has said so). False when the
  // file could not be written, with the system's words for why in `failure`
  // when it is given; the old file then stays as it was.
  bool Save(std::string* failure = nullptr);
  // What Save writes: one "key = value" line per entry, in store order, each
  // ending in LF (CR LF once on disk).
  std::string FileText() const;

  // Gives the first entry with this key the value (UTF-8, kept as code page
  // 932 where it can be written so), or appends a new entry. An entry that
  // already reads as the value keeps its bytes.
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, std::int32_t value);
  // Copies the value of the first entry with this key into value, as UTF-8
  // (bytes that are not code page 932 text as they are); false (value
  // untouched) if there is none.
  bool GetString(const std::string& key, std::string& value) const;
  // Reads the value as a decimal integer into value: leading white space,
  // an optional sign, digits up to the first non-digit; no digits reads as
  // 0, and numbers beyond 32 bits as 2147483647 or -2147483648. False (value
  // untouched) if there is no entry with this key.
  bool GetInt(const std::string& key, std::int32_t& value) const;

  // The entries, as the file's bytes. Change them only through SetString,
  // which keeps the index of keys up to date.
  std::string m_fileName;
  std::int32_t m_count = 0;
  std::vector<std::string> m_keys;
  std::vector<std::string> m_values;

 private:
  int FindKey(const std::string& key) const;
  void SetBytes(const std::string& key, const std::string& bytes);
  void ReadLine(std::string_view line);

  // Each key's entry, so that finding one does not scan the entries: a file
  // of many lines loads in time proportional to its length.
  std::unordered_map<std::string, int> m_keyIndex;
  // Set by Load when the file on disk must not be overwritten.
  bool m_leaveFileAlone = false;
};

extern SettingsStore g_settings;
