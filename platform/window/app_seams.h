// Seams of the application and its windows: a headless application, stand-ins
// for the person at the keyboard when a modal message box or dialog opens, the
// menus of a frame, and a mouse button pressed through the X server. Defined
// in platform/window/ and, where they need Qt itself, in platform/testing/.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {
class Dialog;
}  // namespace platform
class CWnd;

namespace platform::testing {

// Creates the QApplication for tests (QT_QPA_PLATFORM, normally offscreen).
void StartHeadlessApplication(int& argc, char** argv);

// A message box that was asked for.
struct MessageBoxCall {
  std::string text;
  std::string caption;
  UINT type;
};

// While set, a message box is not shown: the responder is called instead and
// its result returned. Pass an empty function to show boxes again.
void SetMessageBoxResponder(std::function<int(const MessageBoxCall&)> responder);

// While set, a modal dialog calls the driver once it is shown, inside its
// modal loop; the driver acts as the user (sets texts, clicks buttons). A
// dialog still open after the driver returns is cancelled.
void SetDialogDriver(std::function<void(platform::Dialog&)> driver);

// The menu bar of a frame as it was built, one "pop-up/item" text per item in
// menu order (e.g. "&File/E&xit"); empty for a window without a menu bar.
std::vector<std::string> MenuItemTexts(const CWnd& frame);
// Chooses a menu item as a click on it would. False when the frame has no
// item of that pop-up and text.
bool ChooseMenuItem(const CWnd& frame, const std::string& popupText, const std::string& itemText);

// How many Qt windows exist, shown or hidden.
std::size_t QtWindowCount();

// Presses or releases a mouse button (1 left, 3 right) through the X server,
// as a person's hand would; false without an X server. Not while another
// thread injects keys.
bool InjectMouseButtonX11(unsigned button, bool down);

}  // namespace platform::testing
