// Modal dialogs built from dialog templates, showing and taking back values.
#pragma once

#include <string>

#include "platform/resource_types.h"
#include "platform/window.h"

namespace platform {

// A modal dialog: its controls come from its template; a dialog with values
// of its own shows them when it opens and takes them back on OK.
class Dialog : public CWnd {
 public:
  Dialog(const DialogResource& resource, CWnd* parent);
  ~Dialog() override;

  // Shows the dialog and runs a modal loop (which also dispatches the thread's
  // queue) until it is confirmed or cancelled; true when it was confirmed
  // (OK, with its values taken).
  bool RunModal();

  // Control text, UTF-8.
  std::string ControlText(int id) const;
  void SetControlText(int id, const std::string& text);
  // Gives a control the focus and selects all its text.
  void FocusControl(int id);
  int FocusedControl() const;
  bool IsAllTextSelected(int id) const;
  // A click on a push button: IDOK takes the values and, unless they are
  // refused, ends the dialog as confirmed; IDCANCEL ends it as cancelled.
  void ClickButton(int id);
  // An edit control's text changed (typed, or set by SetControlText): runs
  // OnEditChange.
  void EditChanged(int id) { OnEditChange(id); }

  const DialogResource& Resource() const { return m_resource; }

 protected:
  // Puts the dialog's values into its controls as it opens. Nothing by
  // default.
  virtual void ShowValues();
  // Takes the values back from the controls on OK, validating them. False
  // refuses them: the dialog stays open, and has already told the user why
  // and put the focus where the fault is. True by default.
  virtual bool TakeValues();
  // Nothing by default: a dialog that shows facts of what is typed updates
  // them here.
  virtual void OnEditChange(int id);
  std::unique_ptr<NativeWindow> CreateNative(DWORD style, const std::string& title, CWnd* owner) override;

 private:
  void End(bool confirmed);

  const DialogResource& m_resource;
  CWnd* m_parent;
  bool m_confirmed = false;
  bool m_ended = false;
};

}  // namespace platform
