#pragma once
// A compound document (OLE2, [MS-CFB]) held whole in memory: the storages and streams of a
// file, with the class ids of the storages, so that it can be written again with one stream
// replaced and all the rest as it was.
//
// Reading trusts nothing in the file that decides where its bytes are: every sector chain,
// directory id and size is checked against the bytes present, and the work is linear in the
// file's size. Header fields that no reader needs (byte-order mark, minor version, reserved
// bytes, directory-sector count, transaction signature) are not checked, as other readers
// do not check them; writing puts them right. Writing gives a
// version 3 document (512-byte sectors) with small streams in the mini stream and every
// storage's children in a balanced red-black tree in the format's name order.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "little_endian.h"

namespace arvelle::xls::cfb {

using ClassId = std::array<std::uint8_t, 16>;

// One child of a storage: a stream with its bytes, or a storage with its own children.
struct CompoundEntry {
  std::string name;  // UTF-8, 1 to 31 UTF-16 code units, none of / \ : !
  bool isStorage = false;
  ClassId classId{};                    // storages only
  bytes::Bytes data;                    // streams only
  std::vector<CompoundEntry> children;  // storages only
};

struct CompoundDocument {
  ClassId rootClassId{};
  std::vector<CompoundEntry> children;

  // The stream directly below the root whose name equals `name` ignoring ASCII letter case
  // (the directory's own comparison), or nullptr.
  CompoundEntry* FindRootStream(const std::string& name);
};

// A stream of a plain document, one without storages.
struct CompoundStream {
  std::string name;  // as CompoundEntry::name, e.g. "Workbook" or "\x05SummaryInformation"
  bytes::Bytes data;
};

// True when `bytes` begin with the signature of a compound document.
bool HasCompoundSignature(std::span<const std::uint8_t> bytes);

// A document read with one stream's data possibly left in the file's bytes.
struct DocumentWithStreamInFile {
  CompoundDocument document;
  // The stream's data: a view of the file's bytes when the stream lies there in one piece, as
  // writers lay out a stream they write whole (its entry then holds no data); otherwise a
  // view of its entry's data. Empty when there is no such stream.
  std::span<const std::uint8_t> stream;
};

// ReadCompoundDocument, with the data of the stream `name` below the root (ASCII letter case
// ignored) left in `bytes` where it lies there in one piece: a workbook of megabytes is read
// without a copy of its largest part. `bytes` must outlive the use of `stream`.
DocumentWithStreamInFile ReadCompoundDocumentLeavingStream(std::span<const std::uint8_t> bytes,
                                                           const std::string& name);

// A document whose root holds `streams` and nothing else, with the root's class id zero.
CompoundDocument DocumentOfStreams(std::vector<CompoundStream> streams);

// A document laid out as WriteCompoundDocument lays it out, its bytes held as pieces in file
// order: the header, each stream of 4096 bytes and more where the document holds it with the
// zeros that pad it to a whole sector, and the rest. Written out piece by piece, a workbook
// of megabytes is not copied into one buffer first. The image owns the document its pieces
// view, held in one place on the heap that never moves: the image moves (its pieces stay
// valid), but is not copied.
class CompoundFileImage {
 public:
  // Throws as WriteCompoundDocument does.
  explicit CompoundFileImage(CompoundDocument document);
  CompoundFileImage(CompoundFileImage&&) noexcept = default;
  CompoundFileImage& operator=(CompoundFileImage&&) noexcept = default;
  CompoundFileImage(const CompoundFileImage&) = delete;
  CompoundFileImage& operator=(const CompoundFileImage&) = delete;
  ~CompoundFileImage();

  // Empty for an image moved from.
  std::span<const std::span<const std::uint8_t>> Pieces() const;
  // The pieces as one buffer: WriteCompoundDocument's bytes.
  bytes::Bytes Joined() const;

 private:
  struct Held;  // the document, the layout and the pieces that view them
  std::unique_ptr<const Held> held_;
};

}  // namespace arvelle::xls::cfb
