/*
 * Chooses by early returns, so the first matching rule wins. The renderer's name is searched for a
 * substring because Mesa adds version and CPU details to it.
 */
#include "display/device_choice.h"

#include <algorithm>
#include <cctype>

bool IsSoftwareRenderer(const std::string& renderer) {
  std::string lower = renderer;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* software : {"llvmpipe", "softpipe", "swrast"})
    if (lower.find(software) != std::string::npos) return true;
  return false;
}

DeviceChoice ChooseDevice(const std::string& renderer, bool serverHasPresent, bool driverHasOml,
                          bool compositorHasFeedback) {
  using platform::DeviceKind;
  using platform::OnsetSource;
  if (compositorHasFeedback) return {DeviceKind::Wayland, OnsetSource::Wayland};
  const bool opengl = !renderer.empty();
  const bool hardware = opengl && !IsSoftwareRenderer(renderer);
  if (hardware && driverHasOml) return {DeviceKind::OpenGl, OnsetSource::Oml};
  if (serverHasPresent) return {DeviceKind::Present, OnsetSource::Present};
  // A software renderer without Present, "llvmpipe" say, still gets OpenGl here; only an empty
  // name falls to Software. Either way the frames are merely handed over.
  return {opengl ? DeviceKind::OpenGl : DeviceKind::Software, OnsetSource::HandedOver};
}
