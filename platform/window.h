// Windows with message maps. A CWnd object may outlive its window: the window
// exists from CreateEx until DestroyWindow. Input messages (keys, mouse
// buttons and moves, touch) are posted to the thread's queue; everything else
// (create, size, activate, set-focus, paint, close, destroy, commands) is sent:
// the handler has run when the call that caused it returns.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/win_types.h"

namespace platform {
class NativeWindow;
}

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
  // A handler takes the message's wParam and lParam and cracks them itself.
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
  // Runs the handler of the message map chain, or DefWindowProc.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  platform::NativeWindow* Native() const { return m_native.get(); }

 protected:
  static const MessageMap* ClassMessageMap();
  virtual const MessageMap* GetMessageMap() const { return ClassMessageMap(); }
  // What the window system does with a message no handler took: WM_CLOSE
  // destroys the window; everything else is ignored and yields 0.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Makes the Qt side of the window: a bare display surface (a pop-up).
  // Derived kinds of window (frames with menus, dialogs) make their own.
  virtual std::unique_ptr<platform::NativeWindow> CreateNative(DWORD style, const std::string& title, CWnd* owner);

 private:
  std::unique_ptr<platform::NativeWindow> m_native;
};

// Message-map entries. The handler must be a member of a class derived from
// CWnd with the signature LRESULT (WPARAM, LPARAM).
template <class T>
inline CWnd::MessageMapEntry OnMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
  return {message, 0, static_cast<CWnd::Handler>(handler)};
}
template <class T>
inline CWnd::MessageMapEntry OnCommand(UINT commandId, LRESULT (T::*handler)(WPARAM, LPARAM)) {
  return {WM_COMMAND, commandId, static_cast<CWnd::Handler>(handler)};
}

// The window that has the keyboard focus, or null.
CWnd* GetFocusWindow();
