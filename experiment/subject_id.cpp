#include "experiment/subject_id.h"

#include "platform/cp932.h"
#include "platform/translation.h"

namespace {

// Marked for translation here, translated where the message is shown.
constexpr const char* kNotCp932 =
    platform::TrNoop("Subject ID に、シフトJIS で書けない文字が含まれています。別の文字で入力してください。");
constexpr const char* kPathSeparator =
    platform::TrNoop("Subject ID に「/」「\\」「¥」は使えません。結果ファイルの名前になるためです。");
constexpr const char* kComma =
    platform::TrNoop("Subject ID に「,」(コンマ)は使えません。結果ファイルの列がずれるためです。");
constexpr const char* kControlCharacter = platform::TrNoop("Subject ID にタブなどの制御文字は使えません。");
constexpr const char* kDotName = platform::TrNoop("Subject ID を「.」や「..」だけにすることはできません。");
constexpr const char* kTooLong =
    platform::TrNoop("Subject ID が長すぎます。結果ファイルの名前にできるよう、短くしてください。");

// A file name holds at most 255 bytes (of UTF-8, on Linux). The longest name
// made from the ID is the dated file written when the subject's own file
// cannot be opened, "<ID>-YYYYMMDD-hhmmss-NN.csv": an ID that does not fit
// there would leave a session with nowhere to go.
constexpr std::size_t kLongestIdBytes = 255 - std::string_view("-YYYYMMDD-hhmmss-NN.csv").size();

bool IsControlCharacter(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Only single-byte characters are looked at: the second byte of a
// double-byte character may equal "\" (0x5C) without being one. The yen sign
// typed on a Japanese keyboard arrives here as 0x5C as well.
std::optional<std::string> SingleByteProblem(std::string_view cp932) {
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp932[i]);
    if (platform::IsCp932LeadByte(byte)) {
      ++i;
      continue;
    }
    if (byte == '/' || byte == '\\') return kPathSeparator;
    if (byte == ',') return kComma;
    if (IsControlCharacter(byte)) return kControlCharacter;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SubjectIdProblem(const std::optional<std::string>& cp932) {
  if (!cp932) return kNotCp932;
  if (*cp932 == "." || *cp932 == "..") return kDotName;
  if (platform::Utf8FromCp932(*cp932).value_or(*cp932).size() > kLongestIdBytes) return kTooLong;
  return SingleByteProblem(*cp932);
}
