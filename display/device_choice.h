// Which graphics device shows the experiment, and on which clock its onsets
// are. The device that waits for the hardware is the one that runs on
// hardware: OpenGL on a hardware renderer, with the driver's own swap stamps
// where it offers GLX_OML_sync_control. A software renderer (llvmpipe,
// softpipe, swrast) waits for nothing; the software device then presents
// through the X server's Present extension, which queues each frame for a
// refresh and confirms it, where the server has it.
#pragma once

#include <string>

#include "platform/gfx_device.h"

enum class DeviceToUse { OpenGL, Present, Raster };

struct DeviceChoice {
  DeviceToUse device;
  platform::OnsetSource onsets;
  bool operator==(const DeviceChoice&) const = default;
};

// True for Mesa's software renderers.
bool IsSoftwareRenderer(const std::string& renderer);

// `renderer` is OpenGL's renderer name, empty where there is no OpenGL;
// `serverHasPresent`: the X server has Present 1.0 or later; `driverHasOml`:
// the OpenGL driver offers GLX_OML_sync_control.
DeviceChoice ChooseDevice(const std::string& renderer, bool serverHasPresent, bool driverHasOml);
