// The main window: its layout against the layout table, the Tab cycle, the up-down
// buttons, "Calculations" into the views, the error box and the exit question.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "app/application.h"
#include "chart/hole_chart.h"
#include "core/errors.h"
#include "core/format_settings.h"
#include "core/grid_look.h"
#include "grid_view.h"
#include "main/fonts.h"
#include "main/main_window.h"
#include "modal_driver.h"
#include "up_down.h"

using arvelle::TForm1;
using arvelle::test::AnswerNextBox;
using arvelle::test::DriveNextDialog;
using arvelle::test::SeenBox;

namespace {

// A receiver whose event handler throws what it is given, as a failing command does.
class ThrowingReceiver final : public QObject {
 public:
  // Keeps the callable that event() runs. The tests hand in one that throws, so the exception
  // leaves event() before QObject::event is reached, and sendEvent carries it out of the event
  // delivery.
  explicit ThrowingReceiver(std::function<void()> thrower) : thrower_(std::move(thrower)) {}
  bool event(QEvent* event) override {
    // Only the User event the test sends runs the callable; every other event, such as those Qt
    // sends when an object is made or destroyed, takes the ordinary path.
    if (event->type() == QEvent::User) thrower_();
    return QObject::event(event);
  }

 private:
  // Held by value, so one receiver can be built on the stack per data row with that row's thrower.
  std::function<void()> thrower_;
};

// Gives the visible text of a label, line edit or button, and an empty string for any other kind
// of control. The layout table therefore gives "" for the grids, up-downs, chart and picture
// labels that hold a pixmap and no text.
QString TextOf(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* field = qobject_cast<const QLineEdit*>(widget)) return field->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return {};
}

// An empty alignment converts to 0, the value the layout table uses to mean "not checked", so
// controls other than labels and line edits never reach the alignment comparison.
Qt::Alignment AlignmentOf(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->alignment();
  if (auto* field = qobject_cast<const QLineEdit*>(widget)) return field->alignment();
  return {};
}

// Relative luminance and contrast ratio as the Web Content Accessibility Guidelines
// define them; 4.5 : 1 is their least contrast for normal text.
double Luminance(const QColor& colour) {
  // Turns an 8-bit channel into linear light. Values at or below 0.03928 are divided by 12.92; the
  // rest go through the power curve. Channel 255 gives 1.0, because (1 + 0.055) / 1.055 = 1 and 1
  // to the power 2.4 is 1.
  const auto linear = [](int channel) {
    const double value = channel / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  // The three weights sum to 1, so white gives a luminance of 1.0 and black gives 0.0.
  return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
         0.0722 * linear(colour.blue());
}

// The larger luminance goes on top whatever the argument order, so the ratio is always at least 1.
// The 0.05 keeps black finite: black on white gives 1.05 / 0.05 = 21.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The darkest pixel of `area` in `image`: the text's own colour where a stroke covers
// whole pixels.
QColor Darkest(const QImage& image, const QRect& area) {
  // Starts at white, so an area with no pixel darker than white returns white. The loops run to
  // bottom() and right() inclusive because QRect's bottom and right are its last pixels.
  QColor darkest = Qt::white;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (Luminance(pixel) < Luminance(darkest)) darkest = pixel;
    }
  }
  return darkest;
}

// The focus order from the results table onward. Pressing Tab once per entry, eleven times in all,
// must bring focus back to AdvStringGrid1. Controls not listed, such as BitBtn1, the up-downs,
// Edit1 and Edit2, must never receive focus on the way.
const QStringList kTabCycle = {"AdvStringGrid1", "D_Edit",         "alpha_Edit", "n_Edit",
                               "Nforce_Edit",    "Mx_Edit",        "My_Edit",    "BitBtn2",
                               "BitBtn3",        "AdvStringGrid2", "Save_BitBtn"};

}  // namespace

// Each test slot gets a window of its own: init builds and shows a fresh TForm1, and cleanup
// destroys it. Inputs typed or results computed in one test never reach the next. The exception is
// the global FormatSettings, which two tests change.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Owned here so that cleanup can destroy the window between tests; the test functions reach its
  // controls through Control().
  std::unique_ptr<TForm1> form_;

  // findChild searches all descendants by object name and type. A missing name, or a control of
  // another type than asked, aborts the whole run through qFatal instead of failing one check, so
  // a renamed control shows up at once.
  template <typename Widget = QWidget>
  Widget* Control(const QString& name) const {
    auto* widget = form_->findChild<Widget*>(name);
    if (widget == nullptr) qFatal("no control %s", qPrintable(name));
    return widget;
  }
  // Reads a cell by string-grid coordinates, in which column 0 and, for AdvStringGrid1, row 0 are
  // fixed. It maps them onto the Qt model. Cell("AdvStringGrid1", 1, 0) reads horizontal header
  // section 0 ("Angle"). Cell("AdvStringGrid1", 0, 150) reads vertical header row 149.
  // Cell("AdvStringGrid2", 4, 0) reads model index (0, 3).
  QString Cell(const QString& grid, int col, int row) const {
    // The sum row has no fixed row; both grids have a fixed column.
    const int fixedRows = grid == "AdvStringGrid1" ? 1 : 0;
    const QAbstractItemModel* model = Control<QAbstractItemView>(grid)->model();
    // The fixed corner has no header cell in the view, so it reads as empty. The tests read the
    // corner's "Bolts" through Model() instead.
    if (row < fixedRows && col == 0) return {};
    if (row < fixedRows) return model->headerData(col - 1, Qt::Horizontal).toString();
    if (col == 0) return model->headerData(row - fixedRows, Qt::Vertical).toString();
    return model->index(row - fixedRows, col - 1).data().toString();
  }
  // Clears the field first so the typed text replaces the old one. The text then arrives as key
  // events, the way a user would enter it.
  void Type(const QString& field, const QString& text) {
    auto* edit = Control<QLineEdit>(field);
    edit->clear();
    QTest::keyClicks(edit, text);
  }

 private slots:
  // The window must be both exposed and active. Otherwise focusWidget() can be null, and the
  // focus, Tab and key-click tests would have no widget to send keys to.
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  // Destroying the window here also ends any child state a test left behind, such as the
  // selection, tooltips or a changed elide mode.
  void cleanup() { form_.reset(); }

  void windowProperties() {
    QCOMPARE(form_->windowTitle(), QString("Arvelle v.2.0"));
    QCOMPARE(form_->size(), QSize(1121, 423));
    // Equal minimum and maximum sizes mean the window cannot be resized, even though it keeps a
    // maximise button.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form_->font().family(), QString("Tahoma"));
    QCOMPARE(form_->font().pixelSize(), 11);
    // The window ground must share the button colour.
    QCOMPARE(form_->palette().color(QPalette::Window), form_->palette().color(QPalette::Button));
  }

  void centredOnTheScreenWhenFirstShown() {
    const QRect screen = form_->screen()->availableGeometry();
    // The platform tells the frame's size only once the window shows, so the centring
    // may be off by the frame's border.
    const int border = form_->frameGeometry().width() - form_->width();
    const QPoint offset = form_->frameGeometry().center() - screen.center();
    QVERIFY2(std::abs(offset.x()) <= border && std::abs(offset.y()) <= border,
             qPrintable(QString("off by %1,%2").arg(offset.x()).arg(offset.y())));
  }

  // Sets an unusual separator, then sends LocaleChange to the application object. The expected
  // value is read again from the user locale, so the test holds on any machine. The global is left
  // at the user-locale value afterwards.
  void localeChangeReloadsTheDecimalSeparator() {
    arvelle::FormatSettings.DecimalSeparator = u'#';
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(arvelle::FormatSettings.DecimalSeparator,
             arvelle::FormatSettingsFromUserLocale().DecimalSeparator);
  }

  // One row per control, tagged with its object name so that a failure names the control.
  // Geometries are relative to the form.
  void layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");  // 0: not checked
    QTest::addColumn<QColor>("base");    // invalid: the default field colour
    QTest::addColumn<bool>("enabled");

    // Stored as int because the table holds alignments as plain numbers.
    const int left = Qt::AlignLeft | Qt::AlignTop;
    const int centred = Qt::AlignCenter;
    const QColor none;
    const QColor moneyGreen(0xC0, 0xDC, 0xC0);
    const QColor skyBlue(0xA6, 0xCA, 0xF0);
    // Read from the running style's menu palette, so the expected colour follows the platform
    // rather than a fixed value.
    const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
    auto row = [](const char* name, QRect geometry, const char* text, int alignment, QColor base,
                  bool enabled) {
      QTest::newRow(name) << QString(name) << geometry << QString(text) << alignment << base
                          << enabled;
    };
    row("Label1", {179, 88, 70, 13}, "Diameter [mm]", left, none, true);
    row("Label2", {167, 139, 82, 13}, "Start angle [deg]", left, none, true);
    row("Label3", {192, 185, 65, 13}, "Bolts number ", left, none, true);
    row("Label4", {151, 12, 33, 13}, "N [kN] ", left, none, true);
    row("Label5", {151, 38, 45, 13}, "Mx [kNm]", left, none, true);
    row("Label6", {151, 65, 45, 13}, "My [kNm]", left, none, true);
    row("Image1", {888, 225, 194, 170}, "", left, none, true);
    row("Label8", {21, 12, 57, 13}, "(-compress)", left, none, true);
    row("Label9", {84, 355, 135, 13}, "[deg] Degree between bolts", left, none, true);
    row("Label10", {84, 382, 139, 13}, "[mm] Distance between bolts", left, none, true);
    // Starts 10 pixels left of the form, so the child's left edge is clipped by its parent.
    row("Image2", {-10, 2, 215, 322}, "", left, none, true);
    row("AdvStringGrid1", {251, 2, 586, 335}, "", 0, none, true);
    row("D_Edit", {192, 107, 61, 21}, "3000", centred, moneyGreen, true);
    row("alpha_Edit", {192, 158, 45, 21}, "0", centred, menu, true);
    row("n_Edit", {192, 204, 45, 21}, "4", centred, none, true);
    row("Nforce_Edit", {84, 8, 61, 21}, "-340", centred, skyBlue, true);
    row("Mx_Edit", {84, 34, 61, 21}, "130", centred, skyBlue, true);
    row("My_Edit", {84, 61, 61, 21}, "130", centred, skyBlue, true);
    row("AdvStringGrid2", {251, 343, 569, 29}, "", 0, none, true);
    row("BitBtn1", {404, 378, 149, 39}, "About", 0, none, true);
    row("BitBtn2", {249, 378, 149, 39}, "Calculations", 0, none, true);
    row("BitBtn3", {714, 378, 123, 39}, "Exit", 0, none, true);
    row("UpDown1", {237, 204, 16, 21}, "", 0, none, true);
    row("UpDown2", {237, 158, 16, 21}, "", 0, none, true);
    // Starts above the form's top edge and is disabled, so it only displays and takes no mouse
    // input.
    row("Chart1", {831, -22, 282, 247}, "", 0, none, false);
    row("Edit1", {17, 351, 61, 21}, "", centred, none, false);
    row("Edit2", {17, 378, 61, 21}, "", centred, none, false);
    row("Save_BitBtn", {559, 378, 149, 39}, "Save", 0, none, true);
    row("Label7", {924, 401, 190, 16}, "Arvelle bolt circle layout", left, none, true);
  }

  // Control is called with the default QWidget type, so one test body serves labels, fields,
  // grids, buttons and the chart alike.
  void layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(QColor, base);
    QFETCH(bool, enabled);
    const QWidget* control = Control(name);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(TextOf(control), text);
    if (alignment != 0) QCOMPARE(int(AlignmentOf(control)), alignment);
    // An invalid colour in the table stands for the style's ordinary QLineEdit ground.
    const QColor expectedBase =
        base.isValid() ? base : QApplication::palette("QLineEdit").color(QPalette::Base);
    // Only enabled line edits have a meaningful Base colour to compare. The Active group is read
    // because init made the window active.
    if (qobject_cast<const QLineEdit*>(control) && enabled) {
      QCOMPARE(control->palette().color(QPalette::Active, QPalette::Base), expectedBase);
    }
    QCOMPARE(control->isEnabled(), enabled);
  }

  // Labels and pictures lie under every control that is a window of its own, in the
  // order of the layout table; the base-plate picture lies over the labels before it.
  void stackingOrder() {
    // A parent's children() list follows the stacking order, and raise() moves a widget toward its
    // end. A larger index therefore means drawn higher. indexOf works only for direct children of
    // the form.
    const QObjectList children = form_->children();
    auto at = [&](const char* name) { return children.indexOf(Control(name)); };
    QVERIFY(at("Label8") < at("Image2"));
    QVERIFY(at("Label4") < at("Image2"));
    QVERIFY(at("Image2") < at("AdvStringGrid1"));
    QVERIFY(at("AdvStringGrid1") < at("Chart1"));
  }

  void controlsCarryTheWindowFont() {
    for (const char* name : {"Label1", "D_Edit", "BitBtn2", "AdvStringGrid1"}) {
      // A sample of labels, fields, buttons and grids stands for the rest.
      QCOMPARE(Control(name)->font().pixelSize(), 11);
    }
    // The credit line is the exception: a larger 13-pixel font in grey.
    const QFont credit = Control("Label7")->font();
    QCOMPARE(credit.pixelSize(), 13);
    QCOMPARE(Control("Label7")->palette().color(QPalette::WindowText), QColor(Qt::gray));
  }

  void picturesGlyphsAndIcon() {
    // The picture is scaled to the label, so the pixmap size and the geometry from the layout
    // table agree.
    QCOMPARE(Control<QLabel>("Image1")->pixmap().size(), QSize(194, 170));
    QVERIFY(Control<QLabel>("Image1")->hasScaledContents());
    // The base-plate picture at its own size, with a transparent ground.
    const QImage basePlate = Control<QLabel>("Image2")->pixmap().toImage();
    QCOMPARE(basePlate.size(), QSize(215, 322));
    QVERIFY(basePlate.hasAlphaChannel());
    // The top-left corner pixel must be fully transparent, so the form's ground shows through
    // there.
    QCOMPARE(qAlpha(basePlate.pixel(0, 0)), 0);
    for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "Save_BitBtn"}) {
      auto* button = Control<QPushButton>(name);
      QVERIFY2(!button->icon().isNull(), name);
      // Each of the four command buttons carries an icon, drawn at 24 by 24.
      QCOMPARE(button->iconSize(), QSize(24, 24));
    }
    // Three icon sizes, so the platform can pick one for the title bar and for the task switcher.
    QCOMPARE(form_->windowIcon().availableSizes(),
             (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
  }

  void gridLook_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("headerRowShown");
    QTest::addColumn<int>("rows");
    // The results table keeps 99 rows and shows its header row.
    QTest::newRow("results table") << QString("AdvStringGrid1") << true << 99;
    // The sum row is a single row with its header row hidden.
    QTest::newRow("sum row") << QString("AdvStringGrid2") << false << 1;
  }

  void gridLook() {
    QFETCH(QString, grid);
    QFETCH(bool, headerRowShown);
    QFETCH(int, rows);
    auto* view = Control<QTableView>(grid);
    // Both grids have six data columns; the fixed column is the vertical header and is not
    // counted.
    QCOMPARE(view->model()->rowCount(), rows);
    QCOMPARE(view->model()->columnCount(), 6);
    QCOMPARE(view->horizontalHeader()->isVisible(), headerRowShown);
    // The fixed column is as wide as each data column, and the header row as tall as a data row.
    QCOMPARE(view->verticalHeader()->width(), arvelle::kGridColumnWidthPx);
    QCOMPARE(view->horizontalHeader()->height(), arvelle::kGridRowHeightPx);
    for (int col = 0; col < 6; ++col) QCOMPARE(view->columnWidth(col), arvelle::kGridColumnWidthPx);
    QCOMPARE(view->rowHeight(0), arvelle::kGridRowHeightPx);
    QCOMPARE(view->font().family(), QString(arvelle::kGridFontName));
    QCOMPARE(view->font().pixelSize(), arvelle::kGridFontHeightPx);
    for (const QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
      // A bold face of its own, with the cells' pixel size; a bold Qt made up from a
      // regular face would name that face's style.
      QVERIFY(header->font().bold());
      QCOMPARE(header->font().pixelSize(), arvelle::kGridFontHeightPx);
      const QString style = QRawFont::fromFont(header->font()).styleName();
      QVERIFY2(style.contains("Bold"), qPrintable(style));
    }
    QVERIFY(!view->font().bold());
    // Cells cannot be edited. Contiguous selection keeps any selection a rectangle, which the copy
    // tests rely on. With Tab navigation off, Tab leaves the grid instead of moving between cells,
    // as the Tab cycle needs.
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view->selectionMode(), QAbstractItemView::ContiguousSelection);
    QVERIFY(!view->tabKeyNavigation());
    QCOMPARE(view->textElideMode(), Qt::ElideRight);
  }

  // Before any calculation, only the header row is filled. The 99 rows exist but are blank, and so
  // is the sum row.
  void opensWithTheHeaderRowOnly() {
    QCOMPARE(Control<QAbstractItemView>("AdvStringGrid1")->model()->rowCount(), 99);
    const QStringList headers = {"Angle", "X Axis", "Y Axis", "X^2", "Y^2", "P [kN]"};
    for (int col = 1; col <= 6; ++col) QCOMPARE(Cell("AdvStringGrid1", col, 0), headers[col - 1]);
    // The corner text is read from the model because Cell gives the corner as empty.
    QCOMPARE(form_->Model().AdvStringGrid1.GetCellEx(0, 0), std::string("Bolts"));
    QCOMPARE(Cell("AdvStringGrid1", 1, 1), QString());
    QCOMPARE(Cell("AdvStringGrid2", 4, 0), QString());
  }

  void tabCycle() {
    // init leaves focus on the results table.
    QCOMPARE(QApplication::focusWidget(), Control("AdvStringGrid1"));
    QStringList visited = {QApplication::focusWidget()->objectName()};
    for (int press = 0; press < kTabCycle.size(); ++press) {
      // Keys go to whichever widget holds focus, so each press continues from where the last one
      // left focus.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, kTabCycle + QStringList{"AdvStringGrid1"});
  }

  // The rows pin the up-downs' rules. UpDown1 steps by 1 within 0 to 100. UpDown2 steps by 5
  // within 0 to 90. A step that would leave the range is clamped, and one from outside the range
  // that would move further out leaves the text as it is.
  void upDown_data() {
    QTest::addColumn<QString>("upDown");
    QTest::addColumn<QString>("typed");   // empty: the field keeps its text
    QTest::addColumn<QString>("action");  // up, down, keyUp, keyDown, none
    QTest::addColumn<QString>("expected");

    // With nothing typed, the fields keep their opening texts: "4" for n_Edit and "0" for
    // alpha_Edit.
    QTest::newRow("initial bolts") << "UpDown1"
                                   << ""
                                   << "none"
                                   << "4";
    QTest::newRow("initial angle") << "UpDown2"
                                   << ""
                                   << "none"
                                   << "0";
    QTest::newRow("bolts up") << "UpDown1"
                              << ""
                              << "up"
                              << "5";
    QTest::newRow("typed 10 then up") << "UpDown1"
                                      << "10"
                                      << "up"
                                      << "11";
    QTest::newRow("typed 10 then down") << "UpDown1"
                                        << "10"
                                        << "down"
                                        << "9";
    QTest::newRow("bolts 0 down") << "UpDown1"
                                  << "0"
                                  << "down"
                                  << "0";
    // At the top of the range, up changes nothing.
    QTest::newRow("bolts 100 up") << "UpDown1"
                                  << "100"
                                  << "up"
                                  << "100";
    // A value typed past the range is not corrected by itself.
    QTest::newRow("typed 150 stays") << "UpDown1"
                                     << "150"
                                     << "none"
                                     << "150";
    QTest::newRow("typed 150 then up stays") << "UpDown1"
                                             << "150"
                                             << "up"
                                             << "150";
    // From 150, down steps from the typed value to 149 rather than jumping back to 100.
    QTest::newRow("typed 150 then down") << "UpDown1"
                                         << "150"
                                         << "down"
                                         << "149";
    // Below the range, up moves toward it, from -3 to -2, while down would move further out and is
    // refused.
    QTest::newRow("typed -3 then up") << "UpDown1"
                                      << "-3"
                                      << "up"
                                      << "-2";
    QTest::newRow("typed -3 then down stays") << "UpDown1"
                                              << "-3"
                                              << "down"
                                              << "-3";
    QTest::newRow("angle down at 0") << "UpDown2"
                                     << ""
                                     << "down"
                                     << "0";
    QTest::newRow("angle up") << "UpDown2"
                              << ""
                              << "up"
                              << "5";
    QTest::newRow("angle typed 12 up") << "UpDown2"
                                       << "12"
                                       << "up"
                                       << "17";
    QTest::newRow("angle 90 up") << "UpDown2"
                                 << "90"
                                 << "up"
                                 << "90";
    // A step of 5 from 88 would reach 93, so it is clamped to 90.
    QTest::newRow("angle 88 up") << "UpDown2"
                                 << "88"
                                 << "up"
                                 << "90";
    QTest::newRow("typed 120 stays") << "UpDown2"
                                     << "120"
                                     << "none"
                                     << "120";
    QTest::newRow("angle arrow up") << "UpDown2"
                                    << "10"
                                    << "keyUp"
                                    << "15";
    QTest::newRow("angle arrow down") << "UpDown2"
                                      << "10"
                                      << "keyDown"
                                      << "5";
    QTest::newRow("bolts arrow up") << "UpDown1"
                                    << ""
                                    << "keyUp"
                                    << "5";
    QTest::newRow("bolts arrow down at 0") << "UpDown1"
                                           << "0"
                                           << "keyDown"
                                           << "0";
    // Text that does not read as a number is left as typed, in both directions.
    QTest::newRow("no number stays, up") << "UpDown1"
                                         << "abc"
                                         << "up"
                                         << "abc";
    QTest::newRow("no number stays, down") << "UpDown2"
                                           << "1 000"
                                           << "down"
                                           << "1 000";
    // A fraction goes to the next whole number in the step's direction, not by a whole step. 7.5
    // goes down to 7, and for the angle 7.25 goes up to 8 rather than 12.25.
    QTest::newRow("a fraction down to the whole number below") << "UpDown1"
                                                               << "7.5"
                                                               << "down"
                                                               << "7";
    QTest::newRow("a fraction up to the whole number above") << "UpDown1"
                                                             << "4.5"
                                                             << "up"
                                                             << "5";
    QTest::newRow("an angle's fraction to the next whole number") << "UpDown2"
                                                                  << "7.25"
                                                                  << "keyUp"
                                                                  << "8";
    // 100.5 is already above 100, so up leaves it. Down goes to the whole number below, 100.
    QTest::newRow("a fraction past the top stays") << "UpDown1"
                                                   << "100.5"
                                                   << "up"
                                                   << "100.5";
    QTest::newRow("a fraction past the top, down") << "UpDown1"
                                                   << "100.5"
                                                   << "down"
                                                   << "100";
    // -0.5 up reaches 0, the next whole number above, which lies inside the range.
    QTest::newRow("just below 0, up gives 0") << "UpDown1"
                                              << "-0.5"
                                              << "up"
                                              << "0";
    // Spaces around the text are ignored and the exponent form is accepted: " 1e1 " reads as 10,
    // and up gives 11.
    QTest::newRow("read as the calculation reads") << "UpDown1"
                                                   << " 1e1 "
                                                   << "up"
                                                   << "11";
  }

  // Focus goes to the field before typing so the key clicks land in it. The arrow-key actions are
  // sent to the field, not the up-down, so they check the field's own handling of Up and Down.
  void upDown() {
    QFETCH(QString, upDown);
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(QString, expected);
    auto* control = Control<arvelle::UpDown>(upDown);
    QLineEdit* field = control->Associate();
    QVERIFY(field != nullptr);
    if (!typed.isEmpty()) {
      field->setFocus();
      field->clear();
      QTest::keyClicks(field, typed);
    }
    if (action == "up") QTest::mouseClick(control->UpButton(), Qt::LeftButton);
    if (action == "down") QTest::mouseClick(control->DownButton(), Qt::LeftButton);
    if (action == "keyUp") QTest::keyClick(field, Qt::Key_Up);
    if (action == "keyDown") QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(field->text(), expected);
  }

  void upDownsAreBoundToTheirFields() {
    QCOMPARE(Control<arvelle::UpDown>("UpDown1")->Associate(), Control("n_Edit"));
    QCOMPARE(Control<arvelle::UpDown>("UpDown2")->Associate(), Control("alpha_Edit"));
  }

  // With the opening inputs (D 3000, angle 0, 4 bolts, N -340, Mx 130, My 130), the radius is
  // 1500. X = 1500·sin(angle) and Y = 1500·cos(angle). The sums of X^2 and Y^2 are each 2·2250000
  // = 4500000. The forces fit -340/4 ∓ 130·1000·1500/4500000, that is -85 ∓ 43.33, giving -128.33
  // and -41.67.
  void calculationsWithTheDefaultInputs() {
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    const QStringList expected[] = {
        {"0", "0", "0", "1500", "0", "2250000", "-128.33"},
        {"1", "90", "1500", "0", "2250000", "0", "-128.33"},
        {"2", "180", "0", "-1500", "0", "2250000", "-41.67"},
        {"3", "270", "-1500", "0", "2250000", "0", "-41.67"},
    };
    for (int bolt = 0; bolt < 4; ++bolt) {
      for (int col = 0; col < 7; ++col) {
        // Column 0 is the fixed column: the bolt's number, counted from 0.
        QCOMPARE(Cell("AdvStringGrid1", col, bolt + 1), expected[bolt][col]);
      }
    }
    // Only as many rows as bolts are filled; the fifth grid row stays blank.
    QCOMPARE(Cell("AdvStringGrid1", 1, 5), QString());
    QCOMPARE(Cell("AdvStringGrid2", 4, 0), QString("4500000"));
    QCOMPARE(Cell("AdvStringGrid2", 5, 0), QString("4500000"));
    // Edit1 holds 360/4 = 90 degrees between bolts. Edit2 holds π·3000/4 ≈ 2356.19 mm between
    // bolts.
    QCOMPARE(Control<QLineEdit>("Edit1")->text(), QString("90"));
    QCOMPARE(Control<QLineEdit>("Edit2")->text(), QString("2356.19"));
    QCOMPARE(Cell("AdvStringGrid1", 1, 0), QString("Angle"));
  }

  // 150 bolts need more than the 99 rows the table opens with, so the model grows to 150 rows. The
  // last bolt, numbered 149, sits in grid row 150.
  void moreBoltsThanTheTableShowsScrollThrough() {
    Type("n_Edit", "150");
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    auto* view = Control<QTableView>("AdvStringGrid1");
    QCOMPARE(view->model()->rowCount(), 150);
    QCOMPARE(Cell("AdvStringGrid1", 0, 150), QString("149"));
    QVERIFY(!Cell("AdvStringGrid1", 6, 150).isEmpty());
    view->scrollToBottom();
    // After scrolling to the end, the lowest visible pixel row belongs to model row 149, the last
    // bolt.
    QCOMPARE(view->rowAt(view->viewport()->height() - 1), 149);
  }

  // The first run fills the summary fields, so the test can show that the failed second run leaves
  // them. With one bolt at angle 0, X is 0, so the sum of X^2 comes out as 0 in the sum row, next
  // to Y^2 = 2250000.
  void aFailedRunShowsWhatItWrote() {
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    Type("n_Edit", "1");
    SeenBox box;
    // The box is modal and the click does not return until it closes, so the answer must be set up
    // before the click. The same order holds in every test that expects a box.
    AnswerNextBox(&box, QMessageBox::Ok);
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(box.text, QString("Invalid floating point operation."));
    // The run stopped in the force pass: one bolt row, new sums, the old summary texts.
    QCOMPARE(Cell("AdvStringGrid1", 3, 1), QString("1500"));
    QCOMPARE(Cell("AdvStringGrid1", 6, 1), QString());
    QCOMPARE(Cell("AdvStringGrid1", 1, 2), QString());
    QCOMPARE(Cell("AdvStringGrid2", 4, 0), QString("0"));
    QCOMPARE(Cell("AdvStringGrid2", 5, 0), QString("2250000"));
    QCOMPARE(Control<QLineEdit>("Edit1")->text(), QString("90"));
  }

  // The message quotes the field's text exactly as typed, whichever field fails.
  void fieldThatIsNoNumber_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("diameter abc") << "D_Edit"
                                  << "abc"
                                  << "'abc' is not a valid floating point value.";
    QTest::newRow("angle abc") << "alpha_Edit"
                               << "abc"
                               << "'abc' is not a valid floating point value.";
    QTest::newRow("bolts with a period at the end") << "n_Edit"
                                                    << "x."
                                                    << "'x.' is not a valid floating point value.";
  }

  // A good run comes first, so that after the failing run the test can see the earlier sums and
  // summary still in place.
  void fieldThatIsNoNumber() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    Type(field, text);
    SeenBox box;
    AnswerNextBox(&box, QMessageBox::Ok);
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(box.text, message);
    // The box title is the application's title, which for this program is the name of the test
    // executable.
    QCOMPARE(box.title, static_cast<arvelle::Application*>(qApp)->Title());
    // The first character keeps its case.
    QCOMPARE(box.title, QString("main_window_test"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(box.modal);
    QCOMPARE(box.parent, form_.get());
    // The window goes on: cleared table with its headers, the earlier sums and summary.
    QVERIFY(form_->isVisible());
    QCOMPARE(Cell("AdvStringGrid1", 1, 0), QString("Angle"));
    QCOMPARE(Cell("AdvStringGrid1", 1, 1), QString());
    QCOMPARE(Cell("AdvStringGrid2", 4, 0), QString("4500000"));
    QCOMPARE(Control<QLineEdit>("Edit2")->text(), QString("2356.19"));
  }

  // The rows give the rules for the error box text. A period is added unless the message already
  // ends in a period or a quote. A fault with no message text gets its standard wording. Any
  // thrown value that is not an Exception still brings up the box, but with empty text.
  void reportOfAnyHandlerFailure_data() {
    QTest::addColumn<std::function<void()>>("thrower");
    QTest::addColumn<QString>("text");
    using Thrower = std::function<void()>;
    QTest::newRow("message gets a period")
        << Thrower([] { throw arvelle::Exception("Disk full"); }) << "Disk full.";
    QTest::newRow("message ending in a period keeps one")
        << Thrower([] { throw arvelle::Exception("Cannot write the file."); })
        << "Cannot write the file.";
    QTest::newRow("message ending in a quote is left alone")
        << Thrower([] { throw arvelle::Exception("Cannot open 'a.xls'"); })
        << "Cannot open 'a.xls'";
    QTest::newRow("fault message gets a period")
        << Thrower([] { throw arvelle::EZeroDivide(); }) << "Floating point division by zero.";
    QTest::newRow("not an Exception shows nothing") << Thrower([] { throw 42; }) << "";
    QTest::newRow("standard exception shows nothing")
        << Thrower([] { throw std::runtime_error("inner"); }) << "";
  }

  // sendEvent delivers the User event at once, so the throw happens inside this call. The box must
  // already be answered by AnswerNextBox, or the modal box would block the test.
  void reportOfAnyHandlerFailure() {
    QFETCH(std::function<void()>, thrower);
    QFETCH(QString, text);
    ThrowingReceiver receiver(thrower);
    SeenBox box;
    AnswerNextBox(&box, QMessageBox::Ok);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
    // Every row, including those with empty text, expects a box.
    QVERIFY(box.seen);
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
  }

  // The "Escape" row hands NoButton to the driver.
  void exitQuestionDeclined_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("Escape") << int(QMessageBox::NoButton);
  }

  // The calculation runs with D 2400, and then Mx is changed without running again, so the fields
  // no longer match the table. The snapshot covers the eight fields and grid rows 0 to 5: the
  // header, the four bolts and the first blank row. Declining must leave all of it as it was.
  void exitQuestionDeclined() {
    QFETCH(int, answer);
    Type("D_Edit", "2400");
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    Type("Mx_Edit", "77");
    const QStringList fields = {"D_Edit",  "alpha_Edit", "n_Edit", "Nforce_Edit",
                                "Mx_Edit", "My_Edit",    "Edit1",  "Edit2"};
    QStringList before;
    for (const QString& name : fields) before << Control<QLineEdit>(name)->text();
    QStringList tableBefore;
    for (int row = 0; row <= 5; ++row) {
      for (int col = 0; col < 7; ++col) tableBefore << Cell("AdvStringGrid1", col, row);
    }

    SeenBox box;
    AnswerNextBox(&box, static_cast<QMessageBox::StandardButton>(answer));
    QTest::mouseClick(Control("BitBtn3"), Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(box.title, QString("Confirm"));
    QCOMPARE(box.text, QString("Exit?"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
    // Yes is the default button, so Enter in the box would exit.
    QCOMPARE(box.defaultButton, QMessageBox::Yes);

    QVERIFY(form_->isVisible());
    QStringList after;
    for (const QString& name : fields) after << Control<QLineEdit>(name)->text();
    QCOMPARE(after, before);
    QStringList tableAfter;
    for (int row = 0; row <= 5; ++row) {
      for (int col = 0; col < 7; ++col) tableAfter << Cell("AdvStringGrid1", col, row);
    }
    QCOMPARE(tableAfter, tableBefore);
  }

  // Answering Yes hides the window but does not destroy it; cleanup still owns it.
  void exitQuestionAcceptedCloses() {
    SeenBox box;
    AnswerNextBox(&box, QMessageBox::Yes);
    QTest::mouseClick(Control("BitBtn3"), Qt::LeftButton);
    QVERIFY(box.seen);
    QVERIFY(!form_->isVisible());
  }

  // close() must succeed at once, without a question.
  void titleBarCloseAsksNothing() {
    SeenBox box;
    // Answers a box that should not come; ends with the test.
    QObject driverLifetime;
    // The driver is tied to driverLifetime, so it stops when this test ends instead of answering a
    // box in a later test.
    AnswerNextBox(&box, QMessageBox::Yes, &driverLifetime);
    QVERIFY(form_->close());
    // Waits three polling periods, so a box the driver would have seen has had time to appear.
    QTest::qWait(3 * arvelle::test::kPollMs);
    QVERIFY(!box.seen);
    QVERIFY(!form_->isVisible());
  }

  // The chart is a direct child of the form placed above the results table, and it has no points
  // until a calculation runs. The defaults then give one point per bolt, four in all.
  void chartShowsTheCalculationsPointsOverTheTable() {
    arvelle::HoleChart* chart = form_->Chart1();
    QCOMPARE(chart->parentWidget(), form_.get());
    QCOMPARE(chart->geometry(), QRect(831, -22, 282, 247));
    QVERIFY(!chart->isEnabled());
    const QObjectList children = form_->children();
    QVERIFY(children.indexOf(chart) > children.indexOf(Control("AdvStringGrid1")));
    QCOMPARE(chart->Layout().points.size(), std::size_t{0});
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    QCOMPARE(chart->Layout().points.size(), std::size_t{4});
  }

  // The chart's place overlaps the results table's right edge; the table's vertical scroll
  // bar stays whole there, for the eye and for the mouse.
  void chartLeavesTheTablesScrollBarWhole() {
    // The default 99 rows overflow the table, so its vertical scroll bar is showing before any
    // calculation.
    auto* table = Control<QAbstractScrollArea>("AdvStringGrid1");
    QScrollBar* bar = table->verticalScrollBar();
    QVERIFY(bar->isVisible());
    const QRect onForm(bar->mapTo(form_.get(), QPoint(0, 0)), bar->size());
    QVERIFY(onForm.intersects(form_->Chart1()->geometry()));
    // Checks three corners of the bar and one point half a bar-width below its top on the right
    // edge. childAt gives the topmost child there, which must be the bar or one of its parts, not
    // the chart.
    for (const QPoint corner : {onForm.topLeft(), onForm.topRight(), onForm.bottomRight(),
                                QPoint(onForm.right(), onForm.top() + onForm.width() / 2)}) {
      QWidget* under = form_->childAt(corner);
      QVERIFY2(under == bar || bar->isAncestorOf(under),
               qPrintable(QString("(%1, %2): %3")
                              .arg(corner.x())
                              .arg(corner.y())
                              .arg(under != nullptr ? under->metaObject()->className() : "none")));
    }
    // Beside the table the chart is where the layout puts it.
    QCOMPARE(form_->childAt(table->geometry().right() + 1, 10), form_->Chart1());
  }

  // The calculation fills both summary fields before their drawing is sampled.
  void summaryFieldsAreReadable() {
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    // A spot of bare window below the base-plate picture.
    const QColor window = form_->grab().toImage().pixelColor(10, 340);
    QCOMPARE(window, form_->palette().color(QPalette::Window));
    for (const char* name : {"Edit1", "Edit2"}) {
      auto* field = Control<QLineEdit>(name);
      // Disabled: neither editable nor reached by Tab.
      QVERIFY(!field->isEnabled());
      const QImage image = field->grab().toImage();
      // Inside the frame; the text is centred, so the left end shows the field's ground.
      const QRect inside = field->rect().adjusted(3, 3, -3, -3);
      // The darkest pixel stands for the text colour, as with a stroke covering whole pixels. An
      // empty field would give white here and fail the contrast checks.
      const QColor text = Darkest(image, inside);
      const QColor ground = image.pixelColor(inside.left(), inside.center().y());
      // 4.5 : 1 is the least contrast for normal text, against both the window and the field's own
      // ground.
      QVERIFY2(Contrast(text, window) >= 4.5, qPrintable(QString("%1: %2 on the window %3, %4 : 1")
                                                             .arg(name, text.name(), window.name())
                                                             .arg(Contrast(text, window))));
      QVERIFY2(Contrast(text, ground) >= 4.5,
               qPrintable(QString("%1: %2 on %3").arg(name, text.name(), ground.name())));
    }
  }

  // Each row sets one input and checks one summary field. Edit1 is 360 divided by the bolt number:
  // 360 / 1.2345678e-14 ≈ 2.916E16. Edit2 is π·D/n with the default 4 bolts: π·7054678000 / 4 ≈
  // 5540731143.52. With D 3000, the arc fits whole.
  void longSummaryIsCutAndShowsWholeInItsTooltip_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");  // the input field and its text, "name=text"
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("ending");  // what the shown text ends with
    QTest::newRow("step, exponent form") << "Edit1"
                                         << "n_Edit=1.2345678e-14"
                                         << "2.91600023911202E16"
                                         << "…E16";
    QTest::newRow("arc, 13 digits") << "Edit2"
                                    << "D_Edit=7054678000"
                                    << "5540731143.52"
                                    << "…";
    QTest::newRow("arc, fits") << "Edit2"
                               << "D_Edit=3000"
                               << "2356.19"
                               << "2356.19";
  }

  // A summary too long for its field keeps its first digits and its exponent, says it is
  // cut, fits its field, and shows whole in its tooltip as a cut cell does.
  void longSummaryIsCutAndShowsWholeInItsTooltip() {
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QString, whole);
    QFETCH(QString, ending);
    // Splits "name=text" at its first '=': the part before is the field's name, the rest is its
    // text.
    Type(input.section('=', 0, 0), input.section('=', 1));
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    // The model keeps the whole summary text, whatever the field shows.
    const std::string& modelText = field == "Edit1" ? form_->Model().Edit1 : form_->Model().Edit2;
    QCOMPARE(QString::fromStdString(modelText), whole);
    auto* summary = Control<QLineEdit>(field);
    const QString shown = summary->text();
    // A field whose text fits shows it unchanged, so any difference means it was cut. For the
    // "fits" row, the tooltip must then be empty.
    const bool cut = shown != whole;
    QVERIFY2(shown.endsWith(ending), qPrintable(shown));
    if (cut)
      QVERIFY2(shown.startsWith(whole.left(2)) && shown.contains(QChar(0x2026)), qPrintable(shown));
    QCOMPARE(summary->toolTip(), cut ? whole : QString());

    // The shown text fits: its first and its last character lie inside the field.
    summary->grab();
    // With the cursor at 0, a rectangle within 8 pixels of the left edge means the text has not
    // scrolled, so its first character is inside the field.
    QVERIFY(summary->inputMethodQuery(Qt::ImCursorRectangle).toRect().x() < 8);
    summary->setCursorPosition(static_cast<int>(shown.size()));
    summary->grab();
    const QRect end = summary->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(end.x() < summary->width() - 2, qPrintable(QString::number(end.x())));
    // The cursor goes back to the start, so the field is scrolled to its beginning again before
    // the tooltip check.
    summary->setCursorPosition(0);

    // Any tooltip left from an earlier step is hidden and confirmed gone, so isVisible below
    // reflects only this help event.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPoint centre = summary->rect().center();
    // The tooltip request goes straight to the field at its centre instead of relying on a mouse
    // hover and its delay.
    QHelpEvent help(QEvent::ToolTip, centre, summary->mapToGlobal(centre));
    QApplication::sendEvent(summary, &help);
    QCOMPARE(QToolTip::isVisible(), cut);
    if (cut) QCOMPARE(QToolTip::text(), whole);
  }

  // Each of the four buttons gets two rows, Return and keypad Enter; keypad keys carry
  // KeypadModifier as a real keypad sends them.
  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char* button : {"BitBtn1", "BitBtn2", "BitBtn3", "Save_BitBtn"}) {
      QTest::addRow("%s Return", button)
          << QString(button) << int(Qt::Key_Return) << int(Qt::NoModifier);
      QTest::addRow("%s keypad Enter", button)
          << QString(button) << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
  }

  void enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // About is replaced by a handler that does nothing, so pressing it opens nothing that would
    // block the test.
    form_->SetAboutHandler([] {});
    // "Exit" asks and "Save" asks for a file; both are answered with no.
    SeenBox box;
    if (button == "BitBtn3") AnswerNextBox(&box, QMessageBox::No);
    bool dialogSeen = false;
    if (button == "Save_BitBtn") {
      // The file dialog is driven the same way as the message box: it is set up before the key
      // press and rejected, so saving is cancelled.
      DriveNextDialog<QFileDialog>([&dialogSeen](QFileDialog* dialog) {
        dialogSeen = true;
        dialog->reject();
      });
    }
    auto* pressed = Control<QPushButton>(button);
    QSignalSpy clicks(pressed, &QPushButton::clicked);
    pressed->setFocus();
    QCOMPARE(QApplication::focusWidget(), pressed);
    QTest::keyClick(pressed, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Exactly one click per key press, whichever button has focus.
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(box.seen, button == "BitBtn3");
    QCOMPARE(dialogSeen, button == "Save_BitBtn");
    // A declined exit and a cancelled save both leave the window showing.
    QVERIFY(form_->isVisible());
  }

  // Each row writes the text into one cell and says whether the cell is too narrow to show it
  // whole.
  void cutCellTextShowsWholeInItsTooltip_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::newRow("table, exponent form")
        << "AdvStringGrid1" << 4 << 1 << "3.81039468754763E19" << true;
    QTest::newRow("table, fits") << "AdvStringGrid1" << 1 << 1 << "90" << false;
    // Texts of a run with D = 70546780000000000000, cut within a pixel of the cell's edge.
    QTest::newRow("table, X^2 of a huge ring")
        << "AdvStringGrid1" << 4 << 3 << "4.32806685196312E20" << true;
    QTest::newRow("table, Y^2 of a huge ring")
        << "AdvStringGrid1" << 5 << 4 << "9.73815041691079E20" << true;
    QTest::newRow("table, Y of a huge ring")
        << "AdvStringGrid1" << 3 << 4 << "-31206009704.72" << true;
    QTest::newRow("sum row, 15 digits")
        << "AdvStringGrid2" << 5 << 0 << "-123456789012.345" << true;
    QTest::newRow("sum row, fits") << "AdvStringGrid2" << 4 << 0 << "4500000" << false;
  }

  void cutCellTextShowsWholeInItsTooltip() {
    QFETCH(QString, grid);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    arvelle::StringGrid& cells =
        grid == "AdvStringGrid1" ? form_->Model().AdvStringGrid1 : form_->Model().AdvStringGrid2;
    // The text is written through the form's model rather than a calculation, so any text can be
    // tried.
    cells.SetCellEx(col, row, text.toStdString());
    // Lets pending events run so the view shows the new text before it is read back.
    QTest::qWait(0);
    QCOMPARE(Cell(grid, col, row), text);

    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    auto* view = Control<arvelle::GridView>(grid);
    const int fixedRows = grid == "AdvStringGrid1" ? 1 : 0;
    // Grid coordinates become model coordinates as in Cell: the fixed row, where there is one, and
    // the fixed column are taken off.
    const QPoint centre = view->visualRect(view->model()->index(row - fixedRows, col - 1)).center();
    QHelpEvent help(QEvent::ToolTip, centre, view->viewport()->mapToGlobal(centre));
    // The help event goes to the viewport, the widget that covers the cells.
    QApplication::sendEvent(view->viewport(), &help);
    if (cut) {
      QVERIFY(QToolTip::isVisible());
      QCOMPARE(QToolTip::text(), text);
    } else {
      QVERIFY(!QToolTip::isVisible());
    }
    // What the cell shows: the whole text, or its start and its exponent with an ellipsis.
    const QString shown = view->ShownText(view->model()->index(row - fixedRows, col - 1));
    if (cut) {
      // A cut cell keeps at least its first three characters and contains the ellipsis. Where the
      // text has an exponent, the shown text ends with the exponent, for example "E19".
      QVERIFY2(shown.contains(QChar(0x2026)) && shown.startsWith(text.left(3)), qPrintable(shown));
      if (text.contains('E'))
        QVERIFY2(shown.endsWith(text.mid(text.indexOf('E'))), qPrintable(shown));
      // The cut text fits the cell as drawn: the style, which cuts a text too wide at its
      // end, draws it as it draws it uncut.
      const QRect cell = view->visualRect(view->model()->index(row - fixedRows, col - 1));
      const QImage asShown = view->viewport()->grab(cell).toImage();
      // Elision is turned off for a second grab of the same cell, then put back to the mode the
      // grids are built with, the one gridLook expects.
      view->setTextElideMode(Qt::ElideNone);
      const QImage uncut = view->viewport()->grab(cell).toImage();
      view->setTextElideMode(Qt::ElideRight);
      QVERIFY(asShown == uncut);
    } else {
      QCOMPARE(shown, text);
    }
    // The cell itself keeps its text; only the drawing is cut.
    QCOMPARE(Cell(grid, col, row), text);
  }

  // The decimal comma is set only around the calculation, and the old settings come back right
  // after it. The grid texts keep the comma because they were formatted during the run.
  void copyingABlockGivesTabSeparatedLines() {
    const arvelle::FormatSettingsRecord before = arvelle::FormatSettings;
    arvelle::FormatSettings.DecimalSeparator = u',';
    Type("n_Edit", "6");
    QTest::mouseClick(Control("BitBtn2"), Qt::LeftButton);
    arvelle::FormatSettings = before;

    // Grid rows 2 to 4, grid columns 2 to 4: the X, Y and X^2 of bolts 1 to 3.
    auto* view = Control<QTableView>("AdvStringGrid1");
    const QAbstractItemModel* model = view->model();
    // Model rows 1 to 3 and model columns 1 to 3 are grid rows 2 to 4 and grid columns 2 to 4.
    view->selectionModel()->select(QItemSelection(model->index(1, 1), model->index(3, 3)),
                                   QItemSelectionModel::ClearAndSelect);
    view->setFocus();
    // The clipboard is cleared first, so a stale clipboard cannot match by chance.
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QString expected;
    for (int row = 2; row <= 4; ++row) {
      expected += Cell("AdvStringGrid1", 2, row) + '\t' + Cell("AdvStringGrid1", 3, row) + '\t' +
                  Cell("AdvStringGrid1", 4, row) + '\n';
    }
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, expected);
    // Three lines, each ending in a newline including the last, with two tabs each: six tabs in
    // all.
    QCOMPARE(copied.count('\n'), 3);
    QCOMPARE(copied.count('\t'), 6);
    // The texts as shown, with the decimal comma: bolt 1 lies at X 1299,04.
    QVERIFY2(copied.startsWith("1299,04\t"), qPrintable(copied));

    auto* sumRow = Control<QTableView>("AdvStringGrid2");
    // Model columns 3 and 4 of the sum row are grid columns 4 and 5: the sums of X^2 and Y^2.
    sumRow->selectionModel()->select(
        QItemSelection(sumRow->model()->index(0, 3), sumRow->model()->index(0, 4)),
        QItemSelectionModel::ClearAndSelect);
    sumRow->setFocus();
    QTest::keyClick(sumRow, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             Cell("AdvStringGrid2", 4, 0) + '\t' + Cell("AdvStringGrid2", 5, 0) + '\n');
  }

  // Selecting all covers every model cell: 99 rows by 6 columns in the results table, and 6 in the
  // sum row. The header row and the fixed column are not counted.
  void selectAllAndTheContextMenu_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("cells");
    QTest::newRow("results table") << "AdvStringGrid1" << 99 * 6;
    QTest::newRow("sum row") << "AdvStringGrid2" << 6;
  }

  void selectAllAndTheContextMenu() {
    QFETCH(QString, grid);
    QFETCH(int, cells);
    auto* view = Control<QTableView>(grid);
    // With ActionsContextMenu, the view's own action list is its context menu, so the list's order
    // is the menu's order. The entry with empty text is the separator.
    QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    for (const QAction* action : view->actions()) texts << action->text();
    // Then, after a separator, the calculation sheet's commands.
    QCOMPARE(texts, (QStringList{"Copy", "Select All", "", "Print calculation sheet…",
                                 "Save calculation sheet as PDF…"}));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), cells);
    view->clearSelection();
    // After clearing the selection, the menu's Select All action must select the same cells as
    // Ctrl+A.
    view->actions().at(1)->trigger();
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), cells);
    QApplication::clipboard()->clear();
    view->actions().at(0)->trigger();
    const QString copied = QApplication::clipboard()->text();
    // One line per selected row, with five tabs between its six cells.
    QCOMPARE(copied.count('\n'), cells / 6);
    QCOMPARE(copied.count('\t'), cells / 6 * 5);
  }

  // The question is asked twice, so the second showing must also be centred, not only the first.
  void exitQuestionStandsAtTheCentreOfTheWorkArea() {
    // Away from the centre, so that a box centred over the window would show it.
    form_->move(form_->screen()->availableGeometry().topLeft() + QPoint(40, 30));
    for (int asking = 0; asking < 2; ++asking) {
      SeenBox box;
      AnswerNextBox(&box, QMessageBox::No);
      QTest::mouseClick(Control("BitBtn3"), Qt::LeftButton);
      QVERIFY(box.seen);
      // The box is centred on the screen's work area, not on the window. A 1-pixel tolerance
      // allows for rounding when sizes are odd.
      const QPoint offset = box.frame.center() - form_->screen()->availableGeometry().center();
      QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
               qPrintable(QString("off by %1,%2").arg(offset.x()).arg(offset.y())));
    }
  }

  // The one place the grids' look is set holds the layout's measures.
  void gridLookConstants() {
    // 80 by 22 pixels per cell, an 11-pixel face at 96 pixels per inch.
    QCOMPARE(arvelle::kGridColumnWidthPx, 80);
    QCOMPARE(arvelle::kGridRowHeightPx, 22);
    QCOMPARE(QString(arvelle::kGridFontName), QString("Tahoma"));
    QCOMPARE(arvelle::kGridFontHeightPx, 11);
    QCOMPARE(arvelle::kGridPixelsPerInch, 96);
  }

  void exportTakesTheGridsLook() {
    // Colours are compared as 0xRRGGBB: black text on a white ground, with no bold, italic,
    // underline or strike-out.
    const arvelle::GridLook look = form_->ExportGridLook();
    QCOMPARE(look.defaultColumnWidthPx, arvelle::kGridColumnWidthPx);
    QCOMPARE(look.defaultRowHeightPx, arvelle::kGridRowHeightPx);
    QCOMPARE(QString::fromStdString(look.fontName), QString(arvelle::kGridFontName));
    QCOMPARE(look.fontHeightPx, arvelle::kGridFontHeightPx);
    QCOMPARE(look.fontPixelsPerInch, arvelle::kGridPixelsPerInch);
    QVERIFY(!look.bold && !look.italic && !look.underline && !look.strikeOut);
    QCOMPARE(look.textColourRgb, 0x000000u);
    QCOMPARE(look.backgroundColourRgb, 0xFFFFFFu);
    // The look the export uses without a window is the same.
    const arvelle::GridLook plain = arvelle::MainWindowGridLook();
    QCOMPARE(plain.defaultColumnWidthPx, look.defaultColumnWidthPx);
    QCOMPARE(plain.defaultRowHeightPx, look.defaultRowHeightPx);
    QCOMPARE(plain.fontName, look.fontName);
    QCOMPARE(plain.fontHeightPx, look.fontHeightPx);
    QCOMPARE(plain.fontPixelsPerInch, look.fontPixelsPerInch);
  }

  // The About button runs the handler set here exactly once per click.
  void aboutRunsItsHandler() {
    int shown = 0;
    form_->SetAboutHandler([&shown] { ++shown; });
    QTest::mouseClick(Control("BitBtn1"), Qt::LeftButton);
    QCOMPARE(shown, 1);
  }

  // The constructor's callback runs once the controls exist but before the header row is written.
  // The grid is therefore found while its corner is still empty. After construction, the corner
  // reads "Bolts".
  void controlsCreatedHookRunsBeforeTheHeaderRow() {
    bool ran = false;
    std::string cornerThen = "unset";
    TForm1 form([&](TForm1& built) {
      ran = true;
      cornerThen = built.Model().AdvStringGrid1.GetCellEx(0, 0);
      QVERIFY(built.findChild<QWidget*>("AdvStringGrid1") != nullptr);
    });
    QVERIFY(ran);
    QCOMPARE(cornerThen, std::string());
    QCOMPARE(form.Model().AdvStringGrid1.GetCellEx(0, 0), std::string("Bolts"));
  }
};

int main(int argc, char** argv) {
  // The application object must exist before any widget; the test object's windows are built only
  // inside qExec.
  arvelle::Application application(argc, argv);
  // Runs before any test slot builds a window.
  arvelle::InstallFonts();
  MainWindowTest test;
  // qExec runs the private slots in their declared order, with init before and cleanup after each
  // one, once per data row where a _data function exists.
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
