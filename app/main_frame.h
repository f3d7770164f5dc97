// The main frame: the black window the experimenter sees between
// experiments, with the menu, the centred text and the Start click.
#pragma once

#include "platform/frame_window.h"

class CMainFrame : public CFrameWnd {
 public:
  // Reads the screen size and creates the frame window over the whole screen.
  CMainFrame();

  // Half the side of the central square in which a click starts an
  // experiment (the bounds are strict: the square is 511 pixels across).
  static constexpr int kStartSquareHalf = 256;

 protected:
  static const MessageMap* ClassMessageMap();
  const MessageMap* GetMessageMap() const override { return ClassMessageMap(); }

 private:
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnExit(WPARAM, LPARAM);
  LRESULT OnAbout(WPARAM, LPARAM);
  LRESULT OnStart(WPARAM, LPARAM);
  LRESULT OnPilot(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnSetFocus(WPARAM, LPARAM);
};
