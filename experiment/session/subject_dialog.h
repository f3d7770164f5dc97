// The set-up dialog: the experimenter gives the subject ID and the random
// seed before an experiment.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialog.h"

class CSubject : public CDialog {
 public:
  explicit CSubject(CWnd* parent);

  // Set before DoModal, read back after it returned IDOK.
  std::string m_strSubjectId;  // code page 932 bytes
  std::int32_t m_nRandomSeed = 0;

 protected:
  // Shows the two values, or reads them back. Reading refuses, with a
  // message and the focus on the field with its text selected, a subject ID
  // that cannot name the results file and a seed that is not a whole number.
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void Refuse(CDataExchange* pDX, int controlId, const std::string& message);
};
