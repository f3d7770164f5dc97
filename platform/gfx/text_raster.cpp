#include "platform/text_raster.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/gfx/text_seams.h"
#include "platform/win_types.h"
#include "platform/window/qt_text.h"

namespace platform {
namespace {

// The same cell height at every requested height is searched for again on
// every call; it costs a few metric look-ups, and text is drawn only while a
// trial is being prepared.
int CellHeight(const QFont& font) {
  QFontMetrics metrics(font);
  return metrics.ascent() + metrics.descent();
}

// A font of the face whose cell height is `height`, or the nearest to it
// that the face's pixel sizes give (the smaller one on a tie, as a cell
// should not outgrow the height asked for).
QFont SizedFont(const QString& family, int height) {
  QFont font(family);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setPixelSize(height);
  int cell = CellHeight(font);
  if (cell == height || cell <= 0) return font;

  int guess = std::max(1, (height * height + cell / 2) / cell);
  int bestSize = height;
  int bestCell = cell;
  for (int size = std::max(1, guess - 2); size <= guess + 2; ++size) {
    font.setPixelSize(size);
    int candidate = CellHeight(font);
    int distance = std::abs(candidate - height);
    int bestDistance = std::abs(bestCell - height);
    if (distance < bestDistance || (distance == bestDistance && candidate < bestCell)) {
      bestSize = size;
      bestCell = candidate;
    }
  }
  font.setPixelSize(bestSize);
  return font;
}

// The text in UTF-16 for Qt; nullopt when the bytes are not valid UTF-8
// (drawn as they are, they would come out as replacement characters).
std::optional<QString> Utf8Text(const std::string& text) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (decoder.hasError()) return std::nullopt;
  return decoded;
}

QFont StyleFont(const TextStyle& style) {
  QString family = QString::fromUtf8(kDefaultTextFace);
  if (!style.face.empty()) family = QString::fromStdString(style.face);
  if (style.height > 0) return SizedFont(family, style.height);
  QFont font(family);
  font.setWeight(QFont::Normal);
  if (style.height < 0) font.setPixelSize(-style.height);  // GDI: a negative height is the em height
  return font;
}

// The alignment, and the line a single line keeps to or the words that break
// several.
int QtTextFlags(platform::TextLayout format) {
  int flags = Qt::TextShowMnemonic | platform::QtAlignment(format);
  if (format & platform::text::SingleLine) return flags | Qt::TextSingleLine;
  if (format & platform::text::WordBreak) flags |= Qt::TextWordWrap;
  return flags;
}

// The area clipped to the layout, computed wide so that no edge overflows.
QRect PartWithin(const RECT& area, const QRect& layout) {
  std::int64_t left = std::max<std::int64_t>(area.left, layout.left());
  std::int64_t top = std::max<std::int64_t>(area.top, layout.top());
  std::int64_t right = std::min<std::int64_t>(area.right, std::int64_t{layout.left()} + layout.width());
  std::int64_t bottom = std::min<std::int64_t>(area.bottom, std::int64_t{layout.top()} + layout.height());
  if (left >= right || top >= bottom) return {};
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top));
}

}  // namespace

std::vector<std::uint32_t> RenderText(const std::string& text, const TextStyle& style, UINT format, int layoutWidth,
                                      int layoutHeight, const RECT& area) {
  const QRect layout(0, 0, layoutWidth, layoutHeight);
  const QRect part = PartWithin(area, layout);
  if (part.isEmpty()) return {};
  const std::optional<QString> drawn = Utf8Text(text);
  if (!drawn) return {};

  // A fresh bitmap section is black; opaque RGB32 keeps its top byte at 0xFF,
  // which the copy below drops.
  QImage image(part.width(), part.height(), QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    painter.translate(-part.left(), -part.top());
    painter.setFont(StyleFont(style));
    painter.setPen(platform::QtColour(style.text));
    painter.setBackground(platform::QtColour(style.back));
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.drawText(layout, QtTextFlags(format), *drawn);
  }

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(part.width()) * static_cast<std::size_t>(part.height()));
  for (int row = 0; row < part.height(); ++row) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(row));
    std::uint32_t* out = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(part.width());
    for (int column = 0; column < part.width(); ++column) out[column] = line[column] & 0x00FFFFFFu;
  }
  return pixels;
}

TextFontFacts DescribeTextFont(const TextStyle& style) {
  QFont font = StyleFont(style);
  return {QFontInfo(font).family().toStdString(), CellHeight(font)};
}

bool TextFontHasCharacter(const TextStyle& style, char32_t character) {
  return QFontMetrics(StyleFont(style)).inFontUcs4(static_cast<uint>(character));
}

HeadlessTextContext::HeadlessTextContext(int& argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  m_app = std::make_unique<QGuiApplication>(argc, argv);
}

HeadlessTextContext::~HeadlessTextContext() = default;

}  // namespace platform
