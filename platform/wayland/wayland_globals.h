// Inside the platform layer only: what a Wayland compositor offers, asked on
// a short connection of the program's own (wayland_globals.cpp), so that it
// can be asked before Qt starts as well as after.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The name of Qt's platform for Wayland, and the protocol global whose
// presence makes the program run on it.
inline constexpr char kWaylandPlatform[] = "wayland";
inline constexpr char kPresentationGlobal[] = "wp_presentation";

// The interface names of the globals of the compositor WAYLAND_DISPLAY
// names; nullopt where none can be reached.
std::optional<std::vector<std::string>> WaylandGlobals();

// True when Qt runs on its wayland platform.
bool OnWayland();

}  // namespace platform
