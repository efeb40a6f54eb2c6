/*
 * Renders the calculation sheet to a PDF in memory and optionally writes it to a file. SheetPdf
 * paints through a QPdfWriter on a buffer with the chosen paper and zero margins, since the
 * painter lays out its own margins from the full page. SaveSheetPdf writes the bytes only when
 * painting was not cancelled.
 */
#include "sheet/sheet_pdf.h"

#include <QBuffer>
#include <QPdfWriter>
#include <cstdint>
#include <span>

#include "arvelle/version.h"
#include "export/whole_file.h"

namespace arvelle::sheet {

std::optional<QByteArray> SheetPdf(const CalculationSheet& sheet, const QPageSize& paper,
                                   const SheetProgress& progress) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(
        QPageLayout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Bolt forces on a pitch circle"));
    writer.setCreator(QString::fromUtf8(kVersionText));
    // On cancel, the writer is still destroyed when the scope ends, but its bytes are dropped.
    if (!PaintSheet(writer, sheet, progress)) return std::nullopt;
  }  // the writer finishes the file when it goes
  return bytes;
}

bool SaveSheetPdf(const CalculationSheet& sheet, const QPageSize& paper, const std::string& path,
                  const SheetProgress& progress) {
  const std::optional<QByteArray> pdf = SheetPdf(sheet, paper, progress);
  // A cancelled sheet leaves the target file untouched.
  if (!pdf) return false;
  WriteWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(pdf->constData()),
                                 static_cast<std::size_t>(pdf->size())));
  return true;
}

}  // namespace arvelle::sheet
