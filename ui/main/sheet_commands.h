#pragma once
// The calculation sheet's commands of the main window, reached without changing its
// layout: Ctrl+P and "Print calculation sheet…" open a print preview, "Save calculation
// sheet as PDF…" asks for a file name and writes the PDF. Both are in the context menus of
// the results table and the sum row. The sheet is of the last calculation, and only of
// one that finished: before any, or after one that stopped with an error, the user is
// told in one line that there is nothing to print.
#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QObject>
#include <QPageSize>
#include <optional>

#include "core/calculation.h"

namespace arvelle {

class SheetCommands final : public QObject {
  Q_OBJECT

 public:
  // `window` parents the dialogs; `model` is the window's calculation.
  SheetCommands(QWidget& window, const PitchCircleModel& model);

  // The window tells when a calculation starts and when it has finished without an error.
  void CalculationStarted() { calculatedAt_.reset(); }
  void CalculationFinished() { calculatedAt_ = QDateTime::currentDateTime(); }

  // Added to the context menus of the results table and the sum row; the print action's
  // Ctrl+P works anywhere in the window.
  QAction* PrintAction() const { return print_; }
  QAction* SavePdfAction() const { return savePdf_; }

  // The save dialog of the PDF, kept for the window's life so that it offers the last
  // chosen path again; apart from the workbook's.
  QFileDialog* PdfDialog() const { return pdfDialog_; }

  // A4, or Letter where the default printer or the locale's paper is Letter.
  static QPageSize DefaultPaper();

 public slots:
  void PrintSheet();
  void SaveSheetAsPdf();

 private:
  bool SayWhenNothingToPrint();

  QWidget& window_;
  const PitchCircleModel& model_;
  std::optional<QDateTime> calculatedAt_;
  QAction* print_;
  QAction* savePdf_;
  QFileDialog* pdfDialog_;
};

}  // namespace arvelle
