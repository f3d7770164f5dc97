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
#include "platform/display_platform.h"

namespace {

using platform::DeviceKind;
using platform::OnsetSource;

// Feeds tables of machine facts, passed in as plain values, to the functions that decide how the
// experiment is shown and how far its onsets can be relied on. ChooseQtPlatform picks the Qt
// platform for a session, and ChooseDevice picks the device and its onset source. NameStack or
// NameWaylandStack then weighs that source against the server, the compositor and what was seen of
// the frames. The resulting DisplayStack goes to VerdictLine and StackCell, whose wording must
// agree with Confirmed().
struct ChoiceCase {
  const char* renderer;  // "": no OpenGL
  // Whether Present and OML are on offer, kept apart from the renderer because a software renderer
  // may offer OML and still not be given it.
  bool present, oml;
  DeviceChoice expected;
};

// A hardware renderer with OML wins even where Present is offered. Next comes Present, then plain
// OpenGL with onsets merely handed over, and Software where there is no OpenGL either. For
// llvmpipe, softpipe and swrast the OML offer is ignored: llvmpipe with both gets Present, and
// SWRAST with OML alone gets HandedOver. The capitals in that row show that letter case does not
// matter.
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
    // The last argument says there is no Wayland feedback, which would otherwise come before all
    // these choices.
    const DeviceChoice choice = ChooseDevice(c.renderer, c.present, c.oml, false);
    // Compared as int so that a failure prints readable numbers.
    EXPECT_EQ(static_cast<int>(choice.device), static_cast<int>(c.expected.device));
    EXPECT_EQ(static_cast<int>(choice.onsets), static_cast<int>(c.expected.onsets));
  }
}

// What the desktop around the device makes of its stamps: the server,
// a compositing manager's selection and the completion mode name the
// stack, the onsets' word and the verdict.
struct StackCase {
  const char* what;
  // Empty when there is no X server: the stack text is then empty too, and the device's own source
  // stands.
  std::optional<platform::DisplayServerFacts> facts;
  // What the device claims by itself. The onsets field below is what remains of that claim once
  // the desktop is taken into account.
  OnsetSource device;
  platform::CompletionMode mode;
  OnsetSource onsets;
  const char* text;
  // Only the beginning is compared, so the advice after it can be reworded without touching the
  // table.
  const char* verdictStart;
};

// For the compositor, a null pointer means that none runs, while "" means that one runs without
// giving a name. The two must stay distinct, because the unnamed one still costs the confirmation.
platform::DisplayServerFacts Server(const char* vendor, std::uint32_t release, std::vector<std::string> outputs,
                                    bool xwayland = false, const char* compositor = nullptr) {
  return {vendor, release, xwayland, std::move(outputs), compositor != nullptr, compositor ? compositor : "", false};
}

constexpr char kXOrg[] = "The X.Org Foundation";
// Serves both as the expected beginning and as the full sentence, so a confirmed verdict may have
// nothing after it.
constexpr char kConfirmed[] = "onsets confirmed by the X server";
using Mode = platform::CompletionMode;

// A compositor spoils the onsets unless the completion mode is a flip: copies, and OML with its
// unknown mode, become Composited. Xwayland overrides even a flip and is recognised by its
// extension flag or by output names such as XWAYLAND0. HandedOver stays as it is under a
// compositor. The version comes from the digits after the leading 1: 12101007 reads as 21.1 and
// 12011000 as 20.11. Another vendor's release number is left out of the text.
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
    // Compared by name, so a failure prints words. The std::string makes it a comparison of text,
    // not of pointers.
    EXPECT_EQ(OnsetSourceName(stack.onsets), std::string(OnsetSourceName(c.onsets)));
    EXPECT_EQ(stack.text, c.text);
    const std::string verdict = VerdictLine(stack);
    // rfind from position 0 can match only at the start, which makes this a "starts with" test.
    EXPECT_EQ(verdict.rfind(c.verdictStart, 0), 0U) << verdict;
    // Ties three things together: the source's own rating, the flag, and below it the sentence. A
    // new source added to just one of them fails here.
    EXPECT_EQ(stack.Confirmed(), IsConfirmedSource(stack.onsets));
    EXPECT_EQ(stack.Confirmed(), verdict == kConfirmed);
    // The log's cell holds the stack, and the verdict where it is not confirmed.
    const std::string cell = StackCell(stack);
    EXPECT_EQ(cell.rfind(c.text, 0), 0U) << cell;
    EXPECT_EQ(cell.find("NOT confirmed") != std::string::npos, !stack.Confirmed()) << cell;
  }
}

// On a Wayland compositor with presentation feedback the Wayland device
// comes before every X device and OpenGL.
TEST(DeviceChoice, TheWaylandDeviceWhereTheCompositorGivesFeedback) {
  for (const char* renderer : {"", "llvmpipe (LLVM 15.0.6, 256 bits)", "AMD Radeon RX 6600 (radeonsi, navi23)"}) {
    SCOPED_TRACE(renderer);
    // OML is offered as well, so the result shows that Wayland wins over it, even with a hardware
    // renderer.
    const DeviceChoice choice = ChooseDevice(renderer, false, true, true);
    EXPECT_EQ(choice, (DeviceChoice{DeviceKind::Wayland, OnsetSource::Wayland}));
  }
}

// The Wayland stack: the compositor's globals and the desktop name it, the
// flags and the refresh count decide the onsets' word and the verdict.
struct WaylandStackCase {
  const char* what;
  // The names of the protocol globals the compositor announces, from which it is recognised.
  std::vector<std::string> globals;
  // The session's desktop name, which helps where the globals alone do not tell, as for Hyprland.
  const char* desktop;
  platform::FeedbackSeen seen;
  bool waylandDevice;  // false: a raster device, no feedback asked
  OnsetSource onsets;
  const char* text;
  const char* verdictStart;
};

constexpr std::uint32_t kHardware = platform::kFeedbackHardware;
constexpr char kWaylandConfirmed[] = "onsets confirmed by the Wayland compositor";
constexpr char kOwnClock[] = "onsets NOT confirmed: the compositor's feedback has no hardware clock";
constexpr char kNoFeedback[] = "onsets NOT confirmed: no presentation feedback from this compositor";
// Contains wp_presentation, so the row for a compositor without it has to spell out its own list
// instead of using With.
const std::vector<std::string> kCore = {"wl_compositor", "wl_subcompositor", "wl_shm", "xdg_wm_base",
                                        "wp_presentation"};
std::vector<std::string> With(std::initializer_list<const char*> more) {
  // Works on a copy, so the additions of one row do not leak into the next.
  std::vector<std::string> globals = kCore;
  globals.insert(globals.end(), more.begin(), more.end());
  return globals;
}

// Confirmation needs both the hardware clock on the frames and a refresh count that moves: one
// frame of sixty without the clock, or a count that stands still, gives WaylandClock. No feedback
// and frames that were all discarded both give HandedOver, with different verdicts. One global is
// not always enough for a name: sway also announces KDE's decoration manager, and KWin also
// announces zwlr_layer_shell_v1. Without a desktop name, zwlr_layer_shell_v1 gives plain
// "wlroots".
const WaylandStackCase kWaylandStacks[] = {
    {"GNOME Shell, composited, hardware flags",
     With({"gtk_shell1", "gtk_primary_selection_device_manager"}),
     "GNOME",
     {60, 0, 0, true, true, kHardware},
     true,
     OnsetSource::Wayland,
     "Wayland, GNOME Shell, vsync hw-clock hw-completion",
     kWaylandConfirmed},
    {"GNOME Shell scanning the window out",
     With({"gtk_shell1"}),
     "GNOME",
     {60, 0, 0, true, true, kHardware | platform::kFeedbackZeroCopy},
     true,
     OnsetSource::Wayland,
     "Wayland, GNOME Shell, vsync hw-clock hw-completion zero-copy",
     kWaylandConfirmed},
    {"KWin",
     With({"org_kde_plasma_shell", "org_kde_kwin_server_decoration_manager", "zwlr_layer_shell_v1"}),
     "KDE",
     {60, 0, 0, true, true, kHardware},
     true,
     OnsetSource::Wayland,
     "Wayland, KWin, vsync hw-clock hw-completion",
     kWaylandConfirmed},
    {"sway on a display",
     With({"zwlr_layer_shell_v1", "org_kde_kwin_server_decoration_manager"}),
     "sway",
     {60, 0, 0, true, true, kHardware},
     true,
     OnsetSource::Wayland,
     "Wayland, sway (wlroots), vsync hw-clock hw-completion",
     kWaylandConfirmed},
    {"sway 1.7 headless: frame callbacks, never feedback",
     With({"zwlr_layer_shell_v1"}),
     "",
     {0, 0, 3, true, true, 0},
     true,
     OnsetSource::HandedOver,
     "Wayland, wlroots, no feedback",
     kNoFeedback},
    {"weston 10 headless: no flags, seq 0",
     With({"weston_desktop_shell", "weston_capture_v1"}),
     "",
     {80, 0, 0, false, false, 0},
     true,
     OnsetSource::WaylandClock,
     "Wayland, weston, no flags, no refresh count",
     kOwnClock},
    {"hardware flags but a refresh count that stands still",
     With({"weston_desktop_shell"}),
     "",
     {60, 0, 0, true, false, kHardware},
     true,
     OnsetSource::WaylandClock,
     "Wayland, weston, vsync hw-clock hw-completion, no refresh count",
     kOwnClock},
    {"one frame of sixty without the hardware clock",
     With({"gtk_shell1"}),
     "GNOME",
     {60, 0, 0, false, true, kHardware},
     true,
     OnsetSource::WaylandClock,
     "Wayland, GNOME Shell, vsync hw-clock hw-completion",
     kOwnClock},
    {"every frame discarded",
     With({"gtk_shell1"}),
     "GNOME",
     {0, 40, 0, true, true, 0},
     true,
     OnsetSource::HandedOver,
     "Wayland, GNOME Shell, frames discarded",
     "onsets NOT confirmed: the compositor discarded the frames"},
    {"no wp_presentation: the raster device",
     {"wl_compositor", "wl_shm", "xdg_wm_base"},
     "",
     {},
     false,
     OnsetSource::HandedOver,
     "Wayland, unknown compositor, no feedback",
     kNoFeedback},
    {"a compositor named only by the desktop",
     kCore,
     "Hyprland",
     {60, 0, 0, true, true, kHardware},
     true,
     OnsetSource::Wayland,
     "Wayland, Hyprland, vsync hw-clock hw-completion",
     kWaylandConfirmed},
};

TEST(DisplayStack, WaylandGlobalsFlagsAndCountNameTheOnsetsAndTheVerdict) {
  for (const WaylandStackCase& c : kWaylandStacks) {
    SCOPED_TRACE(c.what);
    // Takes the source from the feedback itself, so these rows test SourceOfFeedback along with
    // the naming. A raster device has no feedback to judge and hands over.
    const OnsetSource device = c.waylandDevice ? platform::SourceOfFeedback(c.seen) : OnsetSource::HandedOver;
    const DisplayStack stack = NameWaylandStack({c.globals, c.desktop}, device, c.seen);
    EXPECT_EQ(OnsetSourceName(stack.onsets), std::string(OnsetSourceName(c.onsets)));
    EXPECT_EQ(stack.text, c.text);
    const std::string verdict = VerdictLine(stack);
    EXPECT_EQ(verdict.rfind(c.verdictStart, 0), 0U) << verdict;
    EXPECT_EQ(stack.Confirmed(), IsConfirmedSource(stack.onsets));
    EXPECT_EQ(stack.Confirmed(), verdict == kWaylandConfirmed);
    // The experimenter's text must be empty exactly when the onsets are confirmed, so a good
    // set-up gives no warning.
    EXPECT_EQ(ExperimenterVerdict(stack).empty(), stack.Confirmed());
    const std::string cell = StackCell(stack);
    EXPECT_EQ(cell.rfind(c.text, 0), 0U) << cell;
    // The cell carries the verdict for unconfirmed onsets alone, so a log read later still shows
    // the doubt.
    EXPECT_EQ(cell.find("NOT confirmed") != std::string::npos, !stack.Confirmed()) << cell;
  }
}

// Under Xwayland in a Wayland session the verdict says a native run is
// possible; elsewhere it asks for an X11 session only.
TEST(DisplayStack, XwaylandInAWaylandSessionPointsToTheNativeRun) {
  platform::DisplayServerFacts facts = Server(kXOrg, 12201005, {"XWAYLAND0"}, true);
  EXPECT_EQ(VerdictLine(NameStack(facts, OnsetSource::Present, Mode::Copy)).find("natively"), std::string::npos);
  // Changes this one fact and keeps the rest, so the difference between the two verdicts comes
  // from the session.
  facts.waylandSession = true;
  const std::string verdict = VerdictLine(NameStack(facts, OnsetSource::Present, Mode::Copy));
  EXPECT_NE(verdict.find("run Brenzil natively on Wayland"), std::string::npos) << verdict;
}

// Which of Qt's platforms the session gets.
TEST(DisplayPlatform, WaylandWithFeedbackElseX11AndWhatTheUserAsked) {
  using platform::QtPlatform;
  // The facts are, in order, the requested Qt platform, the X display, the Wayland display, the
  // session type, whether there is feedback, and whether the compositor answers. A request beats
  // everything else. An x11 session stays on X11 even with a Wayland compositor offering feedback.
  // Wayland without feedback gives way to X11 if there is an X display, and is still used if there
  // is none. A compositor that does not answer, with no X display, gives None.
  const struct {
    const char* what;
    platform::SessionFacts session;
    QtPlatform expected;
  } cases[] = {
      {"QT_QPA_PLATFORM decides", {"xcb", ":0", "wayland-0", "wayland", true, true}, QtPlatform::AsRequested},
      {"a Wayland session with feedback", {"", ":0", "wayland-0", "wayland", true, true}, QtPlatform::Wayland},
      {"Wayland with feedback, no X server", {"", "", "wayland-0", "", true, true}, QtPlatform::Wayland},
      {"a Wayland session without feedback: Xwayland",
       {"", ":0", "wayland-0", "wayland", false, true},
       QtPlatform::X11},
      {"Wayland without feedback and no X server", {"", "", "wayland-0", "", false, true}, QtPlatform::Wayland},
      {"an X session stays on X11", {"", ":0", "wayland-0", "x11", true, true}, QtPlatform::X11},
      {"X11 alone", {"", ":0", "", "", false, false}, QtPlatform::X11},
      {"a compositor that does not answer", {"", "", "wayland-0", "", false, false}, QtPlatform::None},
      {"nothing", {"", "", "", "", false, false}, QtPlatform::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(static_cast<int>(platform::ChooseQtPlatform(c.session)), static_cast<int>(c.expected));
  }
}

}  // namespace
