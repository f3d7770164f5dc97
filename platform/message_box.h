// Modal message boxes. Texts are UTF-8.
#pragma once

#include <string>

#include "platform/win_types.h"

// A message box captioned with the executable's name. Returns IDOK, or for
// MB_RETRYCANCEL IDRETRY or IDCANCEL (closing the box cancels).
int AfxMessageBox(const std::string& text, UINT type = MB_OK);
// A message box owned by `owner` with the given caption; returns as above.
int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type);
