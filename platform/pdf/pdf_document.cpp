#include "platform/pdf_document.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "platform/durable_file.h"

namespace platform {
namespace {

// Pages are laid out in 96ths of an inch, so that the charts' default fonts
// and pens come out at their usual sizes.
constexpr int kDotsPerInch = 96;
constexpr int kMargin = 40;
constexpr int kChartGap = 8;
constexpr char kTextFace[] = "IPAGothic";  // fixed-width, with Japanese

// As root without XDG_RUNTIME_DIR, Qt warns that it picks a runtime folder
// of its own; a PDF needs none, and the report's error stream is for its
// problems, so that one warning is dropped.
QtMessageHandler g_qtMessages = nullptr;
void WithoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains("XDG_RUNTIME_DIR")) return;
  if (g_qtMessages != nullptr) g_qtMessages(type, context, message);
}

void StartApplicationIfNone() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "brenzil";
  static char* argv[] = {name, nullptr};
  g_qtMessages = qInstallMessageHandler(WithoutRuntimeFolderWarning);
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  qInstallMessageHandler(g_qtMessages);
}

QColor ColorOf(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

QValueAxis* Axis(QChart& chart, Qt::Alignment side, const std::string& title, double low, double high) {
  auto* axis = new QValueAxis;
  axis->setTitleText(QString::fromStdString(title));
  if (low < high) axis->setRange(low, high);
  chart.addAxis(axis, side);
  return axis;
}

// At most this many labels along a histogram's bin edges.
constexpr std::size_t kMostEdgeLabels = 10;
// The bins' fill shows the other set's outline through it.
constexpr int kFillAlpha = 90;
constexpr double kOutlineWidth = 1.5;

// An axis of whole numbers (counts, trial numbers) has at most this many
// steps between its labels.
constexpr double kMostWholeSteps = 8;
constexpr double kMostCountSteps = 4;

// The smallest of 1, 2, 5, 10, 20, 50, ... that spans `highest` within
// `mostSteps` steps.
double WholeStep(double highest, double mostSteps = kMostWholeSteps) {
  for (double decade = 1;; decade *= 10) {
    for (const double step : {decade, 2 * decade, 5 * decade}) {
      if (std::ceil(highest / step) <= mostSteps) return step;
    }
  }
}

// A point chart's whole-number axis reaches this share of its range beyond
// each end.
constexpr double kMarkerRoom = 0.015;

// An axis kept to its exact range is labelled at round values (multiples of
// 1, 2, 5, 10, ...) counted from 0, not at fractions of its range.
constexpr double kMostExactSteps = 5;
void RoundLabels(QValueAxis& axis, double low, double high) {
  axis.setTickType(QValueAxis::TicksDynamic);
  axis.setTickAnchor(0);
  axis.setTickInterval(WholeStep(std::max(1.0, high - low), kMostExactSteps));
  axis.setMinorTickCount(0);
}

// From 0 to `highest` or a little beyond, labelled at whole steps only: the
// "%d" labels of fractional ticks would repeat (0, 0, 1, 1, 2).
void WholeNumbers(QValueAxis& axis, double highest, double mostSteps = kMostWholeSteps) {
  const double step = WholeStep(std::max(1.0, highest), mostSteps);
  const double steps = std::max(1.0, std::ceil(highest / step));
  axis.setRange(0, steps * step);
  axis.setTickCount(static_cast<int>(steps) + 1);
  axis.setMinorTickCount(0);
  axis.setLabelFormat("%d");
}

// A set's counts as the outline of its bins: up at each bin's left edge,
// across the whole bin, down at its right edge. The area it bounds owns it
// (an area series does not delete its lines).
QLineSeries* Outline(const Histogram& histogram, const BarSet& set, QAreaSeries& area) {
  auto* outline = new QLineSeries(&area);
  outline->append(histogram.low, 0);
  for (std::size_t bin = 0; bin < set.counts.size(); ++bin) {
    const double left = histogram.low + histogram.binWidth * static_cast<double>(bin);
    outline->append(left, set.counts[bin]);
    outline->append(left + histogram.binWidth, set.counts[bin]);
  }
  outline->append(histogram.low + histogram.binWidth * static_cast<double>(set.counts.size()), 0);
  return outline;
}

// Each set over the whole width of its bins, a light fill under a line, the
// sets drawn over one another: bars side by side would halve every bin and
// read as bins half as wide as they are. The RT axis is labelled at bin
// edges.
void Fill(QChart& chart, const Histogram& histogram) {
  double highest = 0;
  std::size_t bins = 0;
  for (const BarSet& set : histogram.sets) {
    for (const double count : set.counts) highest = std::max(highest, count);
    bins = std::max(bins, set.counts.size());
  }
  const double high = histogram.low + histogram.binWidth * static_cast<double>(std::max<std::size_t>(bins, 1));
  QValueAxis* edges = Axis(chart, Qt::AlignBottom, histogram.xTitle, histogram.low, high);
  edges->setTickType(QValueAxis::TicksDynamic);
  edges->setTickAnchor(histogram.low);
  edges->setTickInterval(histogram.binWidth * static_cast<double>((bins + kMostEdgeLabels - 1) / kMostEdgeLabels));
  edges->setMinorTickCount(0);
  edges->setLabelFormat("%d");
  QValueAxis* counts = Axis(chart, Qt::AlignLeft, histogram.yTitle, 0, std::max(1.0, highest));
  // Counts run up the chart's short side: few labels, or they crowd out.
  WholeNumbers(*counts, highest, kMostCountSteps);
  for (const BarSet& set : histogram.sets) {
    auto* area = new QAreaSeries;
    area->setUpperSeries(Outline(histogram, set, *area));
    area->setName(QString::fromStdString(set.name));
    QColor fill = ColorOf(set.rgb);
    fill.setAlpha(kFillAlpha);
    area->setBrush(fill);
    area->setPen(QPen(ColorOf(set.rgb), kOutlineWidth));
    chart.addSeries(area);
    area->attachAxis(edges);
    area->attachAxis(counts);
  }
}

QXYSeries* SeriesOf(const PointSeries& points) {
  if (points.joined) return new QLineSeries;
  auto* scatter = new QScatterSeries;
  scatter->setMarkerShape(points.marker == Marker::Square     ? QScatterSeries::MarkerShapeRectangle
                          : points.marker == Marker::Triangle ? QScatterSeries::MarkerShapeTriangle
                          : points.marker == Marker::Star     ? QScatterSeries::MarkerShapeStar
                                                              : QScatterSeries::MarkerShapeCircle);
  scatter->setMarkerSize(7);
  scatter->setBorderColor(ColorOf(points.rgb));
  return scatter;
}

// From 0 to `highest`, labelled at whole steps, with room beyond both ends
// so that a marker at 0 or at `highest` (the first and the last trial) is
// drawn whole, not cut by the plot's edge.
void WholeNumbersWithRoom(QValueAxis& axis, double highest) {
  const double room = std::max(0.5, highest * kMarkerRoom);
  axis.setRange(-room, highest + room);
  axis.setTickType(QValueAxis::TicksDynamic);
  axis.setTickAnchor(0);
  axis.setTickInterval(WholeStep(std::max(1.0, highest)));
  axis.setMinorTickCount(0);
  axis.setLabelFormat("%d");
}

void Fill(QChart& chart, const PointChart& points) {
  QValueAxis* x = Axis(chart, Qt::AlignBottom, points.xTitle, points.xMin, points.xMax);
  QValueAxis* y = Axis(chart, Qt::AlignLeft, points.yTitle, points.yMin, points.yMax);
  if (points.exactY) {
    RoundLabels(*y, points.yMin, points.yMax);
  } else {
    y->applyNiceNumbers();
  }
  // Each kind's marker in the legend as it is drawn.
  chart.legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
  x->setLabelFormat("%d");
  y->setLabelFormat("%d");
  if (points.wholeX) WholeNumbersWithRoom(*x, points.xMax);
  for (const PointSeries& described : points.series) {
    QXYSeries* series = SeriesOf(described);
    series->setName(QString::fromStdString(described.name));
    series->setColor(ColorOf(described.rgb));
    for (const auto& [px, py] : described.points) series->append(px, py);
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
  }
}

// Draws one chart into the rectangle: the chart is laid out at the
// rectangle's size in a scene of its own and rendered as vectors.
void DrawChart(QPainter& painter, const Chart& described, const QRectF& area) {
  QGraphicsScene scene;
  auto* chart = new QChart;  // the scene owns it
  scene.addItem(chart);
  std::visit(
      [&](const auto& kind) {
        chart->setTitle(QString::fromStdString(kind.title));
        Fill(*chart, kind);
      },
      described);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(4, 2, 4, 2));
  chart->setGeometry(QRectF(QPointF(0, 0), area.size()));
  scene.setSceneRect(chart->geometry());
  scene.render(&painter, area, scene.sceneRect());
}

// The heading and the text from the top of the page; where they end.
double DrawText(QPainter& painter, const PdfPage& page, double width) {
  QFont heading(kTextFace, 13, QFont::Bold);
  painter.setFont(heading);
  const QRectF headingBox(kMargin, kMargin, width, QFontMetricsF(heading).height() * 1.6);
  painter.drawText(headingBox, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(page.heading));
  const QFont body(kTextFace, 9);
  painter.setFont(body);
  const double lineHeight = QFontMetricsF(body).lineSpacing();
  double y = headingBox.bottom();
  for (const std::string& line : page.text) {
    painter.drawText(QRectF(kMargin, y, width, lineHeight), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(line));
    y += lineHeight;
  }
  return y + lineHeight;
}

void DrawPage(QPainter& painter, const PdfPage& page, const QRectF& paper) {
  const double width = paper.width() - 2 * kMargin;
  const double top = DrawText(painter, page, width);
  if (page.charts.empty()) return;
  const double room = paper.height() - kMargin - top;
  const double height = room / static_cast<double>(page.charts.size());
  for (std::size_t i = 0; i < page.charts.size(); ++i) {
    const QRectF area(kMargin, top + height * static_cast<double>(i), width, height - kChartGap);
    DrawChart(painter, page.charts[i], area);
  }
}

bool DrawPdf(QIODevice& device, const std::vector<PdfPage>& pages) {
  QPdfWriter writer(&device);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(kDotsPerInch);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setCreator("Brenzil");
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  const QRectF paper(0, 0, writer.width(), writer.height());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) writer.newPage();
    DrawPage(painter, pages[i], paper);
  }
  return painter.end();
}

}  // namespace

bool WritePdf(const std::string& path, const std::vector<PdfPage>& pages) {
  StartApplicationIfNone();
  // Drawn in memory, then put in place through a temporary file and a
  // rename: a link at the path is replaced, never followed, and a failed
  // write leaves the file that was there.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!DrawPdf(buffer, pages)) return false;
  buffer.close();
  return ReplaceFileDurably(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace platform
