#pragma once
// The one check of the stream positions that BIFF8 records hold of one another, which no
// reader we run looks at: each must point exactly where it should, not merely at a record of
// the right kind, so that a position moved by a wrong amount is found.
//   BOUNDSHEET  its sheet's BOF: a top-level BOF after the globals, a different one each;
//   INDEX       DEFCOLWIDTH of its own sheet (or 0, as gnumeric leaves it), and its own
//               sheet's DBCELL records, each one, in stream order;
//   DBCELL      back to the first ROW of its block (the first ROW after the DBCELL before
//               it), then from row to row to the first cell record of each of the block's rows
//               (RowOffsets);
//   EXTSST      the start of every n-th string in the SST and its CONTINUE records, and the
//               offset of that start from the header of the record holding it.
// Charts nested in a worksheet are passed over: their records are not the sheet's own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "biff_records.h"
#include "record_walk.h"

namespace arvelle::test {

namespace stream_positions_detail {

// The records of the SST and its CONTINUE records as one run of bytes with gaps: strings are
// walked over the gaps, a string's characters taking a fresh option byte after each.
class SstPieces {
 public:
  SstPieces(const std::vector<Record>& records, std::size_t sst) {
    for (std::size_t i = sst; i < records.size() && (i == sst || records[i].id == 0x003C); ++i)
      pieces_.push_back(&records[i]);
  }

  // The stream positions of the strings' starts, and each one's offset from the header of
  // the record holding it; false when the strings run past the records.
  bool StringStarts(std::size_t count, std::vector<std::size_t>& starts,
                    std::vector<std::size_t>& offsets) {
    piece_ = 0;
    at_ = xls::biff::kSstHeaderSize;
    for (std::size_t s = 0; s < count; ++s) {
      if (!Normalise()) return false;
      starts.push_back(pieces_[piece_]->position + 4 + at_);
      offsets.push_back(at_ + 4);
      std::size_t characters = 0, runs = 0, extra = 0;
      std::uint8_t options = 0;
      if (!Read(2, characters) || !Read1(options)) return false;
      if (options & xls::biff::kStringRich && !Read(2, runs)) return false;
      if (options & xls::biff::kStringPhonetic && !Read(4, extra)) return false;
      bool wide = options & 1;
      for (std::size_t left = characters; left > 0;) {
        if (at_ == Size()) {  // the characters go on in the next record, with options
          if (++piece_ == pieces_.size()) return false;
          at_ = 0;
          std::uint8_t fresh = 0;
          if (!Read1(fresh)) return false;
          wide = fresh & 1;
        }
        const std::size_t unit = wide ? 2 : 1;
        const std::size_t here = std::min(left, (Size() - at_) / unit);
        if (here == 0) return false;
        at_ += here * unit;
        left -= here;
      }
      if (!Skip(runs * xls::biff::kRichRunSize + extra)) return false;
    }
    return true;
  }

 private:
  std::size_t Size() const { return pieces_[piece_]->data.size(); }
  bool Normalise() {
    while (at_ == Size()) {
      if (++piece_ == pieces_.size()) return false;
      at_ = 0;
    }
    return true;
  }
  bool Read1(std::uint8_t& value) {
    std::size_t v = 0;
    if (!Read(1, v)) return false;
    value = static_cast<std::uint8_t>(v);
    return true;
  }
  // A field of a string's header, which writers never cut.
  bool Read(std::size_t width, std::size_t& value) {
    if (!Normalise() || at_ + width > Size()) return false;
    value = 0;
    for (std::size_t i = 0; i < width; ++i)
      value |= std::size_t{pieces_[piece_]->data[at_ + i]} << (8 * i);
    at_ += width;
    return true;
  }
  // Formatting runs and phonetic data, which may be cut anywhere.
  bool Skip(std::size_t bytes) {
    while (bytes > 0) {
      if (!Normalise()) return false;
      const std::size_t here = std::min(bytes, Size() - at_);
      at_ += here;
      bytes -= here;
    }
    return true;
  }

  std::vector<const Record*> pieces_;
  std::size_t piece_ = 0;
  std::size_t at_ = 0;
};

}  // namespace stream_positions_detail

// DBCELL's offsets from row to row are checked in our own files; gnumeric writes offsets that
// point nowhere from the second row on, which readers do not mind.
enum class RowOffsets { Checked, NotChecked };

// Every stored position of `stream` that does not point where it should, one line each
// ("INDEX at 1234 entry 2: 5678, the DBCELL is at 5690"); empty when all are right.
inline std::vector<std::string> WrongStreamPositions(std::span<const std::uint8_t> stream,
                                                     RowOffsets rowOffsets = RowOffsets::Checked) {
  using namespace xls::biff;
  const std::vector<Record> records = Records(stream);
  std::vector<std::string> wrong;
  const auto say = [&](const Record& holder, const std::string& field, std::size_t value,
                       const std::string& expected) {
    wrong.push_back(std::string(holder.id == kBoundSheet ? "BOUNDSHEET"
                                : holder.id == kIndex    ? "INDEX"
                                : holder.id == kDbCell   ? "DBCELL"
                                                         : "EXTSST") +
                    " at " + std::to_string(holder.position) + " " + field + ": " +
                    std::to_string(value) + ", " + expected);
  };
  // A holder too short for its fields is said to be so and passed over.
  const auto tooShort = [&](const Record& holder, std::size_t size) {
    if (holder.data.size() >= size) return false;
    say(holder, "size", holder.data.size(), "too short for its fields");
    return true;
  };

  // Top-level substreams (0 the globals) and the records on each one's own level.
  struct Part {
    std::size_t bof = 0;
    std::vector<std::size_t> own;  // indexes into `records`
  };
  std::vector<Part> parts;
  std::map<std::size_t, std::size_t> recordAt;  // position -> index
  int depth = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    recordAt[r.position] = i;
    if (r.id == kBof && depth++ == 0) parts.push_back(Part{r.position, {}});
    if (depth == 1 && !parts.empty()) parts.back().own.push_back(i);
    if (r.id == kEof && depth > 0) --depth;
  }

  // BOUNDSHEET.
  std::set<std::size_t> sheetBofs, pointedAt;
  for (std::size_t p = 1; p < parts.size(); ++p) sheetBofs.insert(parts[p].bof);
  if (!parts.empty())
    for (std::size_t i : parts[0].own) {
      const Record& r = records[i];
      if (r.id != kBoundSheet || tooShort(r, 4)) continue;
      const std::size_t target = r.U32(kBoundSheetPlyPos);
      if (sheetBofs.count(target) == 0)
        say(r, "sheet", target, "no sheet's BOF is there");
      else if (!pointedAt.insert(target).second)
        say(r, "sheet", target, "another BOUNDSHEET points there too");
    }

  for (std::size_t p = 1; p < parts.size(); ++p) {
    std::vector<const Record*> dbCells, indexes;
    const Record* defColWidth = nullptr;
    for (std::size_t i : parts[p].own) {
      const Record& r = records[i];
      if (r.id == kDbCell) dbCells.push_back(&r);
      if (r.id == kIndex) indexes.push_back(&r);
      if (r.id == kDefColWidth) defColWidth = &r;
    }
    // INDEX.
    for (const Record* index : indexes) {
      if (tooShort(*index, kIndexFixedSize)) continue;
      const std::size_t defCol = index->U32(kIndexDefColWidthPos);
      if (defCol != 0 && (defColWidth == nullptr || defCol != defColWidth->position))
        say(*index, "DEFCOLWIDTH", defCol,
            defColWidth ? "the DEFCOLWIDTH is at " + std::to_string(defColWidth->position)
                        : "the sheet has none");
      const std::size_t entries = (index->data.size() - kIndexFixedSize) / 4;
      if (entries != dbCells.size())
        say(*index, "entries", entries, std::to_string(dbCells.size()) + " DBCELL in the sheet");
      for (std::size_t e = 0; e < entries && e < dbCells.size(); ++e) {
        const std::size_t value = index->U32(kIndexFirstDbCellPos + 4 * e);
        if (value != dbCells[e]->position)
          say(*index, "entry " + std::to_string(e), value,
              "the DBCELL is at " + std::to_string(dbCells[e]->position));
      }
    }
    // DBCELL: the first ROW of its block, then the first cell of each row, in the order of
    // the block's ROW records.
    std::size_t blockFrom = parts[p].bof;
    for (const Record* dbCell : dbCells) {
      if (tooShort(*dbCell, 4)) {
        blockFrom = dbCell->position;
        continue;
      }
      std::vector<const Record*> rows;
      for (auto it = recordAt.upper_bound(blockFrom);
           it != recordAt.end() && it->first < dbCell->position; ++it)
        if (records[it->second].id == kRow && records[it->second].data.size() >= 2)
          rows.push_back(&records[it->second]);
      const std::size_t back = dbCell->U32(0);
      if (rows.empty() || back != dbCell->position - rows.front()->position) {
        say(*dbCell, "first row", back,
            rows.empty() ? "the block has no ROW"
                         : "the block's first ROW is " +
                               std::to_string(dbCell->position - rows.front()->position) +
                               " back");
      } else if (rowOffsets == RowOffsets::Checked) {
        std::size_t from = rows.front()->position + 4 + rows.front()->data.size();
        for (std::size_t k = 0; 4 + 2 * k + 2 <= dbCell->data.size(); ++k) {
          const std::size_t offset = dbCell->U16(4 + 2 * k);
          const auto cell = recordAt.find(from + offset);
          const Record* found = cell == recordAt.end() ? nullptr : &records[cell->second];
          // A cell of that row, and its first: the record before is a ROW or of another row.
          const Record* before = found == nullptr ? nullptr : &records[cell->second - 1];
          if (k >= rows.size() || found == nullptr || found->id == kRow ||
              found->data.size() < 2 || found->U16(0) != rows[k]->U16(0) ||
              (before->id != kRow && before->data.size() >= 2 && before->U16(0) == found->U16(0))) {
            say(*dbCell, "row " + std::to_string(k), offset,
                "no cell of the block's row " + std::to_string(k) + " starts there");
            break;
          }
          from = found->position;
        }
      }
      blockFrom = dbCell->position;
    }
  }

  // EXTSST: every n-th string of the SST.
  if (!parts.empty())
    for (std::size_t i : parts[0].own) {
      if (records[i].id != kExtSst || tooShort(records[i], kExtSstFirstBucket)) continue;
      const Record& extSst = records[i];
      std::size_t sst = 0;
      for (std::size_t j : parts[0].own)
        if (records[j].id == kSst) sst = j;
      if (records[sst].id != kSst || records[sst].data.size() < kSstHeaderSize) {
        say(extSst, "SST", 0, "the globals have no SST with its counts");
        continue;
      }
      const std::size_t perBucket = extSst.U16(0);
      const std::size_t buckets = (extSst.data.size() - kExtSstFirstBucket) / kExtSstBucketSize;
      const std::size_t unique = records[sst].U32(kSstUnique);
      std::vector<std::size_t> starts, offsets;
      if (perBucket == 0 || !stream_positions_detail::SstPieces(records, sst)
                                 .StringStarts(std::min(unique, buckets * perBucket), starts,
                                               offsets)) {
        say(extSst, "strings", unique, "the SST cannot be walked to the strings it indexes");
        continue;
      }
      for (std::size_t b = 0; b < buckets && b * perBucket < starts.size(); ++b) {
        const std::size_t at = kExtSstFirstBucket + b * kExtSstBucketSize;
        const std::size_t s = b * perBucket;
        if (extSst.U32(at) != starts[s])
          say(extSst, "bucket " + std::to_string(b), extSst.U32(at),
              "string " + std::to_string(s) + " starts at " + std::to_string(starts[s]));
        if (extSst.U16(at + 4) != offsets[s])
          say(extSst, "bucket " + std::to_string(b) + " offset", extSst.U16(at + 4),
              "string " + std::to_string(s) + " is " + std::to_string(offsets[s]) +
                  " into its record");
      }
    }
  return wrong;
}

}  // namespace arvelle::test
