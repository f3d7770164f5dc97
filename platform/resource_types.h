// The shapes of the program's resources (menus and dialog templates), which
// res/ fills in as data and the window layer builds into real windows.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {
// A menu command's identifier, as OnCommand hears it.
using CommandId = std::uint32_t;
}  // namespace platform

struct MenuItemResource {
  std::string text;  // UTF-8, "&" marks the mnemonic
  UINT commandId;
};

struct PopupMenuResource {
  std::string text;
  std::vector<MenuItemResource> items;
};

struct MenuResource {
  int id;
  std::vector<PopupMenuResource> popups;
};

enum class ControlKind { Edit, PushButton, DefPushButton, StaticText };

// Positions and sizes are in dialog units; the window layer converts them
// through the dialog font's average character size.
struct DialogControlResource {
  ControlKind kind;
  int id;  // -1 for a static text without identifier
  std::string text;
  int x, y, width, height;
};

struct DialogResource {
  int id;
  std::string caption;
  std::string fontFace;
  int fontPointSize;
  int width, height;
  std::vector<DialogControlResource> controls;
};
