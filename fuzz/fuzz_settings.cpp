// The settings parser on any bytes, as a Vorlith.ini could hold them: the
// store keeps its invariants, every key finds its entry, and what Save would
// write reads back as the same entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "app/settings_store.h"
#include "fuzz/fuzz_check.h"
#include "platform/cp932.h"
#include "platform/text_file.h"

namespace {

void CheckEntries(const SettingsStore& store) {
  const auto count = static_cast<std::size_t>(store.m_count);
  FuzzRequire(store.m_keys.size() == count && store.m_values.size() == count, "one key and one value per entry");
  std::unordered_set<std::string_view> keys;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& key = store.m_keys[i];
    FuzzRequire(keys.insert(key).second, "no two entries have the same key");
    FuzzRequire(key.find_first_of(std::string_view("\0\n=", 3)) == std::string::npos,
                "a key holds no zero byte, line feed or \"=\"");
    FuzzRequire(store.m_values[i].find_first_of(std::string_view("\0\n=", 3)) == std::string::npos,
                "a value holds no zero byte, line feed or \"=\"");
    std::string value;
    FuzzRequire(store.GetString(key, value) && value == platform::Utf8FromCp932OrAsIs(store.m_values[i]),
                "a key finds its own entry, read as UTF-8");
    std::int32_t number = 0;
    FuzzRequire(store.GetInt(key, number), "every value reads as a number");
  }
}

// The file that Save writes, read back, holds the same entries. Not so, by
// the format's own rules, for an empty key (its line " = v" reads as the key
// v), for a first key that begins with the bytes of a byte-order mark, and
// for lines too long for one read, which LoadBytes reports.
void CheckReadBack(const SettingsStore& store) {
  const std::string text = store.FileText();
  if (text.starts_with("\xEF\xBB\xBF")) return;
  for (const std::string& key : store.m_keys) {
    if (key.empty()) return;
  }
  SettingsStore reread;
  if (!reread.LoadBytes(platform::TextToDisk(text))) return;
  FuzzRequire(reread.m_keys == store.m_keys && reread.m_values == store.m_values,
              "what Save writes reads back as the same entries");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SettingsStore store;
  store.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckEntries(store);
  CheckReadBack(store);
  return 0;
}
