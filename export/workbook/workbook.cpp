/*
 * Builds the default font and the starting workbook with its one sheet, and keeps the list of
 * distinct cell formats that cells name by XF index.
 */
#include "workbook.h"

#include <algorithm>

#include "biff_records.h"
#include "core/errors.h"
#include "messages.h"

namespace arvelle::xls::workbook {

Font DefaultFont() {
  Font font;
  font.name = u"Arial";
  return font;
}

Workbook::Workbook() {
  sheets_.emplace_back();
  sheets_.back().name = u"Sheet1";
}

XfIndex Workbook::AddCellFormat(const CellFormat& format) {
  const auto found = std::find(cellFormats_.begin(), cellFormats_.end(), format);
  // position is the index of the match, or the list size when the format is new, so the first new
  // format gets kFirstUserXf.
  const auto position = static_cast<int>(found - cellFormats_.begin());
  if (found == cellFormats_.end()) {
    if (biff::kFirstUserXf + position >= biff::kMaxXfCount) messages::ThrowTooManyCellFormats();
    cellFormats_.push_back(format);
  }
  return static_cast<XfIndex>(biff::kFirstUserXf + position);
}

}  // namespace arvelle::xls::workbook
