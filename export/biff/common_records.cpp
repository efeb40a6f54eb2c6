/*
 * Each writer fills a local buffer field by field through ByteWriter, then hands it to
 * BiffStream::Write, which adds the record header.
 */
#include "common_records.h"

#include "biff_records.h"

namespace arvelle::xls::biff {

using bytes::Bytes;
using bytes::ByteWriter;

using namespace biff;

void WriteU16Record(BiffStream& stream, std::uint16_t id,
                    std::initializer_list<std::uint16_t> fields) {
  Bytes data;
  ByteWriter out(data);
  // Two little-endian bytes per field, in list order; an empty list gives a record with no data.
  for (std::uint16_t f : fields) out.U16(f);
  stream.Write(id, data);
}

void WriteBof(BiffStream& stream, std::uint16_t substreamType) {
  Bytes data;
  ByteWriter out(data);
  out.U16(kBiff8Version);
  out.U16(substreamType);
  out.U16(kBofBuild);
  out.U16(kBofYear);
  out.U32(kBofHistoryFlags);
  out.U32(kBofLowestVersion);
  stream.Write(kBof, data);
}

}  // namespace arvelle::xls::biff
