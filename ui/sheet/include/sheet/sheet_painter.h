#pragma once
// Paints the calculation sheet on a paged device: a QPdfWriter for a PDF file, a QPrinter
// for printing and its preview. Page 1 holds the inputs, the method, the results, the
// governing bolts and the bolt plan; the results table follows (sheet_layout.h). Every page
// has a header (the program and its version, "Bolt forces on a pitch circle", the date and
// time of the calculation) and a footer ("Page k of m").
#include <QPagedPaintDevice>
#include <functional>

#include "sheet/sheet_content.h"

namespace arvelle::sheet {

// Told after each page is painted; returning false stops the painting (the user cancelled).
using SheetProgress = std::function<bool(int pagesDone, int pageCount)>;

// Paints `sheet` on `device`, whose page layout the caller has set up with no margins (a
// QPrinter in full-page mode), so that the painter's origin is the paper's corner. Returns
// false when `progress` cancelled; the device then holds the pages painted so far.
bool PaintSheet(QPagedPaintDevice& device, const CalculationSheet& sheet,
                const SheetProgress& progress = {});

}  // namespace arvelle::sheet
