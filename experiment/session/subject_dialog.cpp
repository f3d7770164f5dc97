#include "experiment/session/subject_dialog.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "experiment/files/subject_id.h"
#include "platform/message_box.h"
#include "platform/translation.h"
#include "res/resources.h"

namespace {

constexpr const char* kSeedNotANumber =
    platform::TrNoop("乱数初期値には、-2147483648 から 2147483647 までの整数を入力してください。");

// The seed field is read as "%d" reads the first 63 characters of a field.
constexpr std::size_t kSeedCharactersRead = 63;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// As "%d" reads it: leading blanks skipped, an optional sign, the digits;
// whatever follows them is ignored ("12abc" is 12). Unlike "%d", a number
// beyond the 32-bit range is refused instead of coming out as some other
// number.
std::optional<std::int32_t> ParseSeed(std::string_view field) {
  field = field.substr(0, kSeedCharactersRead);
  std::size_t start = 0;
  while (start < field.size() && IsBlank(field[start])) ++start;
  // from_chars takes "-" but not "+"; "+" must be followed by a digit.
  if (start < field.size() && field[start] == '+') {
    ++start;
    if (start == field.size() || !IsDigit(field[start])) return std::nullopt;
  }
  std::int32_t value = 0;
  if (std::from_chars(field.data() + start, field.data() + field.size(), value).ec != std::errc()) return std::nullopt;
  return value;
}

}  // namespace

SubjectDialog::SubjectDialog(platform::Window* parent) : Dialog(SubjectDialogTemplate(), parent) {}

void SubjectDialog::ShowValues() {
  SetControlText(IDC_SUBJECT_ID, m_subjectId);
  SetControlText(IDC_RANDOM_SEED, std::to_string(m_randomSeed));
  ShowFacts();
}

bool SubjectDialog::TakeValues() {
  // Both fields are checked before either value is kept.
  const std::string typed = ControlText(IDC_SUBJECT_ID);
  if (std::optional<std::string> problem = SubjectIdProblem(typed)) return Refuse(IDC_SUBJECT_ID, *problem);
  const std::optional<std::int32_t> seed = ParseSeed(ControlText(IDC_RANDOM_SEED));
  if (!seed) return Refuse(IDC_RANDOM_SEED, kSeedNotANumber);
  m_subjectId = SubjectIdAsWritten(typed).value_or(typed);
  m_randomSeed = *seed;
  return true;
}

void SubjectDialog::OnEditChange(int id) {
  if (id == IDC_SUBJECT_ID) ShowFacts();
}

void SubjectDialog::ShowFacts() {
  const std::string subject = m_subjectFacts ? m_subjectFacts(ControlText(IDC_SUBJECT_ID)) : std::string();
  SetControlText(IDC_STUDY_FACTS, subject.empty() ? m_studyFacts : m_studyFacts + "\n" + subject);
}

bool SubjectDialog::Refuse(int controlId, const std::string& message) {
  ShowMessage(platform::Tr(message));
  FocusControl(controlId);
  return false;
}
