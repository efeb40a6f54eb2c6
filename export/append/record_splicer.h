#pragma once
// Changes a BIFF8 stream read from a file without disturbing what it does not change: some
// records get new data, new records go in after given ones, and every absolute stream
// position that the old records hold (BOUNDSHEET's sheet positions, INDEX's positions of
// DEFCOLWIDTH and of each DBCELL, EXTSST's string positions) is moved with the record it
// points at. DBCELL holds only distances within its block of rows, which nothing splits.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "biff_stream.h"
#include "workbook_reader.h"

namespace arvelle::xls::append {

class RecordSplicer {
 public:
  // `book` must outlive the splicer.
  explicit RecordSplicer(const read::WorkbookRecords& book) : book_(book) {}

  // The data of record `record` becomes `data`; its CONTINUE records stay as they are.
  void Replace(std::size_t record, bytes::Bytes data);

  // Writes new records after record `record` and the CONTINUE records that carry on its
  // data. `write` runs when the new stream has reached that place, so every position it
  // learns from the stream is final. Writers after the same record run in the order given.
  using Writer = std::function<void(biff::BiffStream&)>;
  void InsertAfter(std::size_t record, Writer write);

  // The new stream. Runs each writer once.
  bytes::Bytes Splice();

 private:
  std::size_t NewPosition(std::size_t oldPosition) const;
  std::uint32_t Moved(std::uint32_t oldPosition) const;
  void MoveField(bytes::Bytes& out, std::size_t record, std::size_t offset) const;

  const read::WorkbookRecords& book_;
  std::map<std::size_t, bytes::Bytes> replaced_;
  std::map<std::size_t, std::vector<Writer>> inserted_;
  // From each mark on, the old stream's bytes are copied as they are: the byte at `from`
  // went to `to`, and the bytes after it follow it, up to the next mark. A few marks per
  // change, where a table per record would be as large as a tenth of the stream.
  struct Move {
    std::size_t from = 0;
    std::size_t to = 0;
  };
  std::vector<Move> moves_;
};

}  // namespace arvelle::xls::append
