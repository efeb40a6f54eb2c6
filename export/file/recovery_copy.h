#pragma once
// The complete copy of a workbook's old content that an in-place update flushes beside it
// before writing the workbook over, and the rules by which a later save knows such a copy
// for the one that belongs to the workbook's present state.
//
// A copy is written as:
//
// | offset | size | field                                                              |
// |--------|------|--------------------------------------------------------------------|
// | 0      | 16   | kRecoveryCopyMagic                                                 |
// | 16     | 8    | device of the workbook                                             |
// | 24     | 8    | file number of the workbook                                        |
// | 32     | 8    | size of the old content                                            |
// | 40     | 8    | modification time of the workbook before the update, ns since 1970 |
// | 48     | 8    | size of the new content                                            |
// | 56     | 8    | checksum of every byte of the copy but these eight                 |
// | 64     | 8·k  | checksum of each kRecoveryBlockSize block of the new content       |
// | 64+8·k | old  | the old content                                                    |
//
// All fields little-endian. The checksums find a copy cut short or damaged and a workbook
// that is not in a state the update left; they are no defence against a forger, which is
// what the checks of ownership and permissions beside the file are for.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "file_layer.h"
#include "system_calls.h"
#include "little_endian.h"

namespace arvelle::xls::file {

inline constexpr std::string_view kRecoveryCopyMagic{"Arvelle copy 1\n\0", 16};
inline constexpr std::size_t kRecoveryHeaderSize = 64;
// The new content is checked in blocks of the size in which the system writes a file
// back to the disk, so that a workbook cut off by a crash matches block by block.
inline constexpr std::size_t kRecoveryBlockSize = 4096;

// What the copy says of the update that made it.
struct RecoveryCopy {
  std::uint64_t device = 0, fileNumber = 0;
  std::int64_t modifiedNs = 0;
  std::uint64_t newSize = 0;
  std::vector<std::uint64_t> newBlocks;  // the checksum of each block of the new content
  std::span<const std::uint8_t> old;     // within the bytes the copy was read from
};

// The copy's bytes that come before the old content, for the update of the workbook
// `before` (as it was when read) from `old` to `replacement`.
bytes::Bytes RecoveryCopyHeader(const FileInfo& before, std::span<const std::uint8_t> old,
                                FilePieces replacement);

// The copy in `bytes`, when they are one complete and undamaged copy made for the workbook
// `workbook` (its device and file number); nothing otherwise.
std::optional<RecoveryCopy> ReadRecoveryCopy(std::span<const std::uint8_t> bytes,
                                             const FileInfo& workbook);

// True when `current` is what writing the copy's new content over its old content from the
// start may leave when the writer is killed or the machine stops: the whole old content,
// the whole new content, or every block one of the two but for the block the writing
// stopped in. A file that merely got the copy's file number after the copy's workbook was
// deleted holds other content and is not taken for it.
bool LeftByInterruptedUpdate(const RecoveryCopy& copy, std::span<const std::uint8_t> current);

}  // namespace arvelle::xls::file
