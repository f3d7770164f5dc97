// Which device shows the experiment, and on which clock its onsets are, from
// the OpenGL renderer and what the X server and the driver offer.
#include <gtest/gtest.h>

#include <string>

#include "display/device_choice.h"

namespace {

using platform::OnsetSource;

struct ChoiceCase {
  const char* renderer;  // "": no OpenGL
  bool present, oml;
  DeviceChoice expected;
};

const ChoiceCase kChoices[] = {
    {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)",
     true,
     true,
     {DeviceToUse::OpenGL, OnsetSource::Oml}},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, true, {DeviceToUse::OpenGL, OnsetSource::Oml}},
    {"NVIDIA GeForce GTX 1650/PCIe/SSE2", true, false, {DeviceToUse::OpenGL, OnsetSource::HandedOver}},
    {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false, false, {DeviceToUse::OpenGL, OnsetSource::HandedOver}},
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true, false, {DeviceToUse::Present, OnsetSource::Present}},
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true, true, {DeviceToUse::Present, OnsetSource::Present}},
    {"llvmpipe (LLVM 15.0.6, 256 bits)", false, false, {DeviceToUse::OpenGL, OnsetSource::HandedOver}},
    {"Gallium 0.4 on softpipe", true, false, {DeviceToUse::Present, OnsetSource::Present}},
    {"Gallium 0.4 on SWRAST", false, true, {DeviceToUse::OpenGL, OnsetSource::HandedOver}},
    {"", true, false, {DeviceToUse::Present, OnsetSource::Present}},
    {"", false, false, {DeviceToUse::Raster, OnsetSource::HandedOver}},
};

TEST(DeviceChoice, HardwareOpenGLFirstThenPresentThenAsBefore) {
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(std::string("renderer '") + c.renderer + "', Present " + (c.present ? "yes" : "no") + ", OML " +
                 (c.oml ? "yes" : "no"));
    const DeviceChoice choice = ChooseDevice(c.renderer, c.present, c.oml);
    EXPECT_EQ(static_cast<int>(choice.device), static_cast<int>(c.expected.device));
    EXPECT_EQ(static_cast<int>(choice.onsets), static_cast<int>(c.expected.onsets));
  }
}

}  // namespace
