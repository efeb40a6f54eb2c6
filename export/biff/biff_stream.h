#pragma once
// The record layer of a BIFF8 stream: frames record data with its type and size, cuts data
// longer than a record may hold into CONTINUE records, and tells where each record lands,
// since several records hold absolute stream positions of others.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "little_endian.h"

namespace arvelle::xls::biff {

class BiffStream {
 public:
  BiffStream() = default;
  // Goes on after `start`, the stream so far: positions count from its first byte.
  explicit BiffStream(bytes::Bytes start) : bytes_(std::move(start)) {}

  // Where the next record's header goes, counted from the start of the stream.
  std::size_t Position() const { return bytes_.size(); }

  // Writes one record and returns the position of its header. Data longer than a record may
  // hold goes on in CONTINUE records, cut at the limit; use ContinuedRecord for data with
  // units that must not be cut.
  std::size_t Write(std::uint16_t id, std::span<const std::uint8_t> data = {});
  // Writes one record as it is, whatever its size: a record carried over from a file.
  std::size_t WriteUncut(std::uint16_t id, std::span<const std::uint8_t> data);

  // The stream so far, for patching fields that point forward.
  bytes::Bytes& Data() {
    RequireNoOpenRecord();
    return bytes_;
  }
  const bytes::Bytes& Data() const {
    RequireNoOpenRecord();
    return bytes_;
  }
  // The stream, which the BiffStream gives up.
  bytes::Bytes Take() {
    RequireNoOpenRecord();
    return std::move(bytes_);
  }

 private:
  friend class ContinuedRecord;
  // Writing on or reading the stream while a ContinuedRecord is open (not yet finished)
  // would meet a record whose size is not set yet: throws std::logic_error.
  void RequireNoOpenRecord() const;

  bytes::Bytes bytes_;
  bool recordOpen_ = false;  // a ContinuedRecord writes on the stream until it is finished
};

// One record whose data may run into CONTINUE records, built piece by piece. Whole pieces
// are never cut, and a string's characters are cut only between characters, with the fresh
// option byte that a CONTINUE record starts with when it takes over a string.
// The stream belongs to the record from its construction until Finish(): any other write
// on the stream, a second ContinuedRecord, and Data() or Take() in that time throw
// std::logic_error, so a record left unfinished (its size never set) fails instead of
// leaving a size of 0 in the file.
class ContinuedRecord {
 public:
  ContinuedRecord(BiffStream& stream, std::uint16_t id);
  ContinuedRecord(const ContinuedRecord&) = delete;
  ContinuedRecord& operator=(const ContinuedRecord&) = delete;
  ~ContinuedRecord() = default;

  // Where some data landed: its stream position and its offset from the header of the
  // record or CONTINUE record holding it.
  struct Place {
    std::size_t streamPosition;
    std::size_t offsetInRecord;
  };

  // Appends bytes that must stay in one record, moving on to a new CONTINUE record first
  // when they do not fit. `keepWithNext` more bytes must fit behind them as well (a string's
  // header is never separated from its first character).
  Place AppendWhole(std::span<const std::uint8_t> bytes, std::size_t keepWithNext = 0);
  // Appends a string's characters, one byte each or two (`wide`).
  void AppendCharacters(std::u16string_view text, bool wide);
  // Sets the size of the last record and gives the stream back. Nothing may be appended
  // afterwards.
  void Finish();

 private:
  std::size_t Room() const;
  void StartPiece(std::uint16_t id);
  void ClosePiece();

  BiffStream& stream_;
  std::size_t pieceHeader_ = 0;
  bool finished_ = false;
};

}  // namespace arvelle::xls::biff
