#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// Converts the whole text or nothing: an unconvertible or incomplete
// character fails the call instead of being dropped or replaced. Both
// encodings are stateless, so no final flush is needed.
std::optional<std::string> Convert(const char* toCode, const char* fromCode, std::string_view text) {
  iconv_t cd = iconv_open(toCode, fromCode);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;

  std::string out(text.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(text.data());  // iconv's signature; it only reads
  std::size_t inLeft = text.size();
  std::size_t used = 0;
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    used = out.size() - outLeft;
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    out.resize(out.size() * 2);
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(used);
  return out;
}

}  // namespace

std::optional<std::string> Cp932FromUtf8(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

std::optional<std::string> Utf8FromCp932(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

std::string Utf8FromCp932OrAsIs(std::string_view cp932) { return Utf8FromCp932(cp932).value_or(std::string(cp932)); }

std::string Cp932FromUtf8OrAsIs(std::string_view utf8) { return Cp932FromUtf8(utf8).value_or(std::string(utf8)); }

std::string Cp932Spelling(std::string_view utf8) {
  const std::optional<std::string> cp932 = Cp932FromUtf8(utf8);
  if (!cp932) return std::string(utf8);
  return Utf8FromCp932(*cp932).value_or(std::string(utf8));
}

}  // namespace platform
