// Inside the platform layer only: the frame's Qt side.
#pragma once

#include "platform/qt_window.h"
#include "platform/resource_types.h"

namespace platform {

std::unique_ptr<NativeWindow> CreateFrameWindow(CWnd& owner, const QString& title, const MenuResource* menu);

}  // namespace platform
