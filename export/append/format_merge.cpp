/*
 * Finds or adds, for each cell format of the table, a FONT and an XF in the workbook's globals,
 * and maps the table's XF indexes to the workbook's. RecordTable numbers the workbook's own
 * records of one id first and the added ones after them, the order they will have in the new
 * stream. The XF's bytes hold its font's index, so each font is settled before its XF. The
 * insertions are planned only after every format is merged.
 */
#include "format_merge.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "biff_records.h"
#include "globals_substream.h"
#include "messages.h"

namespace arvelle::xls::append {

using bytes::Bytes;
using messages::WorkbookRefusal;
using read::WorkbookRecords;
using workbook::CellFormat;
using workbook::CellXfRecordData;
using workbook::FontRecordData;
using workbook::Workbook;
using workbook::XfIndex;

namespace {

using namespace biff;

// A table of records of one kind: the workbook's, then the ones added.
class RecordTable {
 public:
  RecordTable(const WorkbookRecords& book, std::uint16_t id)
      : book_(book), id_(id), own_(book.WithId(book.globals, id)) {}

  // The index of a record with exactly `data`, or std::nullopt.
  std::optional<std::size_t> Find(const Bytes& data) const {
    // The workbook's own records are searched first, so an existing match is reused before any
    // added one.
    for (std::size_t i = 0; i < own_.size(); ++i)
      if (std::ranges::equal(book_.records[own_[i]].data, data)) return i;
    for (std::size_t i = 0; i < added_.size(); ++i)
      if (added_[i] == data) return own_.size() + i;
    return std::nullopt;
  }
  std::size_t Size() const { return own_.size() + added_.size(); }
  std::size_t Add(Bytes data) {
    added_.push_back(std::move(data));
    // With five own records, the first added one gets index 5.
    return Size() - 1;
  }
  // The added records go after the last of the workbook's own.
  void PlanInsertion(RecordSplicer& splicer) const {
    if (added_.empty()) return;
    // The writer keeps its own copies of the id and the added records, because this table is a
    // local of MergeCellFormats and is gone by the time Splice runs the writer.
    splicer.InsertAfter(own_.back(), [id = id_, records = added_](BiffStream& out) {
      for (const Bytes& data : records) out.WriteUncut(id, data);
    });
  }

 private:
  const WorkbookRecords& book_;
  std::uint16_t id_;
  std::vector<std::size_t> own_;
  std::vector<Bytes> added_;
};

}  // namespace

std::vector<XfIndex> MergeCellFormats(const WorkbookRecords& book, const Workbook& table,
                                      RecordSplicer& splicer, const std::string& fileName) {
  RecordTable fonts(book, kFont), xfs(book, kXf);
  std::vector<XfIndex> xfOfTableXf(kFirstUserXf);
  // The built-in XF indexes below kFirstUserXf map to themselves; the k-th format then lands at
  // entry kFirstUserXf + k.
  std::iota(xfOfTableXf.begin(), xfOfTableXf.end(), XfIndex{0});
  for (const CellFormat& format : table.CellFormats()) {
    const Bytes font = FontRecordData(format.font);
    std::optional<std::size_t> fontIndex = fonts.Find(font);
    if (!fontIndex) {
      // Only a font that is not found counts against the limit, so a full table still takes
      // formats whose records are already present.
      if (fonts.Size() >= kMaxFontCount)
        messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kFontsFull);
      fontIndex = fonts.Add(font);
    }
    const Bytes xf = CellXfRecordData(format, FontReference(*fontIndex));
    std::optional<std::size_t> xfIndex = xfs.Find(xf);
    if (!xfIndex) {
      if (xfs.Size() >= static_cast<std::size_t>(kMaxXfCount))
        messages::ThrowWorkbookRefused(fileName, WorkbookRefusal::kCellFormatsFull);
      xfIndex = xfs.Add(xf);
    }
    xfOfTableXf.push_back(static_cast<XfIndex>(*xfIndex));
  }
  fonts.PlanInsertion(splicer);
  xfs.PlanInsertion(splicer);
  return xfOfTableXf;
}

}  // namespace arvelle::xls::append
