/*
 * Shows message boxes and turns the button pressed into the ID codes that callers compare.
 * ShowMessage and AskToRetry go through AppMessageBox to MessageBox, which asks the responder if
 * one is set and otherwise shows a real box in a modal loop. Either way the owner is activated
 * afterwards.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

#include "platform/application.h"
#include "platform/window/app_seams.h"
#include "platform/window/modal_loop.h"
#include "platform/window/qt_window.h"

namespace {

std::function<int(const platform::testing::MessageBoxCall&)>& Responder() {
  static std::function<int(const platform::testing::MessageBoxCall&)> responder;
  return responder;
}

}  // namespace

namespace platform::testing {
void SetMessageBoxResponder(std::function<int(const MessageBoxCall&)> responder) { Responder() = std::move(responder); }
}  // namespace platform::testing

namespace {

// Separates the button set from the icon bits, so that MB_RETRYCANCEL | MB_ICONERROR still
// compares equal to MB_RETRYCANCEL.
constexpr UINT kButtonsMask = 0x0F;

// Shows the box and waits in its own loop until the user closes it.
int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) {
  const QMessageBox::Icon icon = (type & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon;
  const bool retry = (type & kButtonsMask) == MB_RETRYCANCEL;
  const QMessageBox::StandardButtons buttons =
      retry ? QMessageBox::Retry | QMessageBox::Cancel : QMessageBox::StandardButtons(QMessageBox::Ok);
  QWindow* cover = platform::FullScreenCoverOf(owner);
  // The QPointer turns null if the owner's widget goes during the loop and takes the box with it,
  // so the delete below cannot free it twice. Under a cover the box has no widget parent and is
  // tied to the cover's window instead.
  QPointer<QMessageBox> box = new QMessageBox(icon, QString::fromStdString(caption), QString::fromStdString(text),
                                              buttons, cover != nullptr ? nullptr : platform::OwnerWidgetOf(owner));
  if (cover != nullptr) {
    box->winId();  // makes the box's window, so that it can be handed to the cover
    box->windowHandle()->setTransientParent(cover);
  }
  // Closing must not delete the box, because it is deleted by hand after the loop.
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  box->setWindowModality(Qt::ApplicationModal);
  bool closed = false;
  int result = 0;
  QObject::connect(box, &QMessageBox::finished, [&closed, &result](int button) {
    closed = true;
    result = button;
  });
  box->show();
  box->raise();
  box->activateWindow();
  platform::RunModalLoop([&closed] { return closed; });
  delete box;
  // If the session ends the loop before a button is pressed, result is still 0: a retry box then
  // answers IDCANCEL, a plain one IDOK.
  if (!retry) return IDOK;
  return result == QMessageBox::Retry ? IDRETRY : IDCANCEL;
}

}  // namespace

int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) {
  const int result = Responder() ? Responder()({text, caption, type}) : ShowMessageBox(owner, text, caption, type);
  platform::ActivateOwner(owner);
  return result;
}

namespace {

// A box owned by the main window, captioned with the executable's name.
int AppMessageBox(const std::string& text, UINT type) {
  // Without an application object the box simply has no owner.
  platform::Application* app = platform::RunningApplication();
  return MessageBox(app != nullptr ? app->m_mainWnd : nullptr, text, platform::ProgramName(), type);
}

}  // namespace

void ShowMessage(const std::string& text, MessageKind kind) {
  AppMessageBox(text, kind == MessageKind::Error ? MB_OK | MB_ICONERROR : MB_OK);
}

// Closing the box without choosing Retry gives false.
bool AskToRetry(const std::string& text) { return AppMessageBox(text, MB_RETRYCANCEL | MB_ICONERROR) == IDRETRY; }
