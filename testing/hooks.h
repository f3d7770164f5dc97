// Every seam that tests and benchmarks use, in one place: a headless
// application, stand-ins for the person at the keyboard when a modal message
// box or dialog opens, and the knobs that make a fault or a time happen on
// demand. Each is defined beside the state it reaches, in its service's own
// source; no program file includes this header (the include check sees to
// it), and programs never call these.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/files/append_note.h"
#include "platform/gfx_device.h"
#include "platform/mm_timer.h"
#include "platform/testing/seam_records.h"
#include "platform/touch.h"
#include "platform/win_types.h"

class CDialog;
class CWnd;
class TextureTable;

namespace platform::testing {

// Creates the QApplication for tests (QT_QPA_PLATFORM, normally offscreen).
void StartHeadlessApplication(int& argc, char** argv);

// While set, a message box is not shown: the responder is called instead and
// its result returned. Pass an empty function to show boxes again.
void SetMessageBoxResponder(std::function<int(const MessageBoxCall&)> responder);

// While set, a modal dialog calls the driver once it is shown, inside its
// modal loop; the driver acts as the user (sets texts, clicks buttons). A
// dialog still open after the driver returns is cancelled.
void SetDialogDriver(std::function<void(CDialog&)> driver);

// The menu bar of a frame as it was built, one "pop-up/item" text per item in
// menu order (e.g. "&File/E&xit"); empty for a window without a menu bar.
std::vector<std::string> MenuItemTexts(const CWnd& frame);
// Chooses a menu item as a click on it would. False when the frame has no
// item of that pop-up and text.
bool ChooseMenuItem(const CWnd& frame, const std::string& popupText, const std::string& itemText);

// How many Qt windows exist, shown or hidden.
std::size_t QtWindowCount();

// Presses or releases a mouse button (1 left, 3 right) through the X server,
// as a person's hand would; false without an X server. Not while another
// thread injects keys.
bool InjectMouseButtonX11(unsigned button, bool down);

// --- The multimedia timer (platform/mm_timer.h).

// Events created from now on take `period` as their millisecond: an event of
// delay d comes every d × period. The counter's frequency follows at once.
// std::chrono::milliseconds(1) is real time again.
void SetTimerPeriodForTesting(std::chrono::nanoseconds period);

// Makes the timer functions behave as on a system whose multimedia timer has
// these capabilities (periods and delays below wPeriodMin are refused) ...
void SetTimerCapsForTesting(TIMECAPS caps);
// ... or has no multimedia timer at all (every timer function fails) ...
void SetNoTimerDeviceForTesting();
// ... or as this machine really is.
void RestoreTimerDeviceForTesting();

// How often each timer function has been called since the program started,
// successful or not.
TimerCallCounts TimerCalls();

// Resolution requests granted and not yet released.
int HeldTimerPeriods();
// Periodic events that exist now.
int LiveTimerEvents();

// --- The calendar (platform/calendar.h).

// While set, CurrentCalendarTime returns this time instead of the clock's.
// Pass nullopt to follow the clock again.
void FixCalendarTime(std::optional<std::time_t> time);

// --- The graphics device (platform/gfx_device.h).

// The next Reset of any device fails with this result instead of resizing.
void FailNextDeviceReset(ResetResult result);
// Device kinds that Create refuses, as on a machine without them.
void SetUnavailableDeviceKinds(bool hal, bool ref);
// While set, the X server counts as having no Present extension.
void SetServerWithoutPresent(bool without);

// A presentation clock of the test's own in place of the X server's: while
// set, the server counts as having Present, and the Present device is a
// stand-in that draws as the raster device does and confirms each frame on
// a clock whose refreshes come every `frame` (whole microseconds) from the
// moment the device is made: a present lands on the next refresh, a queued
// frame on its target refresh plus `lateFrames`. nullopt: the X server's
// Present again.
struct FakePresentClock {
  std::chrono::nanoseconds frame;
  std::int64_t lateFrames = 0;
};
void UseFakePresentClock(std::optional<FakePresentClock> clock);

// --- Touch (platform/touch.h).

// Posts a WM_TOUCH to the window carrying these inputs, as a touch screen would.
void PostTouchMessage(CWnd& wnd, std::vector<TOUCHINPUT> inputs);
// True while the window is registered for touch (RegisterTouchWindow).
bool TouchRegistered(const CWnd& wnd);

// --- The end of the session.

// Marks the session as ending, as SIGTERM does, or not ending again.
void SetSessionEndingForTesting(bool ending);

}  // namespace platform::testing

// --- The trial's pump (experiment/trial/message_pump.h).

// The observer sees each message PumpMessages takes, before it is
// dispatched, and then null just before the pump returns. What the observer
// posts on that last call waits for the next pump, as input that arrives
// between two pumps does. An empty function removes the observer.
using PumpObserver = std::function<void(const MSG* taken)>;
void SetPumpObserverForTesting(PumpObserver observer);

// --- Writing an experiment's lines (experiment/files/append_note.h).

// The observer sees each step of writing an experiment's lines into its
// files, at the moment the disk holds what a crash there would leave: for
// AppendStep::Appending the path and the bytes about to be appended, for
// AppendStep::Appended the path. An empty function removes the observer.
using AppendObserver = std::function<void(AppendStep step, const std::string& path, std::string_view bytes)>;
void SetAppendObserverForTesting(AppendObserver observer);

// --- The texture table (display/texture_table.h).

// Entries created from now on get rows `bytes` (rounded up to whole pixels)
// wider than 4 × width.
void SetTexturePitchPadding(TextureTable& table, std::int32_t bytes);
// Locks of entry `index` fail while it is set; -1 lets every lock succeed again.
void SetFailingTextureLock(TextureTable& table, int index);
