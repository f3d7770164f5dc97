// Modal dialogs built from dialog templates, with data exchange.
#pragma once

#include <string>

#include "platform/resource_types.h"
#include "platform/window.h"

class CDialog;

// Handed to DoDataExchange: which way the data flows, and how to refuse.
class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, bool saveAndValidate) : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}
  // Refuses the data being saved: the dialog stays open. The caller has
  // already told the user why and put the focus where the fault is.
  void Fail() { m_failed = true; }
  bool Failed() const { return m_failed; }

  CDialog* m_dialog;
  bool m_saveAndValidate;

 private:
  bool m_failed = false;
};

class CDialog : public CWnd {
 public:
  CDialog(const DialogResource& resource, CWnd* parent);
  ~CDialog() override;

  // Shows the dialog and runs a modal loop (which also dispatches the thread's
  // queue) until EndDialog; returns the result given to EndDialog.
  int DoModal();
  void EndDialog(int result);

  // Transfers data: to the controls (false) or from them (true, validating).
  bool UpdateData(bool saveAndValidate);

  // Control text, UTF-8.
  std::string GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const std::string& text);
  // Gives a control the focus and selects all its text.
  void GotoDlgCtrl(int id);
  int GetFocusedControlId() const;
  bool IsAllTextSelected(int id) const;
  // A click on a push button: IDOK runs OnOK, IDCANCEL runs OnCancel.
  void ClickButton(int id);
  // An edit control's text changed (typed, or set by SetDlgItemText): runs
  // OnEditChange.
  void EditChanged(int id) { OnEditChange(id); }

  const DialogResource& Resource() const { return m_resource; }

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual void OnOK();
  virtual void OnCancel();
  // Nothing by default: a dialog that shows facts of what is typed updates
  // them here.
  virtual void OnEditChange(int id);
  std::unique_ptr<platform::NativeWindow> CreateNative(DWORD style, const std::string& title, CWnd* owner) override;

 private:
  const DialogResource& m_resource;
  CWnd* m_parent;
  int m_result = IDCANCEL;
  bool m_ended = false;
};
