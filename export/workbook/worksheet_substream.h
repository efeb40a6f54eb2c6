#pragma once
// One worksheet substream: its settings, column widths, the cell table in blocks of rows
// with the INDEX and DBCELL records that lead to them, and its window.
#include <cstdint>
#include <vector>

#include "biff_stream.h"
#include "shared_strings.h"
#include "workbook.h"

namespace arvelle::xls::workbook {

// How the cells of a sheet name their formats and texts in the workbook that holds it. In
// the sheet's own workbook the numbers are its own; a sheet added to another workbook has
// its formats mapped onto that workbook's and its texts after that workbook's strings.
struct CellIndexes {
  // The format's index in the workbook, by its index in the sheet's own workbook; an index
  // past the end stays as it is.
  std::vector<XfIndex> xfOfOwnXf;
  // The index in the workbook's shared string table of the sheet's first own string.
  std::uint32_t firstString = 0;

  XfIndex Xf(XfIndex own) const { return own < xfOfOwnXf.size() ? xfOfOwnXf[own] : own; }
};

// Writes the sheet from the stream's current position on: every position it holds of its
// own records is final. Throws arvelle::Exception for a sheet with more rows or columns than
// BIFF8 holds.
void WriteWorksheet(biff::BiffStream& stream, const Worksheet& sheet, bool active,
                    const SharedStrings& strings, const CellIndexes& indexes = {});

}  // namespace arvelle::xls::workbook
