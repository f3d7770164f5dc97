// Modal message boxes. Texts are UTF-8.
#pragma once

#include <string>

#include "platform/win_types.h"

// What a message tells the experimenter: how it looks.
enum class MessageKind {
  Note,   // no icon
  Error,  // an error's icon
};

// A message for the experimenter in a box captioned with the executable's
// name, owned by the main window; waits until it is closed with OK.
void ShowMessage(const std::string& text, MessageKind kind = MessageKind::Note);

// Asks the experimenter, in a box like ShowMessage's with an error's icon,
// whether to try again: true for Retry, false for Cancel (closing the box
// cancels).
bool AskToRetry(const std::string& text);
// A message box owned by `owner` with the given caption; returns as above.
int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type);
