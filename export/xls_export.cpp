#include "export/xls_export.h"

#include "core/errors.h"
#include "core/utf.h"
#include "core/format_settings.h"
#include "biff_records.h"
#include "file_layer.h"
#include "workbook_file.h"
#include "messages.h"
#include "sheet_append.h"
#include "table_export.h"
#include "xl_string.h"

namespace arvelle {

static_assert(kWorksheetMaxRows == xls::biff::kMaxRows && kWorksheetMaxColumns == xls::biff::kMaxColumns);

namespace {

// An existing file (not a folder, which the new-file path reports) gets the table as a new
// sheet. The file is held from before it is read until the new one is in its place, so
// that a second save at the same time adds its sheet to this one's file, or is refused;
// the old file stays as it is until the new one is complete.
bool AppendToExistingFile(const xls::workbook::Workbook& table, const std::string& fileName,
                          const std::string& sheetName, int sheetPos, int selectSheet) {
  xls::file::HeldFile held(fileName);
  xls::bytes::Bytes existing = held.Read();
  xls::append::AppendRequest request;
  request.fileName = xls::messages::FullPath(fileName);
  request.table = &table;
  request.sheetName = sheetName;
  request.sheetPos = sheetPos;
  request.selectSheet = selectSheet;
  held.Replace(xls::append::AppendTableToWorkbookImage(std::move(existing), request).Pieces());
  return true;
}

}  // namespace

bool XLSExport(const StringGrid& grid, const GridLook& look, const std::string& fileName,
               const std::string& sheetName, int sheetPos, int selectSheet,
               InsertInSheet /*insert*/) {
  xls::workbook::Workbook workbook =
      xls::table::WorkbookOfTable(grid, look, SeparatorUtf8(FormatSettings.DecimalSeparator));
  if (!sheetName.empty()) {
    const std::u16string name = text::Utf16FromUtf8(sheetName);
    if (name.size() > static_cast<std::size_t>(kSheetNameMaxLength))
      xls::messages::ThrowSheetNameTooLong(sheetName);
    workbook.Sheets().front().name = name;
  }
  // An empty name matches no sheet, so how a named sheet would be written into does not
  // arise: the table always goes onto a sheet of its own.
  if (xls::file::SaveAddsToExistingFile(fileName))
    return AppendToExistingFile(workbook, fileName, sheetName, sheetPos, selectSheet);
  const int sheets = static_cast<int>(workbook.Sheets().size());
  workbook.activeSheet = selectSheet >= 1 && selectSheet <= sheets ? selectSheet - 1 : 0;
  xls::file::WriteNewFile(fileName, xls::workbook::XlsImageOfWorkbook(workbook).Pieces());
  return true;
}

}  // namespace arvelle
