// Inside the platform layer only: a text layout and a colour in Qt's terms,
// one reading for the text the frame paints and the text rasterised into
// the experiment window's textures.
#pragma once

#include <QColor>
#include <Qt>

#include "platform/text_layout.h"

namespace platform {

// A colour given as 0x00BBGGRR.
inline QColor QtColour(Colour colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Text is aligned vertically only on a single line; on several lines it
// starts at the top whatever Middle or Bottom say.
inline int QtAlignment(TextLayout layout) {
  int alignment = (layout & text::Centred) ? Qt::AlignHCenter : (layout & text::Right) ? Qt::AlignRight : Qt::AlignLeft;
  if (layout & text::SingleLine) {
    alignment |= (layout & text::Middle) ? Qt::AlignVCenter : (layout & text::Bottom) ? Qt::AlignBottom : Qt::AlignTop;
  } else {
    alignment |= Qt::AlignTop;
  }
  return alignment;
}

}  // namespace platform
