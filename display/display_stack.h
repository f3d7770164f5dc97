// Whose clock the onsets are really on. A device's stamps (Present's
// completion, OML's swap stamps) are the screen's only on an X11 session
// without a compositing manager: under a compositor the server completes a
// frame into the window's pixmap and the compositor shows it a frame or more
// later; under Xwayland the stamps are the Wayland compositor's frame
// callbacks. This names the stack from the server's facts, gives the word
// the timing log writes for the onsets, and the verdict a lab reads.
#pragma once

#include <optional>
#include <string>

#include "platform/display_server.h"
#include "platform/gfx_device.h"

// Why onsets are not confirmed; None when they are. On a Wayland desktop:
// the compositor gave no presentation feedback (WaylandNoFeedback), gave it
// without the hardware flags or a refresh count (WaylandCompositorClock), or
// discarded every frame (WaylandDiscarded).
enum class UnconfirmedBecause {
  None,
  HandedOver,
  Composited,
  Xwayland,
  WaylandNoFeedback,
  WaylandCompositorClock,
  WaylandDiscarded
};

struct DisplayStack {
  platform::OnsetSource onsets = platform::OnsetSource::HandedOver;
  // "Xorg 21.1, no compositor, flip", "Xwayland 22.1",
  // "Xorg 21.1, compositor xfwm4, copy"; empty where there is no X server.
  std::string text;
  UnconfirmedBecause because = UnconfirmedBecause::HandedOver;
  std::string compositor;  // the compositing manager's name, where one runs
  // Under Xwayland: the session is a Wayland one (WAYLAND_DISPLAY is set),
  // where the program could run natively.
  bool waylandSession = false;
  bool Confirmed() const { return because == UnconfirmedBecause::None; }
};

// "Xwayland", "Xvfb", "Xorg", or the vendor's own string for another server.
std::string ServerName(const platform::DisplayServerFacts& facts);

// The stack of a device whose own stamps are `device`, with the last
// completion mode it saw, on the server described by `facts` (nullopt: no X
// server, the device's word stands).
DisplayStack NameStack(const std::optional<platform::DisplayServerFacts>& facts, platform::OnsetSource device,
                       platform::CompletionMode mode);

// The stack of the Wayland device (or another on Qt's wayland platform)
// whose own word is `device`, from what the compositor's feedback said and
// its globals: "Wayland, GNOME Shell, vsync hw-clock hw-completion
// zero-copy". The compositor is named by its globals (gtk_shell1: GNOME
// Shell, org_kde_*: KWin, weston_*: weston, zwlr_*: a wlroots one, named
// by XDG_CURRENT_DESKTOP where that says which), else by the desktop.
DisplayStack NameWaylandStack(const platform::WaylandCompositorFacts& facts, platform::OnsetSource device,
                              const platform::FeedbackSeen& seen);

// True for the words whose stamps are the screen's: "present", "oml" and
// "wayland".
bool IsConfirmedSource(platform::OnsetSource source);

// One line, in English, the same wherever it is written (the display check,
// the timing log's Stack cell, the report): "onsets confirmed by the X
// server" (or "by the Wayland compositor"), or "onsets NOT confirmed:
// <reason>. <what to do>."
std::string VerdictLine(const DisplayStack& stack);

// The verdict in the experimenter's language, for the start box; empty
// where the onsets are confirmed.
std::string ExperimenterVerdict(const DisplayStack& stack);

// The timing log's Stack cell: the stack, and the verdict where the onsets
// are not confirmed.
std::string StackCell(const DisplayStack& stack);
