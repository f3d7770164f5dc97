// Code page 932 (Windows Shift-JIS) <-> UTF-8, through glibc iconv.
//
// The results file, the timing log, the practice file, the settings file and
// the journal's texts are code page 932 text, as on the program's home
// system; the window system, Linux file names and the program inside speak
// UTF-8. These calls are the crossing, made where such a file is written or
// read (and where a picture file named in code page 932 is looked for).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// nullopt when the text holds a character that code page 932 cannot write
// (or is not valid UTF-8).
std::optional<std::string> Cp932FromUtf8(std::string_view utf8);
// nullopt when the bytes are not valid code page 932 text.
std::optional<std::string> Utf8FromCp932(std::string_view cp932);

// The same crossings for text that must go on even where it fails: text
// that cannot be converted comes back as it is (a name already typed in
// UTF-8, bytes in neither encoding), so that a file is still found by the
// bytes it was named with and a message still shows something.
std::string Utf8FromCp932OrAsIs(std::string_view cp932);
std::string Cp932FromUtf8OrAsIs(std::string_view utf8);

// The text spelled as code page 932 gives it back (a character with two
// spellings in Unicode, "〜" and "～", comes back as one), so that two texts
// are the same inside exactly when their written bytes are. Text that code
// page 932 cannot write comes back as it is.
std::string Cp932Spelling(std::string_view utf8);

// True for the first byte of a double-byte character. Its second byte may be
// any of 0x40..0x7E, 0x80..0xFC, so it can equal "\" (0x5C): text must be
// stepped through by whole characters, never byte by byte.
constexpr bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace platform
