#pragma once
// A BIFF8 "Workbook" stream read as records, for carrying it over into a new file. The
// reader meets files that other programs wrote, so every length and count is checked
// against the bytes present and every failure is an exception with a message for the user.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace arvelle::xls::read {

struct BiffRecord {
  std::uint16_t id = 0;
  std::size_t position = 0;            // of the record's header in the stream
  std::span<const std::uint8_t> data;  // views the stream
};

// The records of a stream, held as their positions alone, 4 bytes against the 4 to 8228 of a
// record: a workbook of hundreds of megabytes holds tens of millions of records. The id and
// data are read from the stream when a record is asked for.
class StreamRecords {
 public:
  StreamRecords() = default;
  StreamRecords(std::span<const std::uint8_t> stream, std::vector<std::uint32_t> positions)
      : stream_(stream), positions_(std::move(positions)) {}

  std::size_t size() const { return positions_.size(); }
  bool empty() const { return positions_.empty(); }
  BiffRecord operator[](std::size_t record) const;
  BiffRecord front() const { return (*this)[0]; }
  BiffRecord back() const { return (*this)[size() - 1]; }
  std::uint16_t Id(std::size_t record) const;
  // The positions of the records' headers, ascending.
  const std::vector<std::uint32_t>& Positions() const { return positions_; }

 private:
  std::span<const std::uint8_t> stream_;
  std::vector<std::uint32_t> positions_;
};

// A BOF ... EOF run of records, charts nested in a worksheet included.
struct Substream {
  std::size_t first = 0;   // index of the BOF record
  std::size_t last = 0;    // index of the matching EOF record
  std::uint16_t type = 0;  // the BOF's substream type
};

struct SheetEntry {
  std::size_t boundSheet = 0;  // index of the sheet's BOUNDSHEET record
  std::size_t substream = 0;   // index into WorkbookRecords::sheets
  std::u16string name;
};

struct WorkbookRecords {
  std::span<const std::uint8_t> stream;  // up to the last EOF when zero padding followed it
  StreamRecords records;                 // every record in stream order, CONTINUE records included
  Substream globals;
  std::vector<Substream> sheets;      // the substreams after the globals, in stream order
  std::vector<SheetEntry> sheetList;  // in the order of the BOUNDSHEET records
  // The indexes of the records that bound the substreams (BOF, EOF) and of those each sheet
  // is searched for (INDEX, WINDOW2), in stream order: a few per sheet, so that these
  // searches skip the sheets' cell records, which are nearly all of a large workbook.
  std::vector<std::size_t> landmarks;

  // The index just past `record` and the CONTINUE records that carry on its data.
  std::size_t EndOfGroup(std::size_t record) const;
  // The indexes of the records `id` in `part`, charts nested in a worksheet included.
  std::vector<std::size_t> WithId(const Substream& part, std::uint16_t id) const;
  // The same on a worksheet's own level, leaving out charts nested in it.
  std::vector<std::size_t> OwnWithId(const Substream& part, std::uint16_t id) const;
};

// Reads `stream` of the file `fileName` (for the messages). Throws arvelle::Exception with the
// reason when the stream ends inside a record, a substream has no EOF, the workbook is not BIFF8,
// is encrypted, is 4 GiB or larger, or its sheet list does not match its sheets. Zero bytes after
// the last EOF are the padding some writers leave and are not part of the result. The result views
// `stream`, which must outlive it.
WorkbookRecords ReadWorkbookRecords(std::span<const std::uint8_t> stream,
                                    const std::string& fileName);

}  // namespace arvelle::xls::read
