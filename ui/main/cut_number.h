#pragma once
// A number text too wide for its box. Cut at its end, as Qt cuts any text, "2.32923625855921E19"
// would read "2.329236258…": the exponent is gone and the value reads as 2.33. Cut here, the
// text keeps its first digits and its exponent and shows by the ellipsis where digits are
// left out: "2.3292…E19". The digits left out are those of least weight.
#include <QFontMetrics>
#include <QString>

namespace arvelle {

// `text` as it fits into `width` pixels in `metrics`:
//   - the text itself when it fits;
//   - else the longest start of its mantissa that fits, then "…" and its exponent ("E" and
//     what follows, kept whole): "2.3292…E19", "-1.5…E-7"; a text without an exponent keeps
//     its start: "5540727732…";
//   - else, when not even the first character, "…" and the exponent fit, the text cut at its
//     end as Qt cuts it (possibly down to "…" or nothing).
QString CutNumberText(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace arvelle
