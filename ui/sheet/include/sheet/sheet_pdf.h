#pragma once
// The calculation sheet as a PDF file, its fonts embedded.
#include <QByteArray>
#include <QPageSize>
#include <optional>
#include <string>

#include "sheet/sheet_content.h"
#include "sheet/sheet_painter.h"

namespace arvelle::sheet {

// The bytes of the sheet's PDF on `paper`, portrait. nullopt when `progress` cancelled.
std::optional<QByteArray> SheetPdf(const CalculationSheet& sheet, const QPageSize& paper,
                                   const SheetProgress& progress = {});

// Makes the PDF in memory, then writes it to `path` through the file layer: beside the
// target and moved into place when complete, an existing file replaced. False when
// `progress` cancelled, and then nothing is written. Throws arvelle::Exception with the
// file layer's message ("Cannot create file "%s". %s" and the others it words).
bool SaveSheetPdf(const CalculationSheet& sheet, const QPageSize& paper, const std::string& path,
                  const SheetProgress& progress = {});

}  // namespace arvelle::sheet
