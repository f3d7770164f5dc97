// Which device shows the experiment, and on which clock its onsets are, from
// the OpenGL renderer, what the X server and the driver offer, and the
// desktop around them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/device_choice.h"
#include "display/display_stack.h"
#include "experiment/files/timing_log.h"

namespace {

using platform::DeviceKind;
using platform::OnsetSource;

// One row of the choice table: what ChooseDevice is told and the device and onset clock it must
// answer with.
struct ChoiceCase {
  const char* renderer;  // "": no OpenGL
  bool present, oml;
  DeviceChoice expected;
};

// A hardware renderer with OML keeps OpenGL even where Present is offered too. Without OML,
// Present wins if it is there, and OpenGL with unconfirmed onsets is the last resort. The software
// renderers (llvmpipe, softpipe, SWRAST) get no credit for OML: llvmpipe with both goes to
// Present, and SWRAST with OML alone is still HandedOver. Only a missing OpenGL without Present
// leads to the Software device.
const ChoiceCase kChoices[] = {
    {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)",
     true,
     true,
     {DeviceKind::OpenGl, OnsetSource::Oml}},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, true, {DeviceKind::OpenGl, OnsetSource::Oml}},
    {"NVIDIA GeForce GTX 1650/PCIe/SSE2", true, false, {DeviceKind::Present, OnsetSource::Present}},
    {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false, false, {DeviceKind::OpenGl, OnsetSource::HandedOver}},
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true, false, {DeviceKind::Present, OnsetSource::Present}},
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true, true, {DeviceKind::Present, OnsetSource::Present}},
    {"llvmpipe (LLVM 15.0.6, 256 bits)", false, false, {DeviceKind::OpenGl, OnsetSource::HandedOver}},
    {"Gallium 0.4 on softpipe", true, false, {DeviceKind::Present, OnsetSource::Present}},
    {"Gallium 0.4 on SWRAST", false, true, {DeviceKind::OpenGl, OnsetSource::HandedOver}},
    {"", true, false, {DeviceKind::Present, OnsetSource::Present}},
    {"", false, false, {DeviceKind::Software, OnsetSource::HandedOver}},
};

TEST(DeviceChoice, ConfirmedOpenGLFirstThenPresentThenAsBefore) {
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(std::string("renderer '") + c.renderer + "', Present " + (c.present ? "yes" : "no") + ", OML " +
                 (c.oml ? "yes" : "no"));
    // The last argument is false for the whole table, so these rows pin the choice for that value
    // alone.
    const DeviceChoice choice = ChooseDevice(c.renderer, c.present, c.oml, false);
    // Compared as int so that a failure prints plain numbers.
    EXPECT_EQ(static_cast<int>(choice.device), static_cast<int>(c.expected.device));
    EXPECT_EQ(static_cast<int>(choice.onsets), static_cast<int>(c.expected.onsets));
  }
}

// What the desktop around the device makes of its stamps: the server,
// a compositing manager's selection and the completion mode name the
// stack, the onsets' word and the verdict.
struct StackCase {
  const char* what;
  // nullopt stands for no X server to ask; the stack's text is then expected to be empty.
  std::optional<platform::DisplayServerFacts> facts;
  // The source the device itself claims; `onsets` below is what is left of that claim once the
  // desktop is taken into account.
  OnsetSource device;
  platform::CompletionMode mode;
  OnsetSource onsets;
  const char* text;
  const char* verdictStart;
};

// A null `compositor` means that no compositing manager runs, while "" means that one runs without
// giving a name. The flag therefore comes from the pointer, not from the text.
platform::DisplayServerFacts Server(const char* vendor, std::uint32_t release, std::vector<std::string> outputs,
                                    bool xwayland = false, const char* compositor = nullptr) {
  return {vendor, release, xwayland, std::move(outputs), compositor != nullptr, compositor ? compositor : ""};
}

// For this vendor the release number is read as a version: 12011000 is 1.20.11 and shows as 20.11,
// 12101007 is 21.1.7 and shows as 21.1. The row of another vendor shows no version.
constexpr char kXOrg[] = "The X.Org Foundation";
// The whole verdict line, since the test also compares it for equality.
constexpr char kConfirmed[] = "onsets confirmed by the X server";
using Mode = platform::CompletionMode;

// Under a compositor a copy, or OML with an unknown mode, turns the onsets into Composited, but a
// flip keeps Present. Xwayland outweighs compositor and mode: its row with a flip is still
// unconfirmed, and its text names neither. HandedOver stays as it is under a compositor, because
// there was no confirmation to lose.
const StackCase kStacks[] = {
    {"Xorg, no compositor, flip", Server(kXOrg, 12101007, {"HDMI-1", "eDP-1"}), OnsetSource::Present, Mode::Flip,
     OnsetSource::Present, "Xorg 21.1, no compositor, flip", kConfirmed},
    {"Xorg with OML", Server(kXOrg, 12011000, {"DP-1"}), OnsetSource::Oml, Mode::Unknown, OnsetSource::Oml,
     "Xorg 20.11, no compositor", kConfirmed},
    {"Xvfb, copy", Server(kXOrg, 12101007, {"screen"}), OnsetSource::Present, Mode::Copy, OnsetSource::Present,
     "Xvfb 21.1, no compositor, copy", kConfirmed},
    {"a compositor copies", Server(kXOrg, 12101007, {"HDMI-1"}, false, "xfwm4"), OnsetSource::Present, Mode::Copy,
     OnsetSource::Composited, "Xorg 21.1, compositor xfwm4, copy",
     "onsets NOT confirmed: the compositing manager xfwm4 shows"},
    {"a suboptimal copy under a compositor", Server(kXOrg, 12101007, {"HDMI-1"}, false, "picom"), OnsetSource::Present,
     Mode::SuboptimalCopy, OnsetSource::Composited, "Xorg 21.1, compositor picom, suboptimal copy",
     "onsets NOT confirmed: the compositing manager picom"},
    {"a compositor that unredirected the window: the flip is the screen's",
     Server(kXOrg, 12101007, {"HDMI-1"}, false, "kwin_x11"), OnsetSource::Present, Mode::Flip, OnsetSource::Present,
     "Xorg 21.1, compositor kwin_x11, flip", kConfirmed},
    {"OML under an unnamed compositor", Server(kXOrg, 12101007, {"HDMI-1"}, false, ""), OnsetSource::Oml, Mode::Unknown,
     OnsetSource::Composited, "Xorg 21.1, compositor (unnamed)", "onsets NOT confirmed"},
    {"Xwayland by its extension", Server(kXOrg, 12201005, {"XWAYLAND0"}, true, "mutter"), OnsetSource::Present,
     Mode::Copy, OnsetSource::Xwayland, "Xwayland 22.1", "onsets NOT confirmed: the X server is Xwayland"},
    {"Xwayland by its output names", Server(kXOrg, 12305000, {"XWAYLAND0", "XWAYLAND1"}), OnsetSource::Present,
     Mode::Flip, OnsetSource::Xwayland, "Xwayland 23.5", "onsets NOT confirmed: the X server is Xwayland"},
    {"a device that only hands over", Server(kXOrg, 12101007, {"HDMI-1"}), OnsetSource::HandedOver, Mode::Unknown,
     OnsetSource::HandedOver, "Xorg 21.1, no compositor", "onsets NOT confirmed: the graphics device only hands"},
    {"handed over under a compositor stays handed over", Server(kXOrg, 12101007, {"HDMI-1"}, false, "xcompmgr"),
     OnsetSource::HandedOver, Mode::Unknown, OnsetSource::HandedOver, "Xorg 21.1, compositor xcompmgr",
     "onsets NOT confirmed: the graphics device"},
    {"another vendor", Server("Vendor Inc", 5, {}), OnsetSource::Present, Mode::Copy, OnsetSource::Present,
     "Vendor Inc, no compositor, copy", kConfirmed},
    {"no X server", std::nullopt, OnsetSource::Present, Mode::Unknown, OnsetSource::Present, "", kConfirmed},
};

TEST(DisplayStack, ServerCompositorAndModeNameTheOnsetsAndTheVerdict) {
  for (const StackCase& c : kStacks) {
    SCOPED_TRACE(c.what);
    const DisplayStack stack = NameStack(c.facts, c.device, c.mode);
    EXPECT_EQ(OnsetSourceName(stack.onsets), std::string(OnsetSourceName(c.onsets)));
    EXPECT_EQ(stack.text, c.text);
    const std::string verdict = VerdictLine(stack);
    // rfind from position 0 matches only at the start, so this is a prefix test; unconfirmed
    // verdicts go on after the part given in the table.
    EXPECT_EQ(verdict.rfind(c.verdictStart, 0), 0U) << verdict;
    EXPECT_EQ(stack.Confirmed(), IsConfirmedSource(stack.onsets));
    // Ties the flag to the wording: a confirmed stack must give exactly this line, and an
    // unconfirmed one must not.
    EXPECT_EQ(stack.Confirmed(), verdict == kConfirmed);
    // The log's cell holds the stack, and the verdict where it is not confirmed.
    const std::string cell = StackCell(stack);
    EXPECT_EQ(cell.rfind(c.text, 0), 0U) << cell;
    // Checked in both directions, so a confirmed stack must not carry the warning in its cell
    // either.
    EXPECT_EQ(cell.find("NOT confirmed") != std::string::npos, !stack.Confirmed()) << cell;
  }
}

}  // namespace
