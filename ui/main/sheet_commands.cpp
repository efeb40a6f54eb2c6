/*
 * Connects the print and PDF actions to the window's calculation. Each trigger runs a command
 * through RunCommand. The command checks that a calculation finished, builds the sheet content
 * from the model, then paints it into a print preview or writes a PDF on the paper DefaultPaper
 * picks. SheetProgressDialog turns the painter's per-page callbacks into a window-modal progress
 * dialog that can be cancelled.
 */
#include "sheet_commands.h"

#include <QLocale>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

#include "main/error_report.h"
#include "sheet/sheet_content.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_painter.h"
#include "sheet/sheet_pdf.h"

namespace arvelle {
namespace {

// A sheet that takes longer than about half a second shows its progress and can be
// cancelled; a short one never flashes a dialog.
constexpr int kProgressAfterMs = 500;

class SheetProgressDialog {
 public:
  // Over `owner`, the window or the print preview that waits for the sheet.
  explicit SheetProgressDialog(QWidget& owner)
      : dialog_(QStringLiteral("Making the calculation sheet…"), QStringLiteral("Cancel"), 0, 1,
                &owner) {
    dialog_.setWindowTitle(QStringLiteral("Calculation sheet"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(kProgressAfterMs);
    dialog_.setAutoClose(true);
    dialog_.setValue(0);
  }

  sheet::SheetProgress Callback() {
    return [this](int done, int pages) {
      // The page count is known only once painting starts, so it is set on each call, and before
      // the value so that done stays within the range.
      dialog_.setMaximum(pages);
      dialog_.setValue(done);
      // False makes the painter stop after this page.
      return !dialog_.wasCanceled();
    };
  }

 private:
  QProgressDialog dialog_;
};

}  // namespace

SheetCommands::SheetCommands(QWidget& window, const PitchCircleModel& model)
    : QObject(&window),
      window_(window),
      model_(model),
      print_(new QAction(QStringLiteral("Print calculation sheet…"), this)),
      savePdf_(new QAction(QStringLiteral("Save calculation sheet as PDF…"), this)),
      pdfDialog_(new QFileDialog(&window)) {
  print_->setShortcut(QKeySequence::Print);
  // Ctrl+P then works wherever the focus is within the window that holds the action.
  print_->setShortcutContext(Qt::WindowShortcut);
  connect(print_, &QAction::triggered, this, [this] { RunCommand([this] { PrintSheet(); }); });
  connect(savePdf_, &QAction::triggered, this,
          [this] { RunCommand([this] { SaveSheetAsPdf(); }); });

  pdfDialog_->setObjectName(QStringLiteral("SheetPdfDialog"));
  pdfDialog_->setAcceptMode(QFileDialog::AcceptSave);
  pdfDialog_->setFileMode(QFileDialog::AnyFile);
  pdfDialog_->setNameFilter(QStringLiteral("PDF file (*.pdf)"));
  pdfDialog_->setDefaultSuffix(QStringLiteral("pdf"));
}

QPageSize SheetCommands::DefaultPaper() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  // A default printer set to Letter wins even where the locale's paper is A4.
  if (!printer.isNull() && printer.defaultPageSize().id() == QPageSize::Letter)
    return QPageSize(QPageSize::Letter);
  return sheet::DefaultPaperForLocale(QLocale::system());
}

bool SheetCommands::SayWhenNothingToPrint() {
  // calculatedAt_ holds a time only from a finished calculation until the next one starts.
  if (calculatedAt_) return false;
  QMessageBox::information(&window_, QStringLiteral("Calculation sheet"),
                           QString::fromUtf8(sheet::kNothingToPrint));
  return true;
}

void SheetCommands::PrintSheet() {
  if (SayWhenNothingToPrint()) return;
  // The content points into model_'s grids; it is built once here and reused by every repaint of
  // the preview.
  const sheet::CalculationSheet content = sheet::SheetOfCalculation(model_, *calculatedAt_);
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setPageSize(DefaultPaper());
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setDocName(QStringLiteral("Bolt forces on a pitch circle"));
  QPrintPreviewDialog preview(&printer, &window_);
  preview.setObjectName(QStringLiteral("SheetPrintPreview"));
  // The preview asks for paint again when its page settings change, and each request paints the
  // whole sheet under its own progress dialog; the preview and the content both live until exec
  // returns.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&preview, &content](QPrinter* to) {
    SheetProgressDialog progress(preview);
    sheet::PaintSheet(*to, content, progress.Callback());
  });
  preview.exec();
}

void SheetCommands::SaveSheetAsPdf() {
  if (SayWhenNothingToPrint()) return;
  // A cancelled file dialog ends the command with nothing written.
  if (pdfDialog_->exec() != QDialog::Accepted) return;
  const QStringList chosen = pdfDialog_->selectedFiles();
  if (chosen.isEmpty()) return;
  // Offered again by the next save of a sheet.
  pdfDialog_->selectFile(chosen.first());
  const sheet::CalculationSheet content = sheet::SheetOfCalculation(model_, *calculatedAt_);
  SheetProgressDialog progress(window_);
  // A cancelled sheet is never written: the PDF is made whole in memory first.
  sheet::SaveSheetPdf(content, DefaultPaper(), chosen.first().toStdString(), progress.Callback());
}

}  // namespace arvelle
