// Which graphics device shows the experiment, and on which clock its onsets
// are. A device whose frames are confirmed comes first: OpenGL on a
// hardware renderer whose driver offers GLX_OML_sync_control (its own swap
// stamps); else, where the X server has Present, the software device that
// queues each frame for a refresh and is told when it was shown, ahead of a
// hardware OpenGL that can only hand frames over; else OpenGL as it is, or
// raster. A software renderer (llvmpipe, softpipe, swrast) waits for
// nothing, so its OML stamps are not taken. On Qt's wayland platform, where
// the compositor offers presentation feedback, the Wayland device comes
// before all: nothing else there hears when the screen showed a frame.
#pragma once

#include <string>

#include "platform/gfx_device.h"

struct DeviceChoice {
  platform::DeviceKind device;
  platform::OnsetSource onsets;
  bool operator==(const DeviceChoice&) const = default;
};

// True for Mesa's software renderers.
bool IsSoftwareRenderer(const std::string& renderer);

// `renderer` is OpenGL's renderer name, empty where there is no OpenGL;
// `serverHasPresent`: the X server has Present 1.0 or later; `driverHasOml`:
// the OpenGL driver offers GLX_OML_sync_control; `compositorHasFeedback`:
// the program runs on a Wayland compositor that offers wp_presentation.
// The onsets' word is what the device says where its stamps confirm the
// frames (a Wayland compositor's flags then decide: display_stack.h).
DeviceChoice ChooseDevice(const std::string& renderer, bool serverHasPresent, bool driverHasOml,
                          bool compositorHasFeedback);
