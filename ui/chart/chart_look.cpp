/*
 * Builds the chart's fonts: the title and axis labels share one 8-point Verdana, and point numbers
 * use 16-pixel Arial.
 */
#include "chart_look.h"

namespace arvelle {

namespace {

QFont Verdana8() {
  QFont font(QStringLiteral("Verdana"));
  font.setPointSize(8);
  return font;
}

}  // namespace

QFont ChartTitleFont() { return Verdana8(); }

QFont ChartAxisLabelFont() { return Verdana8(); }

QFont ChartMarkFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  return font;
}

}  // namespace arvelle
