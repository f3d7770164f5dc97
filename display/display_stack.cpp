/*
 * Turns the server's facts, the device's own onset source and its last completion mode into a
 * DisplayStack, and that into the lines people read. NameStack starts from the device's word and
 * can withdraw its confirmation, but never grants one. The verdicts branch on `because` alone, so
 * it has to be set together with `onsets`. Nothing is kept between calls.
 */
#include "display/display_stack.h"

#include <algorithm>

#include "platform/translation.h"

using platform::CompletionMode;
using platform::DisplayServerFacts;
using platform::OnsetSource;

namespace {

// A search from position 0 backwards can match only at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Either sign is enough: the extension, or one output whose name begins with XWAYLAND.
bool IsXwayland(const DisplayServerFacts& facts) {
  return facts.xwaylandExtension || std::any_of(facts.outputNames.begin(), facts.outputNames.end(),
                                                [](const std::string& name) { return StartsWith(name, "XWAYLAND"); });
}

// X.Org's release numbers read 1.MM.mm.pp as 1MMmmpp0-ish: 12101007 is
// 21.1.7; the first two parts say the release.
std::string ServerVersion(const DisplayServerFacts& facts) {
  // Only X.Org numbers of at least eight digits fit the pattern. For others the empty result makes
  // StackText print the server's name alone.
  if (facts.vendor.find("X.Org") == std::string::npos || facts.vendorRelease < 10000000) return {};
  // 12101007 / 100000 is 121, whose last two digits are 21; 12101007 / 1000 is 12101, which leaves
  // 1: "21.1".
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

std::string StackText(const DisplayServerFacts& facts, CompletionMode mode) {
  const std::string version = ServerVersion(facts);
  std::string text = ServerName(facts) + (version.empty() ? "" : " " + version);
  // Neither the compositor nor the mode changes what NameStack decides for Xwayland, so the text
  // ends here.
  if (IsXwayland(facts)) return text;
  if (!facts.compositorRunning) {
    text += ", no compositor";
  } else {
    text += ", compositor " + (facts.compositorName.empty() ? std::string("(unnamed)") : facts.compositorName);
  }
  if (mode != CompletionMode::Unknown) text += std::string(", ") + ModeName(mode);
  return text;
}

}  // namespace

std::string ServerName(const DisplayServerFacts& facts) {
  // Tested before the vendor, since Xwayland gives X.Org's vendor string too and would be named
  // Xorg.
  if (IsXwayland(facts)) return "Xwayland";
  if (facts.vendor.find("X.Org") == std::string::npos) return facts.vendor.empty() ? "X server" : facts.vendor;
  // Xvfb's RandR has one output, "screen"; Xorg's are named by connector.
  if (facts.outputNames == std::vector<std::string>{"screen"}) return "Xvfb";
  return "Xorg";
}

bool IsConfirmedSource(OnsetSource source) { return source == OnsetSource::Present || source == OnsetSource::Oml; }

// A flip put the window's own pixmap on the screen: the compositor had
// unredirected the window (it honoured the bypass hint), so the
// completion is the screen's even with a compositor running.
DisplayStack NameStack(const std::optional<DisplayServerFacts>& facts, OnsetSource device, CompletionMode mode) {
  DisplayStack stack;
  stack.onsets = device;
  stack.because = IsConfirmedSource(device) ? UnconfirmedBecause::None : UnconfirmedBecause::HandedOver;
  if (!facts) return stack;
  stack.text = StackText(*facts, mode);
  if (facts->compositorRunning) stack.compositor = facts->compositorName;
  // A device that only hands frames over keeps HandedOver as its reason, even under Xwayland or a
  // compositor; the tests below only take confirmation from a device that had it.
  if (!IsConfirmedSource(device)) return stack;
  if (IsXwayland(*facts)) {
    stack.onsets = OnsetSource::Xwayland;
    stack.because = UnconfirmedBecause::Xwayland;
  } else if (facts->compositorRunning && mode != CompletionMode::Flip) {
    // Copy, SuboptimalCopy and Unknown all end here: with a compositor running, a device that
    // cannot say how its frame was completed does not count as confirmed. Oml with Unknown becomes
    // Composited, while Present with Flip stays Present.
    stack.onsets = OnsetSource::Composited;
    stack.because = UnconfirmedBecause::Composited;
  }
  return stack;
}

std::string VerdictLine(const DisplayStack& stack) {
  const std::string no = "onsets NOT confirmed: ";
  switch (stack.because) {
    case UnconfirmedBecause::None: return "onsets confirmed by the X server";
    case UnconfirmedBecause::Composited:
      return no + "the compositing manager " + (stack.compositor.empty() ? "" : stack.compositor + " ") +
             "shows each frame after the X server has completed it. Turn the compositor off, or use a session "
             "without one.";
    case UnconfirmedBecause::Xwayland:
      return no +
             "the X server is Xwayland, whose stamps are the Wayland compositor's frame callbacks, not the "
             "screen's refreshes. Log into an X11 session.";
    case UnconfirmedBecause::HandedOver: break;
  }
  return no +
         "the graphics device only hands frames over, and nothing tells when the screen shows them. Use an "
         "OpenGL driver with GLX_OML_sync_control, or an X server with Present.";
}

std::string StackCell(const DisplayStack& stack) {
  // A confirmed stack is written bare; otherwise the verdict follows a semicolon, or stands alone
  // when there was no server to name.
  if (stack.Confirmed()) return stack.text;
  return stack.text.empty() ? VerdictLine(stack) : stack.text + "; " + VerdictLine(stack);
}

std::string ExperimenterVerdict(const DisplayStack& stack) {
  const std::string head = platform::Tr("注意：画面の表示時刻（オンセット）は確認されていません。");
  switch (stack.because) {
    case UnconfirmedBecause::None: return "";
    case UnconfirmedBecause::Composited:
      // The compositor's name goes between two separately translated pieces, so a translation has
      // to read well with the name in that place.
      return head + platform::Tr("コンポジットマネージャー ") + stack.compositor +
             platform::Tr(
                 " が、X サーバーの完了より後に画面を表示します。コンポジットを止めるか、"
                 "コンポジットのないセッションで実行してください。");
    case UnconfirmedBecause::Xwayland:
      return head + platform::Tr(
                        "X サーバーが Xwayland で、時刻は Wayland コンポジターのものです。"
                        "X11 セッションにログインしてください。");
    case UnconfirmedBecause::HandedOver: break;
  }
  return head + platform::Tr("このグラフィックス装置は、画面に表示された時刻を知らせません。");
}
