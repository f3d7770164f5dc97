// Windows and the events they handle. A CWnd object may outlive its window:
// the window exists from CreateEx until DestroyWindow. Input (keys, mouse
// buttons and moves, touch) is queued on the thread's queue and reaches the
// window when a pump dispatches it; everything else (create, size, activate,
// focus, paint, close, destroy, commands) is handled at once: the handler has
// run when the call that caused it returns.
//
// A window says what it does with an event by overriding its role handler
// (OnPress, OnKey, OnResize, ...); the platform turns each message into the
// call of one handler, with the message's contents as plain values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/keys.h"
#include "platform/resource_types.h"
#include "platform/touch.h"
#include "platform/win_types.h"

namespace platform {
class NativeWindow;

// The mouse buttons a window hears of; a touch is never a button.
enum class PointerButton { Left, Right };

// How a window came to its new size.
enum class SizeKind { Restored, Minimized, Maximized, Other };

// Whether a window made by CreateSurface is shown at once.
enum class Visibility { Hidden, Shown };
}  // namespace platform

// Window styles. WS_POPUP gives a bare display surface (the experiment
// window); any other style an overlapped frame with a caption and, if given,
// a menu. A frame has a sizing border only with WS_THICKFRAME, and the
// minimise and maximise boxes only with their styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;

class CWnd {
 public:
  // A message-map handler takes the message's wParam and lParam and cracks
  // them itself. Maps are the platform's own (its tests' windows with
  // messages of their own); other windows override the role handlers.
  using Handler = LRESULT (CWnd::*)(WPARAM, LPARAM);
  struct MessageMapEntry {
    UINT message;
    UINT commandId;  // for WM_COMMAND entries: the command's identifier
    Handler handler;
  };
  struct MessageMap {
    const MessageMap* base;  // searched when no entry of this map matches
    const MessageMapEntry* entries;
    std::size_t count;
  };

  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Creates the window of the registered class `className` (see
  // platform::WindowClass). Sends WM_CREATE; a handler result of -1 destroys
  // the window again and fails the call. The rectangle is in screen pixels.
  bool CreateEx(DWORD exStyle, const std::string& className, const std::string& title, DWORD style, const RECT& rect,
                CWnd* owner, UINT id);
  // Sends WM_DESTROY, then the window is gone; messages still queued for it
  // are dropped. The object stays and may create a window again.
  bool DestroyWindow();
  bool HasWindow() const { return m_native != nullptr; }

  void ShowWindow(int showCommand);
  void UpdateWindow();  // sends WM_PAINT now if anything is invalid
  // Moves the window to the top of the z-order at the given screen rectangle
  // and shows it.
  void SetWindowPos(int x, int y, int width, int height);
  void InvalidateRect(bool erase);
  RECT GetClientRect() const;
  RECT GetWindowRect() const;
  void SetFocus();
  bool HasFocus() const;

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Runs the handler of the message map chain, else the role handler the
  // message stands for (platform/window/role_events.cpp), else DefWindowProc.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  platform::NativeWindow* Native() const { return m_native.get(); }

  // The calls above by what they do here; the rest of the program uses these.
  //
  // A bare display surface (a pop-up, no frame) over the screen rectangle
  // `rect`, shown at once unless `visibility` says Hidden.
  bool CreateSurface(const std::string& className, const std::string& title, const platform::Rect& rect,
                     CWnd* owner = nullptr, platform::Visibility visibility = platform::Visibility::Shown) {
    const DWORD shown = visibility == platform::Visibility::Shown ? WS_VISIBLE : 0;
    return CreateEx(0, className, title, WS_POPUP | shown, rect, owner, 0);
  }
  bool Destroy() { return DestroyWindow(); }
  void Show() { ShowWindow(SW_SHOW); }
  // Shown over the whole screen (maximised).
  void ShowFullScreen() { ShowWindow(SW_SHOWMAXIMIZED); }
  // Paints now if anything is waiting to be painted.
  void PaintNow() { UpdateWindow(); }
  // The whole client area is painted again (its background filled first).
  void Invalidate() { InvalidateRect(true); }
  // Moves the window to the top at the given screen rectangle and shows it.
  void Place(int x, int y, int width, int height) { SetWindowPos(x, y, width, height); }
  platform::Rect ClientRect() const { return GetClientRect(); }
  platform::Rect RectOnScreen() const { return GetWindowRect(); }
  // Asks the window to close (as its close button does): now, or queued.
  void Close() { SendMessage(WM_CLOSE); }
  bool PostClose() { return PostMessage(WM_CLOSE); }
  // Runs the menu command `id`: now, or queued.
  void Command(platform::CommandId id) { SendMessage(WM_COMMAND, id); }
  bool PostCommand(platform::CommandId id) { return PostMessage(WM_COMMAND, id); }

 protected:
  static const MessageMap* ClassMessageMap();
  virtual const MessageMap* GetMessageMap() const { return ClassMessageMap(); }
  // What the window system does with a message no handler took: WM_CLOSE
  // destroys the window; everything else is ignored and yields 0.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Makes the Qt side of the window: a bare display surface (a pop-up).
  // Derived kinds of window (frames with menus, dialogs) make their own.
  virtual std::unique_ptr<platform::NativeWindow> CreateNative(DWORD style, const std::string& title, CWnd* owner);

  // Role handlers. Each runs on the GUI thread; the defaults do nothing
  // unless said. `arrivedNs` is when the window system's event reached the
  // program (nanoseconds of CLOCK_MONOTONIC), -1 when the input was handed
  // straight to the window instead of coming through the queue. Points are
  // client pixels; keys are platform::Key codes.
  //
  // The window exists; false fails its creation (the window is destroyed).
  virtual bool OnCreate() { return true; }
  // The window is about to go; it is still there.
  virtual void OnDestroy() {}
  // Someone asked the window to close (its close button, the menu's Exit):
  // by default it is destroyed.
  virtual void OnClose() { DestroyWindow(); }
  // The window became the active one (true) or stopped being it (false).
  virtual void OnActivate(bool /*active*/) {}
  // The window took the keyboard focus.
  virtual void OnFocus() {}
  // The client area is now `width` x `height` pixels.
  virtual void OnResize(platform::SizeKind /*kind*/, int /*width*/, int /*height*/) {}
  // The client area must be drawn again; its background is already filled.
  virtual void OnPaint() {}
  // A menu command, by its identifier.
  virtual void OnCommand(platform::CommandId /*id*/) {}
  // A key went down (held keys repeat), or went up.
  virtual void OnKey(platform::Key /*key*/, std::int64_t /*arrivedNs*/) {}
  virtual void OnKeyUp(platform::Key /*key*/) {}
  // A mouse button went down at `at`, or went up.
  virtual void OnPress(platform::PointerButton /*button*/, platform::Point /*at*/, std::int64_t /*arrivedNs*/) {}
  virtual void OnRelease(platform::PointerButton /*button*/) {}
  // The mouse moved to `at`.
  virtual void OnPointerMove(platform::Point /*at*/) {}
  // A touch message: its inputs, or as many empty ones when the system could
  // not read them (`readable` false). False refuses the message.
  virtual bool OnTouch(std::span<const platform::TouchInput> /*inputs*/, bool /*readable*/) { return true; }

 private:
  // The role handler `message` stands for; false when it stands for none.
  bool DispatchToRole(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  std::unique_ptr<platform::NativeWindow> m_native;
};

// Message-map entries. The handler must be a member of a class derived from
// CWnd with the signature LRESULT (WPARAM, LPARAM).
template <class T>
inline CWnd::MessageMapEntry OnMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
  return {message, 0, static_cast<CWnd::Handler>(handler)};
}
template <class T>
inline CWnd::MessageMapEntry OnCommandEntry(UINT commandId, LRESULT (T::*handler)(WPARAM, LPARAM)) {
  return {WM_COMMAND, commandId, static_cast<CWnd::Handler>(handler)};
}

// The window that has the keyboard focus, or null.
CWnd* GetFocusWindow();

namespace platform {
// A window of the program: it handles the role events above. The class keeps
// its first spelling inside the platform layer.
using Window = ::CWnd;
inline Window* FocusWindow() { return GetFocusWindow(); }
}  // namespace platform
