/*
 * Turns what is known of the X server or Wayland compositor, and what the device claims about its
 * stamps, into a DisplayStack: a text, the onsets' word and the reason they are not confirmed.
 * NameStack does this for X and NameWaylandStack for Wayland; both start from the device's claim
 * and may lower it, never raise it. VerdictLine, StackCell and ExperimenterVerdict then put the
 * result into words, choosing by the reason, so a new reason needs a case in both verdicts.
 */
#include "display/display_stack.h"

#include <algorithm>

#include "platform/translation.h"

using platform::CompletionMode;
using platform::DisplayServerFacts;
using platform::OnsetSource;

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Either sign is enough. The output names are compared by prefix, so that numbered ones such as
// XWAYLAND0 count.
bool IsXwayland(const DisplayServerFacts& facts) {
  return facts.xwaylandExtension || std::any_of(facts.outputNames.begin(), facts.outputNames.end(),
                                                [](const std::string& name) { return StartsWith(name, "XWAYLAND"); });
}

// X.Org's release numbers read 1.MM.mm.pp as 1MMmmpp0-ish: 12101007 is
// 21.1.7; the first two parts say the release.
std::string ServerVersion(const DisplayServerFacts& facts) {
  // An empty result makes StackText leave the version out, for other vendors and for release
  // numbers too small for this layout.
  if (facts.vendor.find("X.Org") == std::string::npos || facts.vendorRelease < 10000000) return {};
  // For 12101007: divided by 100000 it is 121, whose last two digits are 21; divided by 1000 it is
  // 12101, which gives 1. The result is "21.1".
  return std::to_string(facts.vendorRelease / 100000 % 100) + "." + std::to_string(facts.vendorRelease / 1000 % 100);
}

const char* ModeName(CompletionMode mode) {
  switch (mode) {
    case CompletionMode::Flip: return "flip";
    case CompletionMode::Copy: return "copy";
    case CompletionMode::SuboptimalCopy: return "suboptimal copy";
    case CompletionMode::Unknown: break;
  }
  return "";
}

// Gives, for example, "Xorg 21.1, no compositor, flip". For Xwayland it stops after the server,
// since NameStack decides that case without looking at the compositor or the mode.
std::string StackText(const DisplayServerFacts& facts, CompletionMode mode) {
  const std::string version = ServerVersion(facts);
  std::string text = ServerName(facts) + (version.empty() ? "" : " " + version);
  if (IsXwayland(facts)) return text;
  if (!facts.compositorRunning) {
    text += ", no compositor";
  } else {
    text += ", compositor " + (facts.compositorName.empty() ? std::string("(unnamed)") : facts.compositorName);
  }
  if (mode != CompletionMode::Unknown) text += std::string(", ") + ModeName(mode);
  return text;
}

bool HasGlobal(const platform::WaylandCompositorFacts& facts, const std::string& start) {
  return std::any_of(facts.globals.begin(), facts.globals.end(),
                     [&](const std::string& name) { return StartsWith(name, start); });
}

// Compositors are told apart by the protocols they advertise, so the order of the tests matters:
// names peculiar to one compositor come first, shared families after them.
std::string WaylandCompositorName(const platform::WaylandCompositorFacts& facts) {
  if (HasGlobal(facts, "gtk_shell1")) return "GNOME Shell";
  if (HasGlobal(facts, "weston_")) return "weston";
  // wlroots offers KDE's decoration protocol too (org_kde_kwin_server_decoration_manager);
  // only KWin offers Plasma's.
  if (HasGlobal(facts, "org_kde_plasma_")) return "KWin";
  // This must come before the wider org_kde_ test: a compositor offering both zwlr_ and
  // org_kde_kwin_server_decoration_manager, with the desktop "sway", is "sway (wlroots)" here but
  // would be called KWin below.
  if (HasGlobal(facts, "zwlr_")) {
    const std::string& desktop = facts.currentDesktop;
    return desktop.empty() || desktop == "wlroots" ? "wlroots" : desktop + " (wlroots)";
  }
  if (HasGlobal(facts, "org_kde_")) return "KWin";
  return facts.currentDesktop.empty() ? "unknown compositor" : facts.currentDesktop;
}

// "vsync hw-clock hw-completion zero-copy", "no flags", "no refresh count"
// where seq stood still, "no feedback" before any.
std::string FeedbackWords(const platform::FeedbackSeen& seen) {
  // Discarded frames are mentioned only when none was presented; a single presented frame is
  // enough to go on to the flags.
  if (seen.presented == 0) return seen.discarded > 0 ? "frames discarded" : "no feedback";
  std::string words;
  const std::pair<std::uint32_t, const char*> kFlags[] = {{platform::kFeedbackVsync, "vsync"},
                                                          {platform::kFeedbackHwClock, "hw-clock"},
                                                          {platform::kFeedbackHwCompletion, "hw-completion"},
                                                          {platform::kFeedbackZeroCopy, "zero-copy"}};
  // The words follow the table's order, not the bits'. Flags of vsync and zero-copy with a seq
  // that stood still give "vsync zero-copy, no refresh count".
  for (const auto& [flag, word] : kFlags)
    if ((seen.lastFlags & flag) != 0) {
      if (!words.empty()) words += ' ';
      words += word;
    }
  if (words.empty()) words = "no flags";
  if (!seen.seqAdvances) words += ", no refresh count";
  return words;
}

}  // namespace

std::string ServerName(const DisplayServerFacts& facts) {
  // Xwayland is ruled out first because its vendor string can name X.Org as well, and the tests
  // below would then take it for Xorg.
  if (IsXwayland(facts)) return "Xwayland";
  if (facts.vendor.find("X.Org") == std::string::npos) return facts.vendor.empty() ? "X server" : facts.vendor;
  // Xvfb's RandR has one output, "screen"; Xorg's are named by connector.
  if (facts.outputNames == std::vector<std::string>{"screen"}) return "Xvfb";
  return "Xorg";
}

// WaylandClock is left out on purpose: those stamps are real feedback, but timed by the
// compositor's own clock instead of the display hardware's.
bool IsConfirmedSource(OnsetSource source) {
  return source == OnsetSource::Present || source == OnsetSource::Oml || source == OnsetSource::Wayland;
}

// A flip put the window's own pixmap on the screen: the compositor had
// unredirected the window (it honoured the bypass hint), so the
// completion is the screen's even with a compositor running.
DisplayStack NameStack(const std::optional<DisplayServerFacts>& facts, OnsetSource device, CompletionMode mode) {
  DisplayStack stack;
  stack.onsets = device;
  stack.because = IsConfirmedSource(device) ? UnconfirmedBecause::None : UnconfirmedBecause::HandedOver;
  // Without facts about the server the device's claim stands as it is and the text stays empty,
  // which StackCell and the display check's report both allow for.
  if (!facts) return stack;
  stack.text = StackText(*facts, mode);
  if (facts->compositorRunning) stack.compositor = facts->compositorName;
  // A device that only hands frames over has no stamps to doubt, so its reason stays HandedOver
  // even under Xwayland or a compositor.
  if (!IsConfirmedSource(device)) return stack;
  // Tested before the compositor, so that a flip cannot rescue the claim: under Xwayland even a
  // flip is completed on the Wayland compositor's word.
  if (IsXwayland(*facts)) {
    stack.onsets = OnsetSource::Xwayland;
    stack.because = UnconfirmedBecause::Xwayland;
    // Set only in this branch, and read by VerdictLine to choose which way out to advise.
    stack.waylandSession = facts->waylandSession;
  } else if (facts->compositorRunning && mode != CompletionMode::Flip) {
    // With Present stamps and a compositor running, a copy, a suboptimal copy or an unknown mode
    // all end here; an unknown mode is no proof that the window was unredirected.
    stack.onsets = OnsetSource::Composited;
    stack.because = UnconfirmedBecause::Composited;
  }
  return stack;
}

DisplayStack NameWaylandStack(const platform::WaylandCompositorFacts& facts, OnsetSource device,
                              const platform::FeedbackSeen& seen) {
  DisplayStack stack;
  // No frame presented: whatever the device hoped for, nothing was stamped.
  stack.onsets = seen.presented == 0 ? OnsetSource::HandedOver : device;
  stack.compositor = WaylandCompositorName(facts);
  stack.text = "Wayland, " + stack.compositor + ", " + FeedbackWords(seen);
  switch (stack.onsets) {
    case OnsetSource::Wayland: stack.because = UnconfirmedBecause::None; break;
    case OnsetSource::WaylandClock: stack.because = UnconfirmedBecause::WaylandCompositorClock; break;
    // Any claim other than Wayland or WaylandClock is reduced to HandedOver, so an X word can
    // never be reported for a Wayland session.
    default:
      stack.onsets = OnsetSource::HandedOver;
      // With 0 presented and 5 discarded the reason is WaylandDiscarded; with 0 and 0, or with
      // frames presented on a device that only hands over, it is WaylandNoFeedback.
      stack.because = seen.presented == 0 && seen.discarded > 0 ? UnconfirmedBecause::WaylandDiscarded
                                                                : UnconfirmedBecause::WaylandNoFeedback;
  }
  return stack;
}

std::string VerdictLine(const DisplayStack& stack) {
  const std::string no = "onsets NOT confirmed: ";
  switch (stack.because) {
    case UnconfirmedBecause::None:
      return stack.onsets == OnsetSource::Wayland ? "onsets confirmed by the Wayland compositor"
                                                  : "onsets confirmed by the X server";
    case UnconfirmedBecause::WaylandNoFeedback:
      return no +
             "no presentation feedback from this compositor, so nothing tells when the screen shows a frame. Use a "
             "desktop whose compositor answers presentation-time feedback (GNOME, KDE Plasma, weston on a display), "
             "or an X11 session.";
    case UnconfirmedBecause::WaylandCompositorClock:
      return no +
             "the compositor's feedback has no hardware clock (a nested or headless compositor times frames by its "
             "own clock). Run on the compositor that drives the display itself.";
    case UnconfirmedBecause::WaylandDiscarded:
      return no +
             "the compositor discarded the frames, and showed none. Keep the experiment window in front, "
             "uncovered, on one display.";
    case UnconfirmedBecause::Composited:
      // The name carries its own trailing space, so an unnamed compositor leaves no double space
      // in the sentence.
      return no + "the compositing manager " + (stack.compositor.empty() ? "" : stack.compositor + " ") +
             "shows each frame after the X server has completed it. Turn the compositor off, or use a session "
             "without one.";
    case UnconfirmedBecause::Xwayland:
      return no +
             "the X server is Xwayland, whose stamps are the Wayland compositor's frame callbacks, not the "
             "screen's refreshes. " +
             (stack.waylandSession ? "This is a Wayland session: run Brenzil natively on Wayland (without "
                                     "QT_QPA_PLATFORM=xcb), or log into an X11 session."
                                   : "Log into an X11 session.");
    case UnconfirmedBecause::HandedOver: break;
  }
  // HandedOver breaks out of the switch to this text, which also gives the function a return value
  // for every path.
  return no +
         "the graphics device only hands frames over, and nothing tells when the screen shows them. Use an "
         "OpenGL driver with GLX_OML_sync_control, or an X server with Present.";
}

// A confirmed stack needs only its name. An unconfirmed one adds the verdict after "; ", or gives
// the verdict alone where the stack's text is empty.
std::string StackCell(const DisplayStack& stack) {
  if (stack.Confirmed()) return stack.text;
  return stack.text.empty() ? VerdictLine(stack) : stack.text + "; " + VerdictLine(stack);
}

// The experimenter's counterpart of VerdictLine: empty when the onsets are confirmed, otherwise
// one shared warning followed by the reason. Each piece is translated by itself, so the
// compositor's name can be put between two of them untranslated.
std::string ExperimenterVerdict(const DisplayStack& stack) {
  const std::string head = platform::Tr("注意：画面の表示時刻（オンセット）は確認されていません。");
  switch (stack.because) {
    case UnconfirmedBecause::None: return "";
    case UnconfirmedBecause::Composited:
      return head + platform::Tr("コンポジットマネージャー ") + stack.compositor +
             platform::Tr(
                 " が、X サーバーの完了より後に画面を表示します。コンポジットを止めるか、"
                 "コンポジットのないセッションで実行してください。");
    case UnconfirmedBecause::Xwayland:
      return head + platform::Tr(
                        "X サーバーが Xwayland で、時刻は Wayland コンポジターのものです。"
                        "X11 セッションにログインしてください。");
    case UnconfirmedBecause::WaylandNoFeedback:
      return head + platform::Tr("この Wayland コンポジターは、画面に表示された時刻を知らせません。");
    case UnconfirmedBecause::WaylandCompositorClock:
      return head + platform::Tr(
                        "Wayland コンポジターの時刻はハードウェアのものではありません。"
                        "画面を直接動かすコンポジターで実行してください。");
    case UnconfirmedBecause::WaylandDiscarded:
      return head + platform::Tr("Wayland コンポジターがフレームを表示しませんでした。");
    case UnconfirmedBecause::HandedOver: break;
  }
  return head + platform::Tr("このグラフィックス装置は、画面に表示された時刻を知らせません。");
}
