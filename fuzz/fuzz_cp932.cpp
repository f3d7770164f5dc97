// The code page 932 crossing on any bytes, taken both as code page 932 and
// as UTF-8: what one direction accepts, the other takes back, and stepping
// through accepted code page 932 text by whole characters ends at its end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/cp932.h"

namespace {

bool EndsOnACharacter(std::string_view cp932) {
  std::size_t i = 0;
  while (i < cp932.size()) i += platform::IsCp932LeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
  return i == cp932.size();
}

void CheckFromCp932(std::string_view bytes) {
  const std::optional<std::string> utf8 = platform::Utf8FromCp932(bytes);
  if (!utf8) return;
  FuzzRequire(EndsOnACharacter(bytes), "valid code page 932 text never ends inside a character");
  const std::optional<std::string> back = platform::Cp932FromUtf8(*utf8);
  FuzzRequire(back.has_value(), "text read from code page 932 can be written back");
  const std::optional<std::string> again = platform::Utf8FromCp932(*back);
  FuzzRequire(again == utf8, "written back, it reads as the same text");
}

void CheckFromUtf8(std::string_view bytes) {
  const std::optional<std::string> cp932 = platform::Cp932FromUtf8(bytes);
  if (!cp932) return;
  FuzzRequire(EndsOnACharacter(*cp932), "written code page 932 text ends on a whole character");
  FuzzRequire(platform::Utf8FromCp932(*cp932).has_value(), "written code page 932 text reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckFromCp932(bytes);
  CheckFromUtf8(bytes);
  return 0;
}
