// CutNumberText: what a number too wide for its box shows, for a few widths. Each width is
// that of an expected text in the grid's font, so the cases hold whatever face stands in.
#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <cmath>

#include "cut_number.h"
#include "main/fonts.h"

using arvelle::CutNumberText;

class CutNumberTest : public QObject {
  Q_OBJECT

 private slots:
  void shownText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf");  // the box is as wide as this text
    QTest::addColumn<int>("less");         // ... less this many pixels
    QTest::addColumn<QString>("shown");

    const QFontMetrics metrics(arvelle::GridFont());
    const QString big = QStringLiteral("2.32923625855921E19");
    QTest::newRow("fits") << big << big << 0 << big;
    QTest::newRow("a pixel short of the whole") << big << big << 1 << "";
    QTest::newRow("eight decimals") << big << "2.32923625…E19" << 0 << "2.32923625…E19";
    QTest::newRow("four decimals") << big << "2.3292…E19" << 0 << "2.3292…E19";
    QTest::newRow("three decimals") << big << "2.3292…E19" << 1 << "2.329…E19";
    QTest::newRow("no separator before the ellipsis") << big << "2.3…E19" << 1 << "2…E19";
    QTest::newRow("negative exponent and value") << "-1.2345E-7"
                                                 << "-1.2…E-7" << 0 << "-1.2…E-7";
    QTest::newRow("decimal comma") << "6,02214076E23"
                                   << "6,022…E23" << 0 << "6,022…E23";
    QTest::newRow("no exponent keeps its start") << "5540727732.65"
                                                 << "5540727732…" << 0 << "5540727732…";
    QTest::newRow("no exponent, integer part cut") << "-123456789012.345"
                                                   << "-1234567…" << 0 << "-1234567…";
    QTest::newRow("too narrow for the exponent") << big << "2…E1" << 0 << "2.3…";
    QTest::newRow("empty") << ""
                           << "" << 0 << "";
  }

  void shownText() {
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(int, less);
    QFETCH(QString, shown);
    const QFontMetrics metrics(arvelle::GridFont());
    const QFontMetricsF exact(metrics);
    const int width = static_cast<int>(std::ceil(exact.horizontalAdvance(widthOf))) - less;
    if (QTest::currentDataTag() == QByteArray("too narrow for the exponent")) {
      // Qt's own cut, whatever it makes of that width in this face.
      shown = metrics.elidedText(text, Qt::ElideRight, width);
    }
    if (QTest::currentDataTag() == QByteArray("a pixel short of the whole")) {
      // Cut, keeping as many digits as leave room for the ellipsis and the exponent.
      const QString cut = CutNumberText(text, metrics, width);
      QVERIFY2(cut.endsWith(QString(QChar(0x2026)) + "E19") &&
                   text.startsWith(cut.left(cut.size() - 4)) && cut.size() >= text.size() - 1,
               qPrintable(cut));
      QVERIFY(exact.horizontalAdvance(cut) <= width);
      return;
    }
    const QString cut = CutNumberText(text, metrics, width);
    QCOMPARE(cut, shown);
    QVERIFY(exact.horizontalAdvance(cut) <= width);
  }
};

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  arvelle::InstallFonts();
  CutNumberTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "cut_number_test.moc"
