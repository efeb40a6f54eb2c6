#pragma once
// Colours and fonts of the hole-position chart, apart from its geometry.
#include <QColor>
#include <QFont>

namespace arvelle {

inline const QColor kChartTitleColor{0x00, 0x00, 0xFF};
inline const QColor kChartPlotBottomColor{0xEA, 0xEA, 0xEA};
inline const QColor kChartPlotTopColor{Qt::white};
inline const QColor kChartLeftAxisColor{Qt::black};
inline const QColor kChartBottomAxisColor{0x40, 0x40, 0x40};
inline const QColor kChartLabelColor{Qt::black};
inline const QColor kChartPointFillColor{0x00, 0x00, 0xFF};
inline const QColor kChartPointOutlineColor{Qt::black};
inline const QColor kChartMarkColor{Qt::black};

// The title and the axis labels: "Verdana" 8 point.
QFont ChartTitleFont();
QFont ChartAxisLabelFont();
// The point numbers: "Arial" with a character height of 16 pixels.
QFont ChartMarkFont();

}  // namespace arvelle
