#include "workbook_stream.h"

#include "biff_stream.h"
#include "core/errors.h"
#include "globals_substream.h"
#include "messages.h"
#include "shared_strings.h"
#include "worksheet_substream.h"

namespace arvelle::xls::workbook {

using biff::BiffStream;
using bytes::Bytes;
using bytes::PatchU32;

Bytes WriteWorkbookStream(const Workbook& workbook) {
  if (workbook.Sheets().empty()) messages::ThrowWorkbookWithoutSheets();
  const SharedStrings strings(workbook);
  // Room for the whole stream up front: a cell takes at most 18 bytes, a row record 20 and
  // its share of the DBCELL and INDEX some 4 more; the globals and strings come on top.
  std::size_t rows = 0, cells = 0;
  for (const Worksheet& sheet : workbook.Sheets())
    for (const auto& [r, row] : sheet.rows) {
      ++rows;
      cells += row.cells.size();
    }
  Bytes room;
  room.reserve(8192 + 24 * rows + 18 * cells);
  BiffStream stream(std::move(room));
  const std::vector<std::size_t> plyPositions = WriteGlobals(stream, workbook, strings);
  for (std::size_t i = 0; i < workbook.Sheets().size(); ++i) {
    PatchU32(stream.Data(), plyPositions[i], static_cast<std::uint32_t>(stream.Position()));
    WriteWorksheet(stream, workbook.Sheets()[i], static_cast<int>(i) == workbook.activeSheet,
                   strings);
  }
  return std::move(stream.Data());
}

}  // namespace arvelle::xls::workbook
