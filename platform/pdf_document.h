// A PDF document of pages that each hold a heading, a block of text in a
// fixed-width face, and charts stacked below it, drawn by Qt Charts into a
// QPdfWriter (vector graphics, fonts embedded). The caller describes charts
// in plain values; this layer knows nothing of what they show.
//
// Needs no display: when the process has no Qt application yet, one is
// started on Qt's offscreen platform (unless QT_QPA_PLATFORM names another).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// Counts in bins of equal width from `low`: the sets' bars side by side in
// each bin, the x axis labelled at bin edges, the counts axis in whole numbers.
struct BarSet {
  std::string name;
  std::vector<double> counts;  // one per bin
  std::uint32_t rgb;           // 0xRRGGBB
};
struct Histogram {
  std::string title, xTitle, yTitle;
  double low, binWidth;
  std::vector<BarSet> sets;
};

enum class Marker { Circle, Square, Triangle, Star, None };
// Points of one kind; `joined` draws a line through them in order. The
// legend shows each kind's marker as it is drawn.
struct PointSeries {
  std::string name;
  std::vector<std::pair<double, double>> points;  // (x, y)
  std::uint32_t rgb;
  Marker marker = Marker::Circle;
  bool joined = false;
};
struct PointChart {
  std::string title, xTitle, yTitle;
  double xMin, xMax, yMin, yMax;
  std::vector<PointSeries> series;
  bool wholeX = false;  // x counts from 0 in whole numbers: labelled so, from 0 to xMax
  bool exactY = false;  // the y axis runs from yMin to yMax exactly, not widened to round numbers
};

using Chart = std::variant<Histogram, PointChart>;

// All text is UTF-8.
struct PdfPage {
  std::string heading;
  std::vector<std::string> text;  // lines, set in a fixed-width face
  std::vector<Chart> charts;      // share the rest of the page, top to bottom
};

// Writes the pages as an A4 PDF at path (replacing a file there). False when
// the file cannot be written.
bool WritePdf(const std::string& path, const std::vector<PdfPage>& pages);

}  // namespace platform
