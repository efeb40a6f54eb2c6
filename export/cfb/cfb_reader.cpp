// The reader of compound documents, for files we did not write. Each sector and each mini
// sector may belong to one chain only, and each directory entry to one sibling tree only:
// marking them as they are reached finds loops and crossed chains and keeps the whole read
// linear in the file's size. Nothing is allocated before the bytes to fill it are known to
// be there.
#include <algorithm>
#include <cstring>
#include <optional>

#include "cfb_format.h"
#include "compound_document.h"
#include "compound_document_for_tests.h"
#include "entry_name.h"
#include "core/errors.h"
#include "core/utf.h"
#include "messages.h"

namespace arvelle::xls::cfb {

using bytes::Bytes;
using bytes::ReadU16;
using bytes::ReadU32;
using messages::ChainDamage;
using messages::CompoundDamage;
using messages::SectorChain;

namespace {

// Storages nest this deep at most; real documents use two or three levels. Each level is
// one call of ReadStorage, so the bound is also what keeps a crafted nest off the stack.
constexpr int kMaxStorageDepth = 32;

[[noreturn]] void Damaged(CompoundDamage why) { messages::ThrowDamagedCompoundDocument(why); }

struct DirectoryEntry {
  std::u16string name;
  EntryType type = EntryType::kUnused;
  std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
  ClassId classId{};
  std::uint32_t start = kEndOfChain;
  std::uint64_t size = 0;
};

class DocumentReader {
 public:
  // `streamLeftInFile`: the name of a stream below the root whose data is not copied when it
  // lies in one piece of the file (see StreamLeftInFile); empty: every stream is copied.
  explicit DocumentReader(std::span<const std::uint8_t> file, std::string streamLeftInFile = {})
      : file_(file), streamLeftInFile_(std::move(streamLeftInFile)) {
    ReadHeader();
    ReadFat();
    ReadDirectory();
  }

  // The data of the stream named to the constructor when it was left in the file.
  std::span<const std::uint8_t> StreamLeftInFile() const { return leftInFile_; }

  CompoundDocument Read() {
    const DirectoryEntry& root = entries_[0];
    if (root.type != EntryType::kRoot) Damaged(CompoundDamage::kFirstEntryNotRoot);
    reached_[0] = true;
    ReadMiniStream(root);
    CompoundDocument document;
    document.rootClassId = root.classId;
    ReadStorage(root, document.children, 0);
    return document;
  }

 private:
  std::uint16_t HeaderU16(std::size_t at) const { return ReadU16(file_, at); }
  std::uint32_t HeaderU32(std::size_t at) const { return ReadU32(file_, at); }

  // Only the fields that decide how the rest of the file is read are checked. The byte-order
  // mark, the minor version, the header's class id and reserved bytes, the directory-sector
  // count and the transaction signature change nothing in how a reader finds the sectors;
  // the independent readers ignore them, writers in the wild leave them wrong (FF FE
  // stored as FE FF, old minor versions), and the writer puts them right when the document
  // is written again.
  void ReadHeader() {
    if (file_.size() < kHeaderSize || !HasCompoundSignature(file_))
      Damaged(CompoundDamage::kNoHeader);
    const std::uint16_t version = HeaderU16(kMajorVersion);
    const unsigned shift = HeaderU16(kSectorShift);
    if (!(version == kVersion3 && shift == kVersion3SectorShift) &&
        !(version == kVersion4 && shift == kVersion4SectorShift))
      Damaged(CompoundDamage::kUnknownVersion);
    if (HeaderU16(kMiniSectorShift) != kMiniSectorShiftValue ||
        HeaderU32(kMiniStreamCutoff) != kMiniStreamCutoffValue)
      Damaged(CompoundDamage::kBadHeaderFields);
    version3_ = version == kVersion3;
    sectorSize_ = std::size_t{1} << shift;
    if (file_.size() < sectorSize_) Damaged(CompoundDamage::kShorterThanHeader);
    // The header fills sector -1; a last sector cut short reads as if padded with zeros.
    sectorCount_ =
        std::min<std::size_t>((file_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_,
                              kMaxRegularSector + std::size_t{1});
    claimed_.assign(sectorCount_, false);
  }

  // Reads 4-byte id `index` of sector `sector`.
  std::uint32_t SectorU32(std::uint32_t sector, std::size_t index) const {
    std::uint8_t bytes[4] = {};
    Copy(sector, 4 * index, 4, bytes);
    return ReadU32(bytes, 0);
  }

  // Copies `count` bytes from `offset` within `sector` of a table (FAT, DIFAT, mini FAT,
  // directory); bytes past the file's end read as 0, as if the last sector were padded.
  void Copy(std::uint32_t sector, std::size_t offset, std::size_t count, std::uint8_t* out) const {
    const std::size_t at = sectorSize_ * (std::size_t{sector} + 1) + offset;
    const std::size_t present = at < file_.size() ? std::min(count, file_.size() - at) : 0;
    if (present > 0) std::memcpy(out, file_.data() + at, present);
    std::memset(out + present, 0, count - present);
  }

  // `count` bytes from the start of `sector` on, which hold a stream's data and so unlike a
  // sector's padding must all be in the file.
  std::span<const std::uint8_t> SectorData(std::uint32_t sector, std::size_t count) const {
    const std::size_t at = sectorSize_ * (std::size_t{sector} + 1);
    if (at > file_.size() || file_.size() - at < count) Damaged(CompoundDamage::kStreamCutShort);
    return file_.subspan(at, count);
  }

  // Copies bytes of a stream, which unlike a sector's padding must all be in the file.
  void CopyData(std::uint32_t sector, std::size_t offset, std::size_t count,
                std::uint8_t* out) const {
    const std::size_t at = sectorSize_ * (std::size_t{sector} + 1) + offset;
    if (at > file_.size() || file_.size() - at < count) Damaged(CompoundDamage::kStreamCutShort);
    std::memcpy(out, file_.data() + at, count);
  }

  // Marks a sector as used by one chain or table; a second use is a loop or crossed chains.
  void Claim(std::uint32_t sector, SectorChain what) {
    if (sector >= sectorCount_) messages::ThrowDamagedChain(what, ChainDamage::kLeavesFile);
    if (claimed_[sector]) messages::ThrowDamagedChain(what, ChainDamage::kLoops);
    claimed_[sector] = true;
  }

  void ReadFat() {
    const std::uint32_t fatCount = HeaderU32(kFatSectorCount);
    if (fatCount > sectorCount_) Damaged(CompoundDamage::kTooManyFatSectors);
    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (std::size_t i = 0; i < kHeaderDifatSlots && fatSectors.size() < fatCount; ++i)
      fatSectors.push_back(HeaderU32(kHeaderDifat + 4 * i));
    const std::size_t idsPerSector = sectorSize_ / 4;
    for (std::uint32_t d = HeaderU32(kFirstDifatSector); fatSectors.size() < fatCount;) {
      Claim(d, SectorChain::kDifat);
      for (std::size_t i = 0; i + 1 < idsPerSector && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(SectorU32(d, i));
      d = SectorU32(d, idsPerSector - 1);
    }
    fat_.reserve(std::min(fatSectors.size() * idsPerSector, sectorCount_));
    for (std::uint32_t sector : fatSectors) {
      Claim(sector, SectorChain::kFat);
      for (std::size_t i = 0; i < idsPerSector && fat_.size() < sectorCount_; ++i)
        fat_.push_back(SectorU32(sector, i));
    }
  }

  // The sectors of the chain from `start`: `needed` of them, or up to its end when `needed`
  // is not given. A chain that ends early, loops or leaves the file is damage.
  std::vector<std::uint32_t> Chain(std::uint32_t start, SectorChain what,
                                   std::optional<std::size_t> needed = std::nullopt) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t s = start; needed ? chain.size() < *needed : s != kEndOfChain;) {
      if (s == kEndOfChain) messages::ThrowDamagedChain(what, ChainDamage::kEndsEarly);
      Claim(s, what);
      if (s >= fat_.size()) messages::ThrowDamagedChain(what, ChainDamage::kNoFatEntry);
      chain.push_back(s);
      s = fat_[s];
    }
    return chain;
  }

  void ReadDirectory() {
    const std::vector<std::uint32_t> sectors =
        Chain(HeaderU32(kFirstDirectorySector), SectorChain::kDirectory);
    if (sectors.empty()) Damaged(CompoundDamage::kNoDirectory);
    const std::size_t perSector = sectorSize_ / kEntryBytes;
    entries_.reserve(sectors.size() * perSector);
    std::uint8_t raw[kEntryBytes];
    for (std::uint32_t sector : sectors) {
      for (std::size_t i = 0; i < perSector; ++i) {
        Copy(sector, i * kEntryBytes, kEntryBytes, raw);
        entries_.push_back(ParseEntry(raw));
      }
    }
    reached_.assign(entries_.size(), false);
  }

  DirectoryEntry ParseEntry(const std::uint8_t* raw) const {
    const std::span<const std::uint8_t> bytes(raw, kEntryBytes);
    DirectoryEntry entry;
    entry.type = static_cast<EntryType>(raw[kEntryType]);
    if (entry.type == EntryType::kUnused) return entry;
    // A name of bad length stays empty, which is damage once a tree reaches the entry.
    const std::size_t nameBytes = ReadU16(bytes, kEntryNameLength);
    if (nameBytes <= 2 * (kMaxNameUnits + 1) && nameBytes % 2 == 0)
      for (std::size_t i = 0; i + 2 < nameBytes; i += 2)
        entry.name.push_back(ReadU16(bytes, kEntryName + i));
    entry.left = ReadU32(bytes, kEntryLeft);
    entry.right = ReadU32(bytes, kEntryRight);
    entry.child = ReadU32(bytes, kEntryChild);
    std::copy(raw + kEntryClassId, raw + kEntryClassId + entry.classId.size(),
              entry.classId.begin());
    entry.start = ReadU32(bytes, kEntryStart);
    entry.size = ReadU32(bytes, kEntrySize);
    // Version 3 readers ignore the high half, which old writers left uninitialised.
    if (!version3_) entry.size |= std::uint64_t{ReadU32(bytes, kEntrySize + 4)} << 32;
    return entry;
  }

  void ReadMiniStream(const DirectoryEntry& root) {
    if (root.size > std::uint64_t{sectorCount_} * sectorSize_)
      Damaged(CompoundDamage::kMiniStreamTooLong);
    miniStream_ =
        Chain(root.start, SectorChain::kMiniStream, (root.size + sectorSize_ - 1) / sectorSize_);
    miniSectorCount_ =
        static_cast<std::size_t>((root.size + kMiniSectorSize - 1) / kMiniSectorSize);
    miniClaimed_.assign(miniSectorCount_, false);
    if (miniSectorCount_ == 0) return;
    const std::uint32_t first = HeaderU32(kFirstMiniFatSector);
    for (std::uint32_t sector : Chain(first, SectorChain::kMiniFat)) {
      for (std::size_t i = 0; i < sectorSize_ / 4 && miniFat_.size() < miniSectorCount_; ++i)
        miniFat_.push_back(SectorU32(sector, i));
    }
  }

  // The children of a storage, in the order of its sibling tree, walked without recursion.
  // The tree need not be balanced: writers that link every entry to the right of the one
  // before leave a chain as long as the storage has children. Marking each entry as it is
  // reached refuses loops and entries shared by two trees, and keeps the walk, and the
  // stack of entries waiting for their right subtree, within the directory's size.
  std::vector<std::uint32_t> Siblings(std::uint32_t top) {
    std::vector<std::uint32_t> ordered;
    std::vector<std::uint32_t> pending;  // entries whose right subtree comes next
    std::uint32_t node = top;
    while (node != kNoEntry || !pending.empty()) {
      while (node != kNoEntry) {
        if (node >= entries_.size()) Damaged(CompoundDamage::kEntryIdOutOfRange);
        if (reached_[node]) Damaged(CompoundDamage::kEntryReachedTwice);
        reached_[node] = true;
        const EntryType type = entries_[node].type;
        if (type != EntryType::kStorage && type != EntryType::kStream)
          Damaged(CompoundDamage::kUnusedEntryInTree);
        pending.push_back(node);
        node = entries_[node].left;
      }
      const std::uint32_t id = pending.back();
      pending.pop_back();
      ordered.push_back(id);
      node = entries_[id].right;
    }
    return ordered;
  }

  void ReadStorage(const DirectoryEntry& storage, std::vector<CompoundEntry>& out, int depth) {
    if (depth > kMaxStorageDepth) Damaged(CompoundDamage::kStoragesNestTooDeep);
    const std::vector<std::uint32_t> ids = Siblings(storage.child);
    std::vector<const std::u16string*> names;
    for (std::uint32_t id : ids) names.push_back(&entries_[id].name);
    std::sort(names.begin(), names.end(),
              [](const auto* a, const auto* b) { return EntryNameLess(*a, *b); });
    for (std::size_t i = 1; i < names.size(); ++i)
      if (!EntryNameLess(*names[i - 1], *names[i])) Damaged(CompoundDamage::kNameHeldTwice);
    out.reserve(ids.size());
    for (std::uint32_t id : ids) {
      const DirectoryEntry& entry = entries_[id];
      CompoundEntry child;
      child.name = Utf8FromEntryName(entry.name);
      // Only names that the writer can store again: the document is written back whole.
      (void)EntryNameFromUtf8(child.name);
      if (entry.type == EntryType::kStorage) {
        child.isStorage = true;
        child.classId = entry.classId;
        ReadStorage(entry, child.children, depth + 1);
      } else if (depth == 0 && !streamLeftInFile_.empty() &&
                 text::EqualIgnoringAsciiCase(child.name, streamLeftInFile_)) {
        child.data = StreamData(entry, &leftInFile_);
      } else {
        child.data = StreamData(entry);
      }
      out.push_back(std::move(child));
    }
  }

  // A stream's data. With `inFile`, a stream of 4096 bytes and more whose sectors follow one
  // another in the file is not copied: `inFile` views it there, and the result is empty.
  Bytes StreamData(const DirectoryEntry& entry, std::span<const std::uint8_t>* inFile = nullptr) {
    if (entry.size == 0) return {};
    if (entry.size < kMiniStreamCutoffValue) return MiniStreamData(entry);
    if (entry.size > std::uint64_t{sectorCount_} * sectorSize_)
      Damaged(CompoundDamage::kStreamTooLong);
    const std::vector<std::uint32_t> sectors =
        Chain(entry.start, SectorChain::kStream, (entry.size + sectorSize_ - 1) / sectorSize_);
    const std::size_t size = static_cast<std::size_t>(entry.size);
    const bool inOnePiece =
        std::adjacent_find(sectors.begin(), sectors.end(), [](std::uint32_t a, std::uint32_t b) {
          return b != a + 1;
        }) == sectors.end();
    if (inFile != nullptr && inOnePiece) {
      *inFile = SectorData(sectors.front(), size);
      return {};
    }
    // Appended sector by sector into reserved room: a stream of megabytes is not first
    // filled with zeros only to be overwritten.
    Bytes data;
    data.reserve(size);
    // Sectors that follow one another in the file, as most writers lay a stream out, go
    // over in one copy.
    for (std::size_t i = 0; i < sectors.size();) {
      std::size_t run = 1;
      while (i + run < sectors.size() && sectors[i + run] == sectors[i] + run) ++run;
      const std::span<const std::uint8_t> part =
          SectorData(sectors[i], std::min(run * sectorSize_, size - data.size()));
      data.insert(data.end(), part.begin(), part.end());
      i += run;
    }
    return data;
  }

  Bytes MiniStreamData(const DirectoryEntry& entry) {
    const std::size_t needed = (entry.size + kMiniSectorSize - 1) / kMiniSectorSize;
    if (needed > miniSectorCount_) Damaged(CompoundDamage::kSmallStreamTooLong);
    Bytes data(static_cast<std::size_t>(entry.size));
    std::uint32_t m = entry.start;
    for (std::size_t i = 0; i < needed; ++i) {
      if (m >= miniSectorCount_ || m >= miniFat_.size())
        Damaged(CompoundDamage::kMiniChainLeavesMiniStream);
      if (miniClaimed_[m]) Damaged(CompoundDamage::kMiniChainLoops);
      miniClaimed_[m] = true;
      const std::size_t offset = std::size_t{m} * kMiniSectorSize;
      const std::size_t at = i * kMiniSectorSize;
      CopyData(miniStream_[offset / sectorSize_], offset % sectorSize_,
               std::min(kMiniSectorSize, data.size() - at), data.data() + at);
      m = miniFat_[m];
    }
    return data;
  }

  std::span<const std::uint8_t> file_;
  std::string streamLeftInFile_;
  std::span<const std::uint8_t> leftInFile_;
  bool version3_ = true;
  std::size_t sectorSize_ = 0;
  std::size_t sectorCount_ = 0;
  std::vector<bool> claimed_;
  std::vector<std::uint32_t> fat_;
  std::vector<DirectoryEntry> entries_;
  std::vector<bool> reached_;
  std::vector<std::uint32_t> miniStream_;  // the sectors of the mini stream, in order
  std::size_t miniSectorCount_ = 0;
  std::vector<std::uint32_t> miniFat_;
  std::vector<bool> miniClaimed_;
};

}  // namespace

CompoundEntry* CompoundDocument::FindRootStream(const std::string& name) {
  for (CompoundEntry& entry : children)
    if (!entry.isStorage && text::EqualIgnoringAsciiCase(entry.name, name)) return &entry;
  return nullptr;
}

bool HasCompoundSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sizeof kSignatureBytes &&
         std::memcmp(bytes.data(), kSignatureBytes, sizeof kSignatureBytes) == 0;
}

CompoundDocument ReadCompoundDocument(std::span<const std::uint8_t> bytes) {
  return DocumentReader(bytes).Read();
}

DocumentWithStreamInFile ReadCompoundDocumentLeavingStream(std::span<const std::uint8_t> bytes,
                                                           const std::string& name) {
  DocumentReader reader(bytes, name);
  DocumentWithStreamInFile read{reader.Read(), reader.StreamLeftInFile()};
  if (read.stream.data() == nullptr)
    if (const CompoundEntry* entry = read.document.FindRootStream(name)) read.stream = entry->data;
  return read;
}

}  // namespace arvelle::xls::cfb
