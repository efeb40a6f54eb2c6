/*
 * Writes BIFF records into one byte buffer. Write and WriteUncut emit a finished record at once.
 * ContinuedRecord builds one record item by item, starting a CONTINUE piece when the next item
 * does not fit, and patches each piece's size as it closes. While one is open the stream refuses
 * other records, so Finish must be called.
 */
#include "biff_stream.h"

#include <algorithm>
#include <stdexcept>

#include "biff_records.h"
#include "xl_string.h"

namespace arvelle::xls::biff {

using bytes::ByteWriter;
using bytes::PatchU16;

void BiffStream::RequireNoOpenRecord() const {
  if (recordOpen_) throw std::logic_error("A ContinuedRecord was not finished");
}

// Data is cut into pieces of at most kMaxRecordData, e.g. 9000 bytes become 8224 under `id` and
// 776 under CONTINUE. Empty data still gets one header. Returns the first header's position.
std::size_t BiffStream::Write(std::uint16_t id, std::span<const std::uint8_t> data) {
  RequireNoOpenRecord();
  const std::size_t at = Position();
  ByteWriter out(bytes_);
  std::uint16_t pieceId = id;
  do {
    const std::size_t length = std::min(data.size(), biff::kMaxRecordData);
    out.U16(pieceId);
    out.U16(static_cast<std::uint16_t>(length));
    out.Raw(data.first(length));
    data = data.subspan(length);
    pieceId = biff::kContinue;
  } while (!data.empty());
  return at;
}

// One header whatever the length; the size is truncated to 16 bits.
std::size_t BiffStream::WriteUncut(std::uint16_t id, std::span<const std::uint8_t> data) {
  RequireNoOpenRecord();
  const std::size_t at = Position();
  ByteWriter out(bytes_);
  out.U16(id);
  out.U16(static_cast<std::uint16_t>(data.size()));
  out.Raw(data);
  return at;
}

ContinuedRecord::ContinuedRecord(BiffStream& stream, std::uint16_t id) : stream_(stream) {
  stream_.RequireNoOpenRecord();
  StartPiece(id);
  stream_.recordOpen_ = true;
}

std::size_t ContinuedRecord::Room() const {
  // Bytes still free in the current piece: the limit minus the data written since its header.
  return biff::kMaxRecordData - (stream_.Position() - pieceHeader_ - biff::kRecordHeaderSize);
}

void ContinuedRecord::StartPiece(std::uint16_t id) {
  pieceHeader_ = stream_.Position();
  ByteWriter out(stream_.bytes_);
  out.U16(id);
  out.U16(0);  // the size, set when the piece is closed
}

void ContinuedRecord::ClosePiece() {
  const std::size_t size = stream_.Position() - pieceHeader_ - biff::kRecordHeaderSize;
  PatchU16(stream_.bytes_, pieceHeader_ + 2, static_cast<std::uint16_t>(size));
}

ContinuedRecord::Place ContinuedRecord::AppendWhole(std::span<const std::uint8_t> bytes,
                                                    std::size_t keepWithNext) {
  if (finished_) throw std::logic_error("ContinuedRecord appended after Finish");
  if (bytes.size() + keepWithNext > biff::kMaxRecordData)
    throw std::logic_error("ContinuedRecord piece larger than a record");
  // The item plus `keepWithNext` bytes must share one piece, so a new CONTINUE starts rather than
  // splitting them.
  if (bytes.size() + keepWithNext > Room()) {
    ClosePiece();
    StartPiece(biff::kContinue);
  }
  const Place place{stream_.Position(), stream_.Position() - pieceHeader_};
  ByteWriter(stream_.bytes_).Raw(bytes);
  return place;
}

void ContinuedRecord::AppendCharacters(std::u16string_view text, bool wide) {
  if (finished_) throw std::logic_error("ContinuedRecord appended after Finish");
  const std::size_t width = wide ? 2 : 1;
  ByteWriter out(stream_.bytes_);
  while (!text.empty()) {
    std::size_t fit = Room() / width;
    if (fit == 0) {
      ClosePiece();
      StartPiece(biff::kContinue);
      // Each CONTINUE that carries the rest of a string restarts with the option byte, which is
      // counted before fitting characters.
      out.U8(wide ? biff::kStringWide : 0);  // the option byte repeated for the rest of the string
      fit = Room() / width;
    }
    const std::size_t count = std::min(fit, text.size());
    WriteCharacters(out, text.substr(0, count), wide);
    text.remove_prefix(count);
  }
}

void ContinuedRecord::Finish() {
  // Finish twice closes nothing twice.
  if (finished_) return;
  ClosePiece();
  finished_ = true;
  stream_.recordOpen_ = false;
}

}  // namespace arvelle::xls::biff
