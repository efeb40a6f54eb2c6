#include "main/main_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QStyleOptionFrame>

#include "arvelle_resources.h"
#include "chart/hole_chart.h"
#include "core/grid_look.h"
#include "cut_number.h"
#include "grid_table_model.h"
#include "grid_view.h"
#include "main/error_report.h"
#include "main/fonts.h"
#include "pictures.h"
#include "sheet_commands.h"
#include "toolkit_settings.h"
#include "ui_main_window.h"
#include "work_area/work_area.h"

namespace arvelle {

namespace {

constexpr QSize kGlyphSize(24, 24);
constexpr QSize kForceSchemeBox(194, 170);
constexpr int kCreditLinePixels = 13;
// The summary fields are disabled: they only show results. Their text takes the grey the
// desktop the layout comes from gives disabled text, dark enough to read on the window
// colour (a contrast above 4.5 : 1), not the pale grey of Qt's disabled text.
const QColor kSummaryTextColour(0x66, 0x66, 0x66);

void SetBase(QWidget* field, const QColor& colour) {
  QPalette palette = field->palette();
  palette.setColor(QPalette::Active, QPalette::Base, colour);
  palette.setColor(QPalette::Inactive, QPalette::Base, colour);
  field->setPalette(palette);
}

void SetGlyph(QAbstractButton* button, const QString& resource) {
  button->setIcon(QIcon(RenderPicture(resource, kGlyphSize)));
  button->setIconSize(kGlyphSize);
}

std::string Text(const QLineEdit* field) { return field->text().toStdString(); }

// The width a line edit gives its text: its contents less the frame, the text margins and
// the 2 pixels QLineEdit keeps clear at either end.
int TextRoom(const QLineEdit* field) {
  constexpr int kLineEditInnerMargin = 2;
  QStyleOptionFrame option;
  option.initFrom(field);
  option.rect = field->contentsRect();
  option.lineWidth = field->hasFrame()
                         ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field)
                         : 0;
  const QRect contents =
      field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
  const QMargins margins = field->textMargins();
  return contents.width() - margins.left() - margins.right() - 2 * kLineEditInnerMargin;
}

// A summary text too long for its field is cut as the cells cut theirs, keeping its first
// digits and its exponent, and shows whole in the field's tooltip.
void ShowSummary(QLineEdit* field, const std::string& text) {
  const QString whole = QString::fromStdString(text);
  const QString shown = CutNumberText(whole, field->fontMetrics(), TextRoom(field));
  field->setText(shown);
  field->setToolTip(shown == whole ? QString() : whole);
  field->setCursorPosition(0);
}

// The "Exit?" question stands at the centre of the screen's work area rather than over
// the window. Its size is known only once it has laid itself out, as it shows.
class WorkAreaCentredBox final : public QMessageBox {
 public:
  WorkAreaCentredBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                     QWidget* parent)
      : QMessageBox(icon, title, text, buttons, parent) {
    new RecentreWhenFramed(*this);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    MoveToCentreOfWorkArea(*this);
  }
};

}  // namespace

TForm1::TForm1(ControlsCreatedHook afterControlsCreated, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TForm1>()),
      tableModel_(std::make_unique<GridTableModel>(model_.AdvStringGrid1, 1, 1)),
      sumRowModel_(std::make_unique<GridTableModel>(model_.AdvStringGrid2, 0, 1)),
      saveDialog1_(nullptr),
      sheetCommands_(nullptr),
      afterControlsCreated_(std::move(afterControlsCreated)) {
  // The pictures of this window, the splash screen and the About window. The first window
  // registers them, so that they do not depend on the linker keeping the registration that
  // linking arvelle_resources brings.
  InitArvelleResources();
  // The font comes first: every control inherits it when it is built.
  setFont(TahomaFont());
  ui_->setupUi(this);
  SetUpLook();

  // The chart lies over the results table's right edge, as it always has, except for the
  // strip where both meet: that belongs to the table, whose vertical scroll bar lies there
  // and shows and takes clicks whole.
  ui_->Chart1->ShowSeries(model_.Series1);
  ui_->Chart1->raise();
  const QRect overlap = ui_->Chart1->geometry().intersected(ui_->AdvStringGrid1->geometry());
  if (!overlap.isEmpty()) {
    ui_->Chart1->setMask(QRegion(ui_->Chart1->rect()) -
                         QRegion(overlap.translated(-ui_->Chart1->pos())));
  }

  ui_->AdvStringGrid1->SetGridModel(tableModel_.get(), true);
  ui_->AdvStringGrid2->SetGridModel(sumRowModel_.get(), false);
  // Each up-down writes its starting position, which gives the fields "4" and "0".
  ui_->UpDown1->SetAssociate(ui_->n_Edit);
  ui_->UpDown2->SetAssociate(ui_->alpha_Edit);

  KeepToolkitSettingsOffDisk();
  PrepareSaveDialog();

  sheetCommands_ = new SheetCommands(*this, model_);
  for (QWidget* grid : std::initializer_list<QWidget*>{ui_->AdvStringGrid1, ui_->AdvStringGrid2}) {
    auto* separator = new QAction(grid);
    separator->setSeparator(true);
    grid->addActions({separator, sheetCommands_->PrintAction(), sheetCommands_->SavePdfAction()});
  }

  const auto wire = [this](QPushButton* button, void (TForm1::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
  };
  wire(ui_->BitBtn1, &TForm1::BitBtn1Click);
  wire(ui_->BitBtn2, &TForm1::BitBtn2Click);
  wire(ui_->BitBtn3, &TForm1::BitBtn3Click);
  wire(ui_->Save_BitBtn, &TForm1::Save_BitBtnClick);

  AfterControlsCreated();
  FormCreate();
  ui_->AdvStringGrid1->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::SetUpLook() {
  setFixedSize(size());
  setWindowIcon(ApplicationIcon());

  // The window and one field take system colours, which the layout data cannot name.
  QPalette window = palette();
  window.setColor(QPalette::Window, window.color(QPalette::Button));
  setPalette(window);
  setAutoFillBackground(true);
  SetBase(ui_->alpha_Edit, QApplication::palette("QMenu").color(QPalette::Window));
  for (QLineEdit* summary : {ui_->Edit1, ui_->Edit2}) {
    QPalette readable = summary->palette();
    readable.setColor(QPalette::Disabled, QPalette::Text, kSummaryTextColour);
    summary->setPalette(readable);
  }

  ui_->Label7->setFont(TahomaFont(kCreditLinePixels));
  QPalette grey = ui_->Label7->palette();
  grey.setColor(QPalette::WindowText, Qt::gray);
  ui_->Label7->setPalette(grey);

  ui_->Image1->setPixmap(
      RenderPicture(QStringLiteral(":/pictures/force_scheme.svg"), kForceSchemeBox));
  ui_->Image2->setPixmap(RenderPicture(QStringLiteral(":/pictures/base_plate.svg")));

  SetGlyph(ui_->BitBtn1, QStringLiteral(":/glyphs/house.svg"));
  SetGlyph(ui_->BitBtn2, QStringLiteral(":/glyphs/engineer.svg"));
  SetGlyph(ui_->BitBtn3, QStringLiteral(":/glyphs/exit_cross.svg"));
  SetGlyph(ui_->Save_BitBtn, QStringLiteral(":/glyphs/floppy.svg"));
}

HoleChart* TForm1::Chart1() const { return ui_->Chart1; }

GridLook TForm1::ExportGridLook() const {
  const GridView* grid = ui_->AdvStringGrid1;
  GridLook look;
  look.defaultColumnWidthPx = grid->horizontalHeader()->defaultSectionSize();
  look.defaultRowHeightPx = grid->verticalHeader()->defaultSectionSize();
  const QFont font = grid->font();
  look.fontName = font.family().toStdString();
  look.fontHeightPx = font.pixelSize() > 0 ? font.pixelSize()
                                           : qRound(font.pointSizeF() * kGridPixelsPerInch / 72.0);
  look.fontPixelsPerInch = kGridPixelsPerInch;
  look.bold = font.bold();
  look.italic = font.italic();
  look.underline = font.underline();
  look.strikeOut = font.strikeOut();
  look.textColourRgb = grid->palette().color(QPalette::Text).rgb() & 0xFFFFFF;
  look.backgroundColourRgb = grid->palette().color(QPalette::Base).rgb() & 0xFFFFFF;
  look.horizontal = GridHorizontalAlign::Left;
  look.vertical = GridVerticalAlign::Top;
  return look;
}

void TForm1::AfterControlsCreated() {
  if (afterControlsCreated_) afterControlsCreated_(*this);
}

void TForm1::FormCreate() {
  model_.FormCreate();
  tableModel_->Flush();
}

void TForm1::BitBtn1Click() {
  if (aboutHandler_) aboutHandler_();
}

void TForm1::BitBtn2Click() {
  InputTexts& inputs = model_.inputs;
  inputs.D_Edit = Text(ui_->D_Edit);
  inputs.alpha_Edit = Text(ui_->alpha_Edit);
  inputs.n_Edit = Text(ui_->n_Edit);
  inputs.Nforce_Edit = Text(ui_->Nforce_Edit);
  inputs.Mx_Edit = Text(ui_->Mx_Edit);
  inputs.My_Edit = Text(ui_->My_Edit);
  // A run that stops keeps what it wrote, so the window shows that too before the
  // failure goes on to the error report.
  sheetCommands_->CalculationStarted();
  try {
    model_.BitBtn2Click();
  } catch (...) {
    ShowResults();
    throw;
  }
  sheetCommands_->CalculationFinished();
  ShowResults();
}

void TForm1::ShowResults() {
  ShowSummary(ui_->Edit1, model_.Edit1);
  ShowSummary(ui_->Edit2, model_.Edit2);
  tableModel_->Flush();
  sumRowModel_->Flush();
}

void TForm1::BitBtn3Click() {
  WorkAreaCentredBox question(QMessageBox::Question, QStringLiteral("Confirm"),
                              QStringLiteral("Exit?"), QMessageBox::Yes | QMessageBox::No, this);
  question.setDefaultButton(QMessageBox::Yes);
  if (question.exec() == QMessageBox::Yes) close();
}

void TForm1::PrepareSaveDialog() {
  saveDialog1_ = new QFileDialog(this);
  saveDialog1_->setObjectName(QStringLiteral("SaveDialog1"));
  saveDialog1_->setAcceptMode(QFileDialog::AcceptSave);
  saveDialog1_->setFileMode(QFileDialog::AnyFile);
  saveDialog1_->setOption(QFileDialog::DontConfirmOverwrite);
  saveDialog1_->setNameFilter(QStringLiteral("Excel file (*.xls)"));
  saveDialog1_->setDefaultSuffix(QStringLiteral("xls"));
  // Qt starts a dialog in the folder last visited by any of its dialogs, a cancelled one
  // too; this one starts where the first one did, or at the last save's file.
  if (firstSaveFolder_.isEmpty()) firstSaveFolder_ = saveDialog1_->directory().absolutePath();
  saveDialog1_->setDirectory(firstSaveFolder_);
  if (!lastSavePath_.isEmpty()) saveDialog1_->selectFile(lastSavePath_);
}

void TForm1::Save_BitBtnClick() {
  // Whatever the user does in this dialog, the next "Save" gets a fresh one, so that a
  // name typed or a folder visited in a cancelled dialog is not offered again.
  std::unique_ptr<QFileDialog> dialog(saveDialog1_);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  const QStringList chosen = dialog->selectedFiles();
  if (accepted && !chosen.isEmpty()) lastSavePath_ = chosen.first();
  PrepareSaveDialog();
  if (!accepted || chosen.isEmpty()) return;
  // The result only says the file was written; a failure arrives as an exception.
  XLSExport(model_.AdvStringGrid1, ExportGridLook(), chosen.first().toStdString(), "", -1, 1,
            InsertInSheet::Clear);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!shownBefore_ && !event->spontaneous()) {
    shownBefore_ = true;
    MoveToCentreOfWorkArea(*this);
  }
  QWidget::showEvent(event);
}

}  // namespace arvelle
