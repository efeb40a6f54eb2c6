#pragma once
// The layout of a compound document ([MS-CFB]): the header, the directory entry, the special
// sector ids and the sizes that the reader checks and the writer produces. Every offset and
// magic number of the container is named here and nowhere else.
#include <cstddef>
#include <cstdint>

namespace arvelle::xls::cfb {

// Header, at the start of the file and padded to one sector (2.2).
// | field                        | offset | size      |
constexpr std::size_t kSignature = 0x00;             // 8
constexpr std::size_t kHeaderClassId = 0x08;         // 16, zero
constexpr std::size_t kMinorVersion = 0x18;          // 2
constexpr std::size_t kMajorVersion = 0x1A;          // 2, 3 or 4
constexpr std::size_t kByteOrder = 0x1C;             // 2, 0xFFFE
constexpr std::size_t kSectorShift = 0x1E;           // 2, 9 (version 3) or 12 (version 4)
constexpr std::size_t kMiniSectorShift = 0x20;       // 2, 6
constexpr std::size_t kDirectorySectorCount = 0x28;  // 4, zero in version 3
constexpr std::size_t kFatSectorCount = 0x2C;        // 4
constexpr std::size_t kFirstDirectorySector = 0x30;  // 4
constexpr std::size_t kTransactionSignature = 0x34;  // 4, zero
constexpr std::size_t kMiniStreamCutoff = 0x38;      // 4, 4096
constexpr std::size_t kFirstMiniFatSector = 0x3C;    // 4
constexpr std::size_t kMiniFatSectorCount = 0x40;    // 4
constexpr std::size_t kFirstDifatSector = 0x44;      // 4
constexpr std::size_t kDifatSectorCount = 0x48;      // 4
constexpr std::size_t kHeaderDifat = 0x4C;           // 109 × 4: the first FAT sectors
constexpr std::size_t kHeaderDifatSlots = 109;
constexpr std::size_t kHeaderSize = 512;

constexpr std::uint8_t kSignatureBytes[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint16_t kMinorVersionValue = 0x003E;
constexpr std::uint16_t kVersion3 = 3, kVersion4 = 4;
constexpr std::uint16_t kLittleEndianMark = 0xFFFE;
constexpr unsigned kVersion3SectorShift = 9, kVersion4SectorShift = 12;
constexpr unsigned kMiniSectorShiftValue = 6;
constexpr std::size_t kMiniSectorSize = std::size_t{1} << kMiniSectorShiftValue;
// Streams shorter than this live in the mini stream, in 64-byte mini sectors.
constexpr std::uint32_t kMiniStreamCutoffValue = 4096;

// Sector ids with a meaning of their own (2.1). Anything above kMaxRegularSector is one of
// these, never a sector.
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kDifatSectorMark = 0xFFFFFFFC;  // in the FAT: a DIFAT sector
constexpr std::uint32_t kFatSectorMark = 0xFFFFFFFD;    // in the FAT: a FAT sector
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;

// Directory entry, 128 bytes (2.6).
// | field              | offset | size |
constexpr std::size_t kEntryName = 0x00;        // 64, UTF-16 with its terminating zero
constexpr std::size_t kEntryNameLength = 0x40;  // 2, bytes including the terminator
constexpr std::size_t kEntryType = 0x42;        // 1
constexpr std::size_t kEntryColour = 0x43;      // 1
constexpr std::size_t kEntryLeft = 0x44;        // 4, left sibling id
constexpr std::size_t kEntryRight = 0x48;       // 4, right sibling id
constexpr std::size_t kEntryChild = 0x4C;       // 4, root of a storage's sibling tree
constexpr std::size_t kEntryClassId = 0x50;     // 16
constexpr std::size_t kEntryStateBits = 0x60;   // 4
constexpr std::size_t kEntryCreated = 0x64;     // 8
constexpr std::size_t kEntryModified = 0x6C;    // 8
constexpr std::size_t kEntryStart = 0x74;       // 4, first sector (mini sector for small streams)
constexpr std::size_t kEntrySize = 0x78;        // 8; version 3 uses the low 4 bytes only
constexpr std::size_t kEntryBytes = 128;

constexpr std::size_t kMaxNameUnits = 31;  // UTF-16 code units without the terminator

enum class EntryType : std::uint8_t { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };
enum class Colour : std::uint8_t { kRed = 0, kBlack = 1 };

// Entry ids: the directory as a flat array, "no entry" marked by kNoEntry.
constexpr std::uint32_t kMaxEntryId = 0xFFFFFFFA;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

}  // namespace arvelle::xls::cfb
