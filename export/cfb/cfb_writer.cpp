// The writer of compound documents. The whole layout is decided before a byte is written:
// the directory as a flat array in pre-order (each storage before its children, siblings in
// name order), each storage's siblings as a balanced red-black tree, then the sectors in
// the order the header comment of compound_document.h gives.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "cfb_format.h"
#include "compound_document.h"
#include "compound_document_for_tests.h"
#include "entry_name.h"
#include "core/errors.h"
#include "messages.h"

namespace arvelle::xls::cfb {

using bytes::Bytes;
using bytes::PatchU16;
using bytes::PatchU32;

namespace {


constexpr std::size_t kSectorSize = std::size_t{1} << kVersion3SectorShift;
constexpr std::size_t kIdsPerSector = kSectorSize / 4;
constexpr std::size_t kEntriesPerSector = kSectorSize / kEntryBytes;
// Streams of 2 GiB and more are beyond what many readers of version 3 documents take.
constexpr std::size_t kMaxStreamSize = 0x7FFFFFFF;

std::size_t CeilDiv(std::size_t n, std::size_t d) { return (n + d - 1) / d; }

struct OutEntry {
  std::u16string name;
  EntryType type = EntryType::kUnused;
  Colour colour = Colour::kBlack;
  std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
  ClassId classId{};
  const Bytes* data = nullptr;  // streams only
  std::uint32_t start = kEndOfChain;
  std::uint64_t size = 0;
};

class DirectoryBuilder {
 public:
  explicit DirectoryBuilder(const CompoundDocument& document) {
    OutEntry root;
    root.name = u"Root Entry";
    root.type = EntryType::kRoot;
    root.classId = document.rootClassId;
    entries_.push_back(std::move(root));
    AddChildren(0, document.children);
  }

  std::vector<OutEntry> Take() { return std::move(entries_); }

 private:
  void AddChildren(std::uint32_t parent, const std::vector<CompoundEntry>& children) {
    struct Named {
      std::u16string name;
      const CompoundEntry* entry;
    };
    std::vector<Named> sorted;
    sorted.reserve(children.size());
    for (const CompoundEntry& child : children)
      sorted.push_back({EntryNameFromUtf8(child.name), &child});
    std::sort(sorted.begin(), sorted.end(),
              [](const Named& a, const Named& b) { return EntryNameLess(a.name, b.name); });
    for (std::size_t i = 1; i < sorted.size(); ++i)
      if (!EntryNameLess(sorted[i - 1].name, sorted[i].name))
        messages::ThrowEntryHeldTwice(sorted[i].entry->name);

    std::vector<std::uint32_t> ids;
    ids.reserve(sorted.size());
    for (const Named& child : sorted) {
      ids.push_back(static_cast<std::uint32_t>(entries_.size()));
      OutEntry entry;
      entry.name = child.name;
      if (child.entry->isStorage) {
        entry.type = EntryType::kStorage;
        entry.classId = child.entry->classId;
        entries_.push_back(std::move(entry));
        AddChildren(ids.back(), child.entry->children);
      } else {
        if (child.entry->data.size() > kMaxStreamSize)
          messages::ThrowStreamTooLong(child.entry->name);
        entry.type = EntryType::kStream;
        entry.data = &child.entry->data;
        entry.size = child.entry->data.size();
        entries_.push_back(std::move(entry));
      }
    }
    const int deepest =
        static_cast<int>(std::bit_width(ids.size())) - 1;  // levels 0..deepest hold them all
    const bool deepestFull = std::has_single_bit(ids.size() + 1);
    entries_[parent].child = Tree(ids, 0, ids.size(), 0, deepest, deepestFull);
  }

  // A tree of minimal height over ids[lo, hi), already in name order: every level but the
  // deepest is full, so with the deepest level red (when it is not full) and every other
  // node black, each path holds the same number of black nodes and no red node has a red
  // child.
  std::uint32_t Tree(const std::vector<std::uint32_t>& ids, std::size_t lo, std::size_t hi,
                     int depth, int deepest, bool deepestFull) {
    if (lo >= hi) return kNoEntry;
    const std::size_t mid = lo + (hi - lo) / 2;
    OutEntry& node = entries_[ids[mid]];
    node.left = Tree(ids, lo, mid, depth + 1, deepest, deepestFull);
    node.right = Tree(ids, mid + 1, hi, depth + 1, deepest, deepestFull);
    node.colour = depth == deepest && !deepestFull && depth > 0 ? Colour::kRed : Colour::kBlack;
    return ids[mid];
  }

  std::vector<OutEntry> entries_;
};

// Writes the layout's own bytes (the header, and everything from the mini stream on) into
// one buffer and lists the file's pieces: that buffer's two parts around the big streams,
// each big stream where it is, and the zeros that pad it to a whole sector.
class DocumentWriter {
 public:
  explicit DocumentWriter(const CompoundDocument& document)
      : entries_(DirectoryBuilder(document).Take()) {}

  Bytes Write(std::vector<std::span<const std::uint8_t>>& pieces) {
    Layout();
    tailStart_ = SectorOffset(bigSectors_);
    own_.assign(kHeaderSize + totalSectors_ * kSectorSize - tailStart_ + kHeaderSize, 0);
    WriteHeader();
    WriteSmallStreams();
    WriteMiniFat();
    WriteDirectory();
    WriteFatAndDifat();
    const std::span<const std::uint8_t> own(own_);
    pieces.push_back(own.first(kHeaderSize));
    for (const OutEntry& entry : entries_) {
      if (entry.type != EntryType::kStream || entry.size < kMiniStreamCutoffValue) continue;
      pieces.push_back(*entry.data);
      const std::size_t padding = CeilDiv(entry.size, kSectorSize) * kSectorSize - entry.size;
      if (padding > 0) pieces.push_back(std::span(kZeroSector).first(padding));
    }
    pieces.push_back(own.subspan(kHeaderSize));
    return std::move(own_);
  }

 private:
  static constexpr std::array<std::uint8_t, kSectorSize> kZeroSector{};

  // Gives every stream its first sector or mini sector, and counts the sectors of each part.
  void Layout() {
    std::size_t miniSectors = 0;
    for (OutEntry& entry : entries_) {
      if (entry.type != EntryType::kStream || entry.size == 0) continue;
      if (entry.size >= kMiniStreamCutoffValue) {
        entry.start = static_cast<std::uint32_t>(bigSectors_);
        bigSectors_ += CeilDiv(entry.size, kSectorSize);
      } else {
        entry.start = static_cast<std::uint32_t>(miniSectors);
        miniSectors += CeilDiv(entry.size, kMiniSectorSize);
      }
    }
    OutEntry& root = entries_[0];
    root.size = miniSectors * kMiniSectorSize;
    if (miniSectors > 0) root.start = static_cast<std::uint32_t>(bigSectors_);
    miniStreamSectors_ = CeilDiv(root.size, kSectorSize);
    miniFatSectors_ = CeilDiv(miniSectors, kIdsPerSector);
    directorySectors_ = CeilDiv(entries_.size(), kEntriesPerSector);
    const std::size_t fixed =
        bigSectors_ + miniStreamSectors_ + miniFatSectors_ + directorySectors_;
    // The FAT covers itself and the DIFAT: grow both until they cover everything.
    for (;;) {
      difatSectors_ = fatSectors_ > kHeaderDifatSlots
                          ? CeilDiv(fatSectors_ - kHeaderDifatSlots, kIdsPerSector - 1)
                          : 0;
      const std::size_t needed = CeilDiv(fixed + fatSectors_ + difatSectors_, kIdsPerSector);
      if (needed <= fatSectors_) break;
      fatSectors_ = needed;
    }
    totalSectors_ = fixed + fatSectors_ + difatSectors_;
    if (totalSectors_ > kMaxRegularSector) messages::ThrowCompoundDocumentTooLarge();
  }

  std::size_t MiniFatStart() const { return bigSectors_ + miniStreamSectors_; }
  std::size_t DirectoryStart() const { return MiniFatStart() + miniFatSectors_; }
  std::size_t FatStart() const { return DirectoryStart() + directorySectors_; }
  std::size_t DifatStart() const { return FatStart() + fatSectors_; }
  static std::size_t SectorOffset(std::size_t sector) { return kHeaderSize + sector * kSectorSize; }
  static std::uint32_t Id(std::size_t sector) { return static_cast<std::uint32_t>(sector); }
  // Where the byte at `at` of the file is held in own_: the header, then from the mini
  // stream on.
  std::size_t Own(std::size_t at) const {
    return at < kHeaderSize ? at : at - tailStart_ + kHeaderSize;
  }
  void U16(std::size_t at, std::uint16_t v) { PatchU16(own_, Own(at), v); }
  void U32(std::size_t at, std::uint32_t v) { PatchU32(own_, Own(at), v); }
  std::uint32_t FirstOrEnd(std::size_t start, std::size_t count) const {
    return count > 0 ? Id(start) : kEndOfChain;
  }

  void WriteHeader() {
    std::memcpy(own_.data() + kSignature, kSignatureBytes, sizeof kSignatureBytes);
    U16(kMinorVersion, kMinorVersionValue);
    U16(kMajorVersion, kVersion3);
    U16(kByteOrder, kLittleEndianMark);
    U16(kSectorShift, kVersion3SectorShift);
    U16(kMiniSectorShift, kMiniSectorShiftValue);
    U32(kFatSectorCount, Id(fatSectors_));
    U32(kFirstDirectorySector, Id(DirectoryStart()));
    U32(kMiniStreamCutoff, kMiniStreamCutoffValue);
    U32(kFirstMiniFatSector, FirstOrEnd(MiniFatStart(), miniFatSectors_));
    U32(kMiniFatSectorCount, Id(miniFatSectors_));
    U32(kFirstDifatSector, FirstOrEnd(DifatStart(), difatSectors_));
    U32(kDifatSectorCount, Id(difatSectors_));
    for (std::size_t i = 0; i < kHeaderDifatSlots; ++i)
      U32(kHeaderDifat + 4 * i, i < fatSectors_ ? Id(FatStart() + i) : kFreeSector);
  }

  // The small streams in the mini stream, each padded with zeros to a whole mini sector.
  void WriteSmallStreams() {
    const std::size_t miniStream = SectorOffset(bigSectors_);
    for (const OutEntry& entry : entries_) {
      if (entry.type != EntryType::kStream || entry.size == 0 ||
          entry.size >= kMiniStreamCutoffValue)
        continue;
      std::copy(entry.data->begin(), entry.data->end(),
                own_.begin() +
                    static_cast<std::ptrdiff_t>(Own(miniStream + entry.start * kMiniSectorSize)));
    }
  }

  void WriteMiniFat() {
    const std::size_t at = SectorOffset(MiniFatStart());
    for (std::size_t i = 0; i < miniFatSectors_ * kIdsPerSector; ++i) U32(at + 4 * i, kFreeSector);
    for (const OutEntry& entry : entries_) {
      if (entry.type != EntryType::kStream || entry.size == 0 ||
          entry.size >= kMiniStreamCutoffValue)
        continue;
      WriteChain(at, entry.start, CeilDiv(entry.size, kMiniSectorSize));
    }
  }

  void WriteDirectory() {
    const std::size_t first = SectorOffset(DirectoryStart());
    for (std::size_t id = 0; id < directorySectors_ * kEntriesPerSector; ++id) {
      const std::size_t at = first + id * kEntryBytes;
      if (id >= entries_.size()) {  // unused: zeros, with no siblings and no child
        for (std::size_t field : {kEntryLeft, kEntryRight, kEntryChild}) U32(at + field, kNoEntry);
        continue;
      }
      const OutEntry& entry = entries_[id];
      for (std::size_t i = 0; i < entry.name.size(); ++i)
        U16(at + kEntryName + 2 * i, entry.name[i]);
      U16(at + kEntryNameLength, static_cast<std::uint16_t>(2 * (entry.name.size() + 1)));
      own_[Own(at + kEntryType)] = static_cast<std::uint8_t>(entry.type);
      own_[Own(at + kEntryColour)] = static_cast<std::uint8_t>(entry.colour);
      U32(at + kEntryLeft, entry.left);
      U32(at + kEntryRight, entry.right);
      U32(at + kEntryChild, entry.child);
      std::copy(entry.classId.begin(), entry.classId.end(),
                own_.begin() + static_cast<std::ptrdiff_t>(Own(at + kEntryClassId)));
      if (entry.type == EntryType::kStorage) continue;  // no sectors, size zero
      U32(at + kEntryStart, entry.start);
      U32(at + kEntrySize, static_cast<std::uint32_t>(entry.size));
    }
  }

  void WriteFatAndDifat() {
    const std::size_t fat = SectorOffset(FatStart());
    for (std::size_t i = 0; i < fatSectors_ * kIdsPerSector; ++i) U32(fat + 4 * i, kFreeSector);
    for (const OutEntry& entry : entries_) {
      const bool big = entry.type == EntryType::kRoot || entry.size >= kMiniStreamCutoffValue;
      if (entry.size > 0 && big) WriteChain(fat, entry.start, CeilDiv(entry.size, kSectorSize));
    }
    WriteChain(fat, MiniFatStart(), miniFatSectors_);
    WriteChain(fat, DirectoryStart(), directorySectors_);
    for (std::size_t i = 0; i < fatSectors_; ++i) U32(fat + 4 * (FatStart() + i), kFatSectorMark);
    for (std::size_t i = 0; i < difatSectors_; ++i) {
      U32(fat + 4 * (DifatStart() + i), kDifatSectorMark);
      // Each DIFAT sector lists the next FAT sectors and ends with the next DIFAT sector.
      const std::size_t at = SectorOffset(DifatStart() + i);
      for (std::size_t slot = 0; slot + 1 < kIdsPerSector; ++slot) {
        const std::size_t fatIndex = kHeaderDifatSlots + i * (kIdsPerSector - 1) + slot;
        U32(at + 4 * slot, fatIndex < fatSectors_ ? Id(FatStart() + fatIndex) : kFreeSector);
      }
      U32(at + 4 * (kIdsPerSector - 1),
          i + 1 < difatSectors_ ? Id(DifatStart() + i + 1) : kEndOfChain);
    }
  }

  // Links `count` consecutive sectors from `start` in the table at byte offset `table`.
  void WriteChain(std::size_t table, std::size_t start, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      U32(table + 4 * (start + i), i + 1 < count ? Id(start + i + 1) : kEndOfChain);
  }

  std::vector<OutEntry> entries_;
  std::size_t bigSectors_ = 0, miniStreamSectors_ = 0, miniFatSectors_ = 0;
  std::size_t directorySectors_ = 0, fatSectors_ = 0, difatSectors_ = 0, totalSectors_ = 0;
  // The file offset of the mini stream, the first byte after the big streams.
  std::size_t tailStart_ = 0;
  Bytes own_;
};

Bytes JoinedPieces(std::span<const std::span<const std::uint8_t>> pieces) {
  std::size_t size = 0;
  for (std::span<const std::uint8_t> piece : pieces) size += piece.size();
  Bytes bytes;
  bytes.reserve(size);
  for (std::span<const std::uint8_t> piece : pieces)
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

}  // namespace

struct CompoundFileImage::Held {
  explicit Held(CompoundDocument from) : document(std::move(from)) {
    layout = DocumentWriter(document).Write(pieces);
  }
  // Neither copied nor moved: the pieces view the document's data and the layout here.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  CompoundDocument document;
  Bytes layout;  // the header, then everything after the big streams
  std::vector<std::span<const std::uint8_t>> pieces;
};

CompoundFileImage::CompoundFileImage(CompoundDocument document)
    : held_(std::make_unique<const Held>(std::move(document))) {}

CompoundFileImage::~CompoundFileImage() = default;

std::span<const std::span<const std::uint8_t>> CompoundFileImage::Pieces() const {
  if (held_ == nullptr) return {};
  return held_->pieces;
}

Bytes CompoundFileImage::Joined() const { return JoinedPieces(Pieces()); }

Bytes WriteCompoundDocument(const CompoundDocument& document) {
  std::vector<std::span<const std::uint8_t>> pieces;
  const Bytes layout = DocumentWriter(document).Write(pieces);
  return JoinedPieces(pieces);
}

CompoundDocument DocumentOfStreams(std::vector<CompoundStream> streams) {
  CompoundDocument document;
  for (CompoundStream& stream : streams) {
    CompoundEntry entry;
    entry.name = std::move(stream.name);
    entry.data = std::move(stream.data);
    document.children.push_back(std::move(entry));
  }
  return document;
}

Bytes BuildCompoundDocument(const std::vector<CompoundStream>& streams) {
  return WriteCompoundDocument(DocumentOfStreams(streams));
}

}  // namespace arvelle::xls::cfb
