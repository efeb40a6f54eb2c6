// The fixed cells of both grids stay bold when the windows are drawn at a scale factor of 2
// (the test runs with QT_SCALE_FACTOR=2). Qt's made-up bold of a face without a bold
// variant is hard to tell from the regular face at that scale; the grid takes a real bold face.
#include <QHeaderView>
#include <QLineEdit>
#include <QRawFont>
#include <QTableView>
#include <QTest>

#include "app/application.h"
#include "main/fonts.h"
#include "main/main_window.h"

namespace {

// How much darker than its ground the text of `section` is drawn, summed over the pixels
// of the section. The ground of each pixel row is read at the section's right end, where
// no header text reaches.
double Ink(QHeaderView* header, int section) {
  const QRect rect = header->orientation() == Qt::Horizontal
                         ? QRect(header->sectionViewportPosition(section), 0,
                                 header->sectionSize(section), header->height())
                         : QRect(0, header->sectionViewportPosition(section), header->width(),
                                 header->sectionSize(section));
  const QImage image = header->viewport()->grab(rect).toImage();
  double ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    const int ground = qGray(image.pixel(image.width() - 4, y));
    for (int x = 0; x < image.width() - 4; ++x)
      ink += std::max(0, ground - qGray(image.pixel(x, y)));
  }
  return ink;
}

}  // namespace

class FixedCellsAtScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void fixedCellsStayBold_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("section");
    QTest::newRow("header row, Angle") << "AdvStringGrid1" << int(Qt::Horizontal) << 0;
    QTest::newRow("header row, P [kN]") << "AdvStringGrid1" << int(Qt::Horizontal) << 5;
    QTest::newRow("bolt numbers, 10") << "AdvStringGrid1" << int(Qt::Vertical) << 10;
  }

  void fixedCellsStayBold() {
    QFETCH(QString, grid);
    QFETCH(int, orientation);
    QFETCH(int, section);
    arvelle::TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.devicePixelRatio(), 2.0);
    auto* view = form.findChild<QTableView*>(grid);
    QVERIFY(view != nullptr);
    // Bolt numbers 0 to 10 in the fixed column.
    form.findChild<QLineEdit*>("n_Edit")->setText("11");
    QTest::mouseClick(form.findChild<QWidget*>("BitBtn2"), Qt::LeftButton);
    QHeaderView* header =
        orientation == Qt::Horizontal ? view->horizontalHeader() : view->verticalHeader();
    QVERIFY(header->font().bold());
    // Drawn with a bold face of its own, not a bold made up from the regular face.
    const QString style = QRawFont::fromFont(header->font()).styleName();
    QVERIFY2(style.contains("Bold"), qPrintable(style));

    const double bold = Ink(header, section);
    QFont regularFont = header->font();
    regularFont.setBold(false);
    header->setFont(regularFont);
    const double regular = Ink(header, section);
    QVERIFY(regular > 0);
    // At a scale of 1 the bold face carries about half as much ink again as the regular one.
    QVERIFY2(
        bold >= 1.35 * regular,
        qPrintable(
            QString("bold %1, regular %2, ratio %3").arg(bold).arg(regular).arg(bold / regular)));
  }
};

int main(int argc, char** argv) {
  arvelle::Application application(argc, argv);
  arvelle::InstallFonts();
  FixedCellsAtScaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "fixed_cells_at_scale_test.moc"
