#include "experiment/files/subject_id.h"

#include <algorithm>
#include <cctype>

#include "experiment/files/subject_files.h"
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
constexpr const char* kQuote = platform::TrNoop(
    "Subject ID "
    "に「\"」は使えません。結果ファイルを読むプログラムが、そこから先の列をひとつにまとめてしまうためです。");
constexpr const char* kControlCharacter = platform::TrNoop("Subject ID にタブなどの制御文字は使えません。");
constexpr const char* kDotName = platform::TrNoop("Subject ID を「.」や「..」だけにすることはできません。");
constexpr const char* kTooLong =
    platform::TrNoop("Subject ID が長すぎます。結果ファイルの名前にできるよう、短くしてください。");
constexpr const char* kEmpty =
    platform::TrNoop("Subject ID を入力してください。空や空白だけの ID は、結果ファイルの名前にできません。");
constexpr const char* kEdgeBlank = platform::TrNoop(
    "Subject ID の最初と最後に空白（全角の空白も）は使えません。空白の有無だけが違う ID "
    "が、別の被験者になるためです。");
constexpr const char* kCompanionSuffix = platform::TrNoop(
    "Subject ID の終わりを「-timing」「-pilot」「-practice」「-report」や「-日付-時刻」（-20261215-143005 "
    "など）にすることはできません。ほかの被験者のファイルと同じ名前になるためです。");

// A file name holds at most 255 bytes (of UTF-8, on Linux). The longest name
// made from the ID is the dated file written when a pilot's practice file
// cannot be opened, "<ID>-pilot-practice-YYYYMMDD-hhmmss-NN.csv": an ID that
// does not fit there would leave those lines with nowhere to go.
constexpr std::size_t kLongestIdBytes = 255 - std::string_view(kPilotSuffix).size() -
                                        std::string_view(kPracticeSuffix).size() -
                                        std::string_view("-YYYYMMDD-hhmmss-NN.csv").size();
static_assert(std::string_view(kPracticeSuffix).size() >= std::string_view(kTimingLogSuffix).size(),
              "the practice file's name is the longest made from an ID");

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
    // The results file writes the ID unquoted; a CSV reader takes a quote
    // as the start of a quoted cell.
    if (byte == '"') return kQuote;
    if (IsControlCharacter(byte)) return kControlCharacter;
  }
  return std::nullopt;
}

// The ideographic (full-width) space in code page 932.
constexpr std::string_view kFullWidthSpace = "\x81\x40";

// The ID without its leading and trailing blanks, ASCII or full-width,
// stepped through by whole characters: the second byte of a double-byte
// character may be 0x81 or 0x40.
std::string_view WithoutEdgeBlanks(std::string_view id) {
  std::size_t first = id.size();
  std::size_t end = 0;
  for (std::size_t i = 0; i < id.size();) {
    const std::size_t length = platform::IsCp932LeadByte(static_cast<unsigned char>(id[i])) ? 2 : 1;
    const std::string_view character = id.substr(i, length);
    if (character != " " && character != "\t" && character != kFullWidthSpace) {
      first = std::min(first, i);
      end = i + character.size();
    }
    i += length;
  }
  return first < end ? id.substr(first, end - first) : std::string_view{};
}

bool IsBlank(std::string_view id) { return WithoutEdgeBlanks(id).empty(); }

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(end[i]))) {
      return false;
    }
  }
  return true;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "-dddddddd-dddddd", as a dated file adds it.
bool EndsInADateAndTime(std::string_view id) {
  const std::size_t n = id.size();
  return n >= 16 && id[n - 16] == '-' && id[n - 7] == '-' && AllDigits(id.substr(n - 15, 8)) &&
         AllDigits(id.substr(n - 6));
}

// A dated file's ending, with or without the "-n" it gets when its name was
// taken.
bool EndsLikeADatedFile(std::string_view id) {
  if (EndsInADateAndTime(id)) return true;
  const std::size_t dash = id.rfind('-');
  return dash != std::string_view::npos && AllDigits(id.substr(dash + 1)) && EndsInADateAndTime(id.substr(0, dash));
}

bool EndsLikeACompanionFile(std::string_view id) {
  for (const std::string_view suffix : kCompanionSuffixes) {
    if (EndsWithIgnoringCase(id, suffix)) return true;
  }
  return EndsLikeADatedFile(id);
}

}  // namespace

std::optional<std::string> FileNameProblem(std::string_view id) {
  const std::optional<std::string> cp932 = platform::Cp932FromUtf8(id);
  if (!cp932) return kNotCp932;
  if (IsBlank(*cp932)) return kEmpty;
  if (WithoutEdgeBlanks(*cp932).size() != cp932->size()) return kEdgeBlank;
  if (*cp932 == "." || *cp932 == "..") return kDotName;
  if (platform::Utf8FromCp932OrAsIs(*cp932).size() > kLongestIdBytes) return kTooLong;
  return SingleByteProblem(*cp932);
}

std::optional<std::string> SubjectIdProblem(std::string_view id) {
  if (std::optional<std::string> problem = FileNameProblem(id)) return problem;
  if (EndsLikeACompanionFile(platform::Cp932FromUtf8OrAsIs(id))) return kCompanionSuffix;
  return std::nullopt;
}

std::optional<std::string> SubjectIdAsWritten(std::string_view typed) {
  const std::optional<std::string> cp932 = platform::Cp932FromUtf8(typed);
  if (!cp932) return std::nullopt;
  return platform::Utf8FromCp932(*cp932);
}
