// The table model over the grid store: what the views are shown, and how changes reach
// them (gathered, and announced once per turn of the event loop).
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "core/string_grid.h"
#include "grid_table_model.h"

using arvelle::GridTableModel;
using arvelle::StringGrid;

class GridTableModelTest : public QObject {
  Q_OBJECT

 private slots:
  void fixedRowAndColumnAreTheHeaders() {
    // The grid is addressed as (column, row): 7 columns and 100 rows. With one fixed row and one
    // fixed column the model shows 99 by 6 cells, and grid (1, 1) is model (0, 0).
    StringGrid grid(7, 100);
    GridTableModel model(grid, 1, 1);
    // The tester checks the model's consistency after every signal for as long as it lives.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.SetCellEx(0, 0, "Bolts");
    grid.SetCellEx(1, 0, "Angle");
    grid.SetCellEx(0, 1, "0");
    grid.SetCellEx(1, 1, "12.5");
    // Flush announces the gathered changes at once instead of waiting for the event loop.
    model.Flush();

    QCOMPARE(model.rowCount(), 99);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.CornerText(), QString("Bolts"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Angle"));
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QString("0"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("12.5"));
    // Model (98, 5) is grid (6, 99), the last cell; nothing was written there, so it reads empty.
    QCOMPARE(model.data(model.index(98, 5)).toString(), QString());
  }

  void sumRowHasNoHeaderRow() {
    StringGrid grid(7, 1);
    // With no fixed row, grid row 0 is model row 0, and grid column 4 becomes model column 3.
    GridTableModel model(grid, 0, 1);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.SetCellEx(4, 0, "4500000");
    model.Flush();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.data(model.index(0, 3)).toString(), QString("4500000"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString());
    QCOMPARE(model.CornerText(), QString());
  }

  void cellsCanBeSelectedButNotEdited() {
    StringGrid grid(7, 100);
    GridTableModel model(grid, 1, 1);
    const Qt::ItemFlags flags = model.flags(model.index(3, 2));
    QVERIFY(flags.testFlag(Qt::ItemIsSelectable));
    QVERIFY(flags.testFlag(Qt::ItemIsEnabled));
    QVERIFY(!flags.testFlag(Qt::ItemIsEditable));
  }

  void aBurstOfWritesIsAnnouncedOnceAsTheirBoundingBox() {
    StringGrid grid(7, 100);
    GridTableModel model(grid, 1, 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (int row = 3; row <= 40; ++row) {
      for (int col = 2; col <= 5; ++col) grid.SetCellEx(col, row, "1");
    }
    // Writes only gather changes; nothing is announced while the loop has not turned.
    QCOMPARE(changed.count(), 0);
    // QTRY_COMPARE spins the event loop, and the 152 writes (38 rows by 4 columns) arrive as a
    // single signal.
    QTRY_COMPARE(changed.count(), 1);
    const auto topLeft = changed.at(0).at(0).value<QModelIndex>();
    const auto bottomRight = changed.at(0).at(1).value<QModelIndex>();
    // Grid column 2, row 3 maps to model row 2, column 1; grid column 5, row 40 maps to model row
    // 39, column 4.
    QCOMPARE(topLeft, model.index(2, 1));
    QCOMPARE(bottomRight, model.index(39, 4));
  }

  void headerWritesAnnounceHeaderChanges() {
    StringGrid grid(7, 100);
    GridTableModel model(grid, 1, 1);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy corner(&model, &GridTableModel::CornerTextChanged);
    grid.SetCellEx(0, 0, "Bolts");
    grid.SetCellEx(6, 0, "P [kN]");
    grid.SetCellEx(0, 9, "8");
    model.Flush();
    QCOMPARE(corner.count(), 1);
    bool horizontalSeen = false;
    bool verticalSeen = false;
    // Each flag is overwritten by every signal of its orientation, so the last one decides.
    for (const QList<QVariant>& signal : header) {
      const auto orientation = signal.at(0).value<Qt::Orientation>();
      if (orientation == Qt::Horizontal) {
        horizontalSeen = signal.at(1).toInt() == 0 && signal.at(2).toInt() == 5;
      } else {
        verticalSeen = signal.at(1).toInt() == 0 && signal.at(2).toInt() == 8;
      }
    }
    QVERIFY(horizontalSeen);
    QVERIFY(verticalSeen);
  }

  void growingClearingAndShrinkingResetTheShape() {
    StringGrid grid(7, 100);
    GridTableModel model(grid, 1, 1);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Grid row 65536 is model row 65535 once the fixed row is taken off.
    grid.SetRowCount(65537);
    grid.SetCellEx(1, 65536, "359.99");
    // Until announced, the views keep the shape they were told of.
    QCOMPARE(model.rowCount(), 99);
    model.Flush();
    // Growing the grid and writing to it before one Flush give a single reset.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 65536);
    QCOMPARE(model.data(model.index(65535, 0)).toString(), QString("359.99"));

    grid.SetCellEx(2, 5, "x");
    // After Clear the grid is back to 100 rows, so the model shows 99 again.
    grid.Clear();
    grid.SetCellEx(0, 0, "Bolts");
    model.Flush();
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.rowCount(), 99);
    QCOMPARE(model.CornerText(), QString("Bolts"));
    QCOMPARE(model.data(model.index(4, 1)).toString(), QString());
  }

  void cellsTheGridNoLongerHasReadEmptyUntilAnnounced() {
    StringGrid grid(7, 200);
    GridTableModel model(grid, 1, 1);
    grid.SetCellEx(1, 150, "7");
    model.Flush();
    grid.SetRowCount(100);
    QCOMPARE(model.rowCount(), 199);
    // The model still reports 199 rows, but model row 149 (grid row 150, now gone) reads empty
    // instead of reaching past the grid.
    QCOMPARE(model.data(model.index(149, 0)).toString(), QString());
    model.Flush();
    QCOMPARE(model.rowCount(), 99);
  }

  void stopsListeningWhenDestroyed() {
    StringGrid grid(7, 100);
    { GridTableModel model(grid, 1, 1); }
    // Would reach a destroyed observer if the model had not let go of the grid.
    grid.SetCellEx(1, 1, "1");
    grid.Clear();
    // Clear empties the cell written just before.
    QCOMPARE(grid.GetCellEx(1, 1), std::string());
  }
};

// No widgets are needed, and the event loop still runs for QTRY_COMPARE.
QTEST_GUILESS_MAIN(GridTableModelTest)
#include "grid_table_model_test.moc"
