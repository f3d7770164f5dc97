/*
 * Builds a modal dialog from a resource description as Qt widgets and runs it until it is
 * answered. RunModal creates the window, lets ShowValues fill it, waits in the modal loop and
 * destroys the window again. Buttons, Escape and the close box lead to ClickButton, which records
 * the outcome through End; the loop's condition watches that flag. Controls are found by the
 * numeric id each widget carries as a property, so text can be read or set only while the window
 * exists.
 */
#include "platform/dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/translation.h"
#include "platform/window/app_seams.h"
#include "platform/window/modal_loop.h"
#include "platform/window/qt_window.h"

namespace {

// An empty function means that no driver is set, which RunModal tests before calling it.
std::function<void(platform::Dialog&)>& Driver() {
  static std::function<void(platform::Dialog&)> driver;
  return driver;
}

// Dialog units → pixels, through the dialog font's average character size:
// a horizontal unit is a quarter of the average width, a vertical one an
// eighth of the height.
struct DialogUnits {
  double charWidth;
  double charHeight;
  QRect ToPixels(int x, int y, int w, int h) const {
    // Adding 0.5 before the truncating cast rounds to the nearest pixel for values of zero or
    // more: 50 units at a width of 7 give 87.5, hence 88.
    auto px = [this](int v) { return static_cast<int>(v * charWidth / 4.0 + 0.5); };
    auto py = [this](int v) { return static_cast<int>(v * charHeight / 8.0 + 0.5); };
    // Position and size are rounded separately, so edges can differ by a pixel from a rounded sum:
    // at a width of 6, x = 1 and w = 1 both become 2 and end at 4, while 2 units alone make 3.
    return QRect(px(x), py(y), px(w), py(h));
  }
};

DialogUnits UnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The average keeps its fraction: an alphabet 338 pixels wide gives 6.5, and 200 units become
  // 325 pixels, where a truncated 6 would give 300.
  return {metrics.horizontalAdvance(alphabet) / 52.0, static_cast<double>(metrics.height())};
}

class DialogWidget final : public QDialog {
 public:
  DialogWidget(platform::Dialog& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

 protected:
  // Escape and the close box cancel, as the dialog's own cancel handling says.
  void reject() override { m_owner.ClickButton(IDCANCEL); }
  // The event is ignored so that Qt does not hide the window itself; it stays up until RunModal
  // has seen the outcome and destroys it.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    m_owner.ClickButton(IDCANCEL);
  }

 private:
  platform::Dialog& m_owner;
};

// Owns the dialog widget, which as their Qt parent owns the controls. After Dispose the pointer is
// null, so the destructor's delete does nothing.
class DialogNative final : public platform::NativeWindow {
 public:
  DialogNative(platform::Dialog& owner, const DialogResource& resource, QWidget* parent)
      : NativeWindow(owner), m_dialog(new DialogWidget(owner, parent)) {
    m_dialog->setWindowTitle(QString::fromStdString(platform::Tr(resource.caption)));
    // The font comes before the units, and the units before the controls, because every pixel size
    // below is measured from this font.
    m_dialog->setFont(QFont(QString::fromStdString(resource.fontFace), resource.fontPointSize));
    m_units = UnitsOf(m_dialog->font());
    for (const DialogControlResource& control : resource.controls) AddControl(owner, control);
    const QRect size = m_units.ToPixels(0, 0, resource.width, resource.height);
    m_dialog->setFixedSize(size.size());
    // Forces the QWindow into being while the dialog is still hidden; until then windowHandle(),
    // and so TopLevel(), would give null.
    m_dialog->winId();
  }
  ~DialogNative() override { delete m_dialog; }

  // The first match wins. A widget without the property reads as 0, so an id of 0 cannot be told
  // apart from a child that has none.
  QWidget* Control(int id) const {
    for (QWidget* widget : m_dialog->findChildren<QWidget*>()) {
      if (widget->property("controlId").toInt() == id) return widget;
    }
    return nullptr;
  }
  QRect ControlRect(const DialogControlResource& c) const { return m_units.ToPixels(c.x, c.y, c.width, c.height); }
  QDialog* Widget() const { return m_dialog; }

  QWindow* TopLevel() const override { return m_dialog != nullptr ? m_dialog->windowHandle() : nullptr; }
  void Show(int showCommand) override { showCommand == SW_HIDE ? m_dialog->hide() : m_dialog->show(); }
  void Repaint() override { m_dialog->repaint(); }
  void Invalidate() override { m_dialog->update(); }
  // Only the position is taken, since the size is fixed by the resource.
  void MoveTo(const QRect& geometry) override { m_dialog->move(geometry.topLeft()); }
  QRect Client() const override { return m_dialog->rect(); }
  QRect Frame() const override { return m_dialog->frameGeometry(); }
  void Focus() override { m_dialog->activateWindow(); }
  bool Focused() const override { return m_dialog->isActiveWindow(); }
  void SetInputMethodEnabled(bool) override {}
  void Dispose() override {
    m_dialog->hide();
    // Deletion is deferred so that Qt code still working on the widget can finish first.
    m_dialog->deleteLater();
    m_dialog = nullptr;
  }

 private:
  void AddControl(platform::Dialog& owner, const DialogControlResource& control) {
    // The resource's texts are the program's own, shown in the chosen
    // language; an edit field's text is the experimenter's.
    const QString text =
        QString::fromStdString(control.kind == ControlKind::Edit ? control.text : platform::Tr(control.text));
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, m_dialog);
        const int id = control.id;
        // Connected after the initial text is in place, so only later changes are reported,
        // including those SetControlText makes.
        QObject::connect(edit, &QLineEdit::textChanged, [&owner, id] { owner.EditChanged(id); });
        widget = edit;
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, m_dialog);
        button->setDefault(control.kind == ControlKind::DefPushButton);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus instead of the default one.
        button->setAutoDefault(false);
        const int id = control.id;
        QObject::connect(button, &QPushButton::clicked, [&owner, id] { owner.ClickButton(id); });
        widget = button;
        break;
      }
      case ControlKind::StaticText: {
        auto* label = new QLabel(text, m_dialog);
        // A text the program fills in may run over several lines.
        if (control.id != -1) {
          label->setWordWrap(true);
          label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        widget = label;
        break;
      }
    }
    widget->setProperty("controlId", control.id);
    widget->setGeometry(ControlRect(control));
  }

  DialogWidget* m_dialog;
  DialogUnits m_units{};
};

// Dialogs open centred over their parent, or over the screen.
void CentreOver(QWidget& dialog, const QWidget* parent) {
  const QRect area = parent != nullptr ? parent->frameGeometry() : platform::ScreenGeometry();
  // A 300 × 200 dialog over an 800 × 600 parent at (100, 100), whose centre is (499, 399), goes to
  // (349, 299).
  dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

// The cast relies on Dialog::CreateNative making a DialogNative; callers first make sure that the
// window exists.
DialogNative* NativeOf(const platform::Dialog& dialog) { return static_cast<DialogNative*>(dialog.Native()); }

}  // namespace

namespace platform::testing {
void SetDialogDriver(std::function<void(platform::Dialog&)> driver) { Driver() = std::move(driver); }
}  // namespace platform::testing

namespace platform {

Dialog::Dialog(const DialogResource& resource, CWnd* parent) : m_resource(resource), m_parent(parent) {}
Dialog::~Dialog() = default;

// The arguments are ignored: caption, font and size come from the resource, and the parent from
// m_parent.
std::unique_ptr<NativeWindow> Dialog::CreateNative(DWORD, const std::string&, CWnd*) {
  return std::make_unique<DialogNative>(*this, m_resource, OwnerWidgetOf(m_parent));
}

// False means cancelled or not created; the two are not told apart. Both flags are reset first, so
// an earlier run's answer cannot leak into this one.
bool Dialog::RunModal() {
  m_ended = false;
  m_confirmed = false;
  if (!CreateEx(0, {}, m_resource.caption, 0, RECT{}, m_parent, 0)) return false;
  QDialog* widget = NativeOf(*this)->Widget();
  widget->setWindowModality(Qt::ApplicationModal);
  // The controls must exist before they can be filled, and filling them before show() keeps
  // unfilled fields off the screen.
  ShowValues();
  CentreOver(*widget, OwnerWidgetOf(m_parent));
  widget->show();
  widget->raise();
  widget->activateWindow();
  // The first edit control takes the focus, as in the template's tab order.
  for (const DialogControlResource& control : m_resource.controls) {
    if (control.kind == ControlKind::Edit) {
      FocusControl(control.id);
      break;
    }
  }
  if (Driver()) {
    // The driver answers in the user's place. If it leaves the dialog open, that counts as a
    // cancel, so the loop below starts with its condition already met.
    Driver()(*this);
    if (!m_ended) End(false);
  }
  RunModalLoop([this] { return m_ended; });
  // The loop also returns when the session is ending, with no answer given; that is taken as a
  // cancel.
  if (!m_ended) End(false);
  DestroyWindow();
  ActivateOwner(m_parent);
  return m_confirmed;
}

// Leaves the window standing, so a handler can call it while the dialog's widgets are still in
// use.
void Dialog::End(bool confirmed) {
  m_confirmed = confirmed;
  m_ended = true;
}

void Dialog::ShowValues() {}

// An override that returns false keeps the dialog open after OK, because ClickButton then skips
// End.
bool Dialog::TakeValues() { return true; }

void Dialog::OnEditChange(int) {}

void Dialog::ClickButton(int id) {
  if (id == IDOK && TakeValues()) End(true);
  if (id == IDCANCEL) End(false);
}

// Gives an empty text for an unknown id or a missing window, so answers have to be read before
// RunModal destroys it, for instance in TakeValues.
std::string Dialog::ControlText(int id) const {
  if (!HasWindow()) return {};
  QWidget* control = NativeOf(*this)->Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
  if (auto* button = qobject_cast<QPushButton*>(control)) return button->text().toStdString();
  return {};
}

void Dialog::SetControlText(int id, const std::string& text) {
  if (!HasWindow()) return;
  QWidget* control = NativeOf(*this)->Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(QString::fromStdString(text));
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(QString::fromStdString(text));
}

void Dialog::FocusControl(int id) {
  if (!HasWindow()) return;
  QWidget* control = NativeOf(*this)->Control(id);
  if (control == nullptr) return;
  control->setFocus(Qt::TabFocusReason);
  // Selecting everything lets typing replace the old value.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

// Zero stands for no window, no focused control or a focused widget without an id.
int Dialog::FocusedControl() const {
  if (!HasWindow()) return 0;
  QWidget* focused = NativeOf(*this)->Widget()->focusWidget();
  return focused != nullptr ? focused->property("controlId").toInt() : 0;
}

// An empty edit field counts as fully selected, since both texts are empty.
bool Dialog::IsAllTextSelected(int id) const {
  if (!HasWindow()) return false;
  auto* edit = qobject_cast<QLineEdit*>(NativeOf(*this)->Control(id));
  return edit != nullptr && edit->selectedText() == edit->text();
}

}  // namespace platform
