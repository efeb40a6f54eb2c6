#include "main/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>

#include "core/grid_look.h"

namespace arvelle {

namespace {

// Debian's fonts-wine package carries a Tahoma close in metrics to the one the layout
// was drawn with. Its bold face (tahomabd.ttf) is left out on purpose: it only spaces the
// letters wider and draws strokes no heavier than the regular face, so the fixed cells
// would not stand out.
constexpr const char* kWineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

// Where the fixed cells find a bold face of their own: a Tahoma that has one (a system's
// real Tahoma), else the faces of fonts-dejavu-core, which the package depends on.
constexpr const char* kBoldFamilies[] = {"Tahoma", "DejaVu Sans Condensed", "DejaVu Sans"};

// The layout's labels are as wide as their texts were in the original Tahoma at 11
// pixels; "Diameter [mm]" took 70. Faces drawn wider (the Wine Tahoma and every stand-in
// run 3 to 7 percent wider at this size) are narrowed by that ratio, so no text is cut.
constexpr const char* kReferenceText = "Diameter [mm]";
constexpr qreal kReferenceWidth = 70.0;
constexpr int kNarrowestStretch = 85;

int fontStretch = QFont::Unstretched;
QString fixedCellFamily = QStringLiteral("Tahoma");

int StretchToFitTheLayout() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(kWindowFontPixels);
  const qreal drawn = QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kReferenceText));
  if (drawn <= kReferenceWidth) return QFont::Unstretched;
  return std::max(kNarrowestStretch, static_cast<int>(100.0 * kReferenceWidth / drawn));
}

// Whether the font database holds a bold face of `family` itself, not only a regular face
// that Qt would make bold by widening its outlines.
bool HasBoldFace(const QString& family) {
  const QStringList styles = QFontDatabase::styles(family);
  return std::any_of(styles.begin(), styles.end(), [&family](const QString& style) {
    return QFontDatabase::weight(family, style) >= QFont::DemiBold &&
           !QFontDatabase::italic(family, style);
  });
}

void SubstituteWhenMissing(const QString& family, const QStringList& standIns) {
  if (!QFontDatabase::hasFamily(family)) QFont::insertSubstitutions(family, standIns);
}

}  // namespace

void InstallFonts() {
  if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
    const QString wineTahoma = QString::fromLatin1(kWineTahoma);
    if (QFile::exists(wineTahoma)) QFontDatabase::addApplicationFont(wineTahoma);
  }
  SubstituteWhenMissing(QStringLiteral("Tahoma"),
                        {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                         QStringLiteral("Liberation Sans")});
  SubstituteWhenMissing(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
  SubstituteWhenMissing(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
  fontStretch = StretchToFitTheLayout();
  fixedCellFamily = QStringLiteral("Tahoma");
  for (const char* family : kBoldFamilies) {
    if (HasBoldFace(QString::fromLatin1(family))) {
      fixedCellFamily = QString::fromLatin1(family);
      break;
    }
  }
}

QFont TahomaFont(int pixelSize) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixelSize);
  font.setStretch(fontStretch);
  return font;
}

QFont FixedCellFont() {
  QFont font(fixedCellFamily);
  font.setPixelSize(kGridFontHeightPx);
  font.setBold(true);
  return font;
}

QFont GridFont() {
  QFont font(QString::fromLatin1(kGridFontName));
  font.setPixelSize(kGridFontHeightPx);
  font.setStretch(fontStretch);
  return font;
}

}  // namespace arvelle
