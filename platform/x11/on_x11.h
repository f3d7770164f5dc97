// Inside the platform layer only: whether the program runs on an X server,
// through Qt's xcb platform, or without one (the offscreen tests). Only on X11
// are keys and presses injected into the server, input stamped on arrival,
// and the display surface drawn with OpenGL.
#pragma once

#include <QGuiApplication>
#include <QLatin1String>

namespace platform {

// The name of Qt's platform for X11.
inline constexpr char kX11Platform[] = "xcb";

inline bool OnX11() { return QGuiApplication::platformName() == QLatin1String(kX11Platform); }

}  // namespace platform
