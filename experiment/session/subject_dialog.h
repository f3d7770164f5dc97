// The set-up dialog: the experimenter gives the subject ID and the random
// seed before an experiment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/dialog.h"

class SubjectDialog : public platform::Dialog {
 public:
  explicit SubjectDialog(platform::Window* parent);

  // Set before RunModal, read back after it returned true (confirmed).
  std::string m_subjectId;  // UTF-8, as the results file gives it back
  std::int32_t m_randomSeed = 0;
  // Shown read-only under the fields (UTF-8): what will run, where its
  // files go and the seed that orders it (experiment/session/study_facts.h),
  // then the line m_subjectFacts gives for the subject ID in its field, kept
  // up to date as it is typed.
  std::string m_studyFacts;
  std::function<std::string(const std::string& subjectId)> m_subjectFacts;

 protected:
  // Shows the two values, or takes them back. Taking refuses, with a
  // message and the focus on the field with its text selected, a subject ID
  // that cannot name the results file and a seed that is not a whole number.
  void ShowValues() override;
  bool TakeValues() override;
  void OnEditChange(int id) override;

 private:
  void ShowFacts();
  // Tells why, puts the focus on the field and refuses the values (false).
  bool Refuse(int controlId, const std::string& message);
};
