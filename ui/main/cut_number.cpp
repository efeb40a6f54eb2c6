#include "cut_number.h"

#include <QFontMetricsF>

namespace arvelle {

QString CutNumberText(const QString& text, const QFontMetrics& metrics, int width) {
  // Measured as the styles lay text out, in fractions of a pixel: a text that rounds down
  // to the width may still be cut at its end when it is drawn.
  const QFontMetricsF exact(metrics);
  if (exact.horizontalAdvance(text) <= width) return text;
  const QString ellipsis(QChar(0x2026));
  const qsizetype exponentAt = text.indexOf(QLatin1Char('E'));
  const QString exponent = exponentAt > 0 ? text.mid(exponentAt) : QString();
  const QString mantissa = exponentAt > 0 ? text.left(exponentAt) : text;
  // The longest start of the mantissa that fits with the ellipsis and the exponent.
  // It ends in a digit: "2…E19" rather than "2.…E19".
  for (qsizetype kept = mantissa.size() - 1; kept >= 1; --kept) {
    if (!mantissa[kept - 1].isDigit()) continue;
    const QString shown = mantissa.left(kept) + ellipsis + exponent;
    if (exact.horizontalAdvance(shown) <= width) return shown;
  }
  return metrics.elidedText(text, Qt::ElideRight, width);
}

}  // namespace arvelle
