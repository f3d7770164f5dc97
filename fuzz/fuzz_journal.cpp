// The journal reader against any bytes: it never reads outside them, never
// crashes, and the copy it accepts is written back byte for byte into its
// slot (the format has one spelling for each state); a copy of an earlier
// version is written as the current one, which reads back the same.
//
// An input that starts with "BRZJ" is read as a whole journal file. Any
// other input is taken as the payload of a copy and made into a file first
// (header, zlib's CRC-32, which must equal the journal's own, an empty
// second slot): random bytes almost never carry a right checksum, and this
// way the fuzzer reaches the payload's fields. Seeds: fuzz/corpus/journal/.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "experiment/files/journal.h"
#include "fuzz/fuzz_check.h"

namespace {

void AppendLittle(std::string& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string FileAround(std::string_view payload) {
  const auto slotSize = static_cast<std::uint32_t>(payload.size() + 24);
  std::string copy = "BRZJ";
  AppendLittle(copy, kJournalVersion);
  AppendLittle(copy, slotSize);
  AppendLittle(copy, 0);
  AppendLittle(copy, static_cast<std::uint32_t>(payload.size()));
  copy += payload;
  AppendLittle(copy, static_cast<std::uint32_t>(
                         crc32(0, reinterpret_cast<const Bytef*>(copy.data()), static_cast<uInt>(copy.size()))));
  return copy + std::string(slotSize, '\0');
}

// The version field of a copy, after the magic.
std::uint32_t VersionOf(std::string_view copy) {
  std::uint32_t version = 0;
  for (int i = 0; i < 4; ++i) version |= std::uint32_t{static_cast<std::uint8_t>(copy[4 + i])} << (8 * i);
  return version;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string file = input.starts_with("BRZJ") ? std::string(input) : FileAround(input);
  if (const std::optional<JournalState> state = ReadJournal(file)) {
    const auto slotSize = static_cast<std::uint32_t>(file.size() / 2);
    const std::string copy = file.substr(SlotOffset(*state, slotSize), slotSize);
    if (VersionOf(copy) == kJournalVersion) {
      FuzzRequire(JournalSlot(*state, slotSize) == copy, "the copy read is written back byte for byte into its slot");
    } else {
      const std::string current = NewJournalFile(*state, SlotSizeFor(*state));
      const std::optional<JournalState> again = ReadJournal(current);
      FuzzRequire(again && NewJournalFile(*again, SlotSizeFor(*again)) == current,
                  "a copy of an earlier version, written as the current one, reads back the same");
    }
  }
  return 0;
}
