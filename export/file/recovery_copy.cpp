#include "recovery_copy.h"

#include <algorithm>
#include <cstring>

namespace arvelle::xls::file {

using bytes::Bytes;
using bytes::ReadLittleEndian;

namespace {

constexpr std::size_t kChecksumAt = 56;
constexpr std::size_t kChecksumSize = 8;

// FNV-1a over 64 bits: cheap, and any byte changed or missing changes it.
class Checksum {
 public:
  void Add(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) value_ = (value_ ^ b) * 0x100000001B3u;
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325u;
};

std::uint64_t ChecksumOf(std::span<const std::uint8_t> bytes) {
  Checksum sum;
  sum.Add(bytes);
  return sum.Value();
}

void PutU64(Bytes& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t ReadU64(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadLittleEndian<std::uint64_t>(bytes, at);
}

std::uint64_t BlocksOf(std::uint64_t size) {
  return (size + kRecoveryBlockSize - 1) / kRecoveryBlockSize;
}

// The checksum of each block of `content`, the pieces taken as one run of bytes.
std::vector<std::uint64_t> BlockChecksums(FilePieces content) {
  std::vector<std::uint64_t> sums;
  Checksum block;
  std::size_t inBlock = 0;
  for (std::span<const std::uint8_t> piece : content) {
    while (!piece.empty()) {
      const std::size_t take = std::min(piece.size(), kRecoveryBlockSize - inBlock);
      block.Add(piece.first(take));
      piece = piece.subspan(take);
      inBlock += take;
      if (inBlock == kRecoveryBlockSize) {
        sums.push_back(block.Value());
        block = Checksum();
        inBlock = 0;
      }
    }
  }
  if (inBlock > 0) sums.push_back(block.Value());
  return sums;
}

}  // namespace

Bytes RecoveryCopyHeader(const FileInfo& before, std::span<const std::uint8_t> old,
                         FilePieces replacement) {
  Bytes header(kRecoveryCopyMagic.begin(), kRecoveryCopyMagic.end());
  PutU64(header, before.device);
  PutU64(header, before.fileNumber);
  PutU64(header, old.size());
  PutU64(header, static_cast<std::uint64_t>(before.modifiedNs));
  std::uint64_t newSize = 0;
  for (std::span<const std::uint8_t> piece : replacement) newSize += piece.size();
  PutU64(header, newSize);
  PutU64(header, 0);  // the checksum, once the rest is known
  for (const std::uint64_t sum : BlockChecksums(replacement)) PutU64(header, sum);
  Checksum sum;
  sum.Add(std::span(header).first(kChecksumAt));
  sum.Add(std::span(header).subspan(kChecksumAt + kChecksumSize));
  sum.Add(old);
  for (std::size_t i = 0; i < kChecksumSize; ++i)
    header[kChecksumAt + i] = static_cast<std::uint8_t>(sum.Value() >> (8 * i));
  return header;
}

std::optional<RecoveryCopy> ReadRecoveryCopy(std::span<const std::uint8_t> bytes,
                                             const FileInfo& workbook) {
  if (bytes.size() < kRecoveryHeaderSize ||
      !std::equal(kRecoveryCopyMagic.begin(), kRecoveryCopyMagic.end(), bytes.begin()))
    return std::nullopt;
  RecoveryCopy copy;
  copy.device = ReadU64(bytes, 16);
  copy.fileNumber = ReadU64(bytes, 24);
  const std::uint64_t oldSize = ReadU64(bytes, 32);
  copy.modifiedNs = static_cast<std::int64_t>(ReadU64(bytes, 40));
  copy.newSize = ReadU64(bytes, 48);
  // The sizes are bounded by the bytes present before anything is added up.
  const std::uint64_t blocks = BlocksOf(copy.newSize);
  const std::uint64_t room = bytes.size() - kRecoveryHeaderSize;
  if (copy.device != workbook.device || copy.fileNumber != workbook.fileNumber || oldSize > room ||
      blocks > room / 8 || blocks * 8 + oldSize != room)
    return std::nullopt;
  Checksum sum;
  sum.Add(bytes.first(kChecksumAt));
  sum.Add(bytes.subspan(kChecksumAt + kChecksumSize));
  if (sum.Value() != ReadU64(bytes, kChecksumAt)) return std::nullopt;
  for (std::uint64_t i = 0; i < blocks; ++i)
    copy.newBlocks.push_back(ReadU64(bytes, kRecoveryHeaderSize + 8 * i));
  copy.old = bytes.subspan(kRecoveryHeaderSize + static_cast<std::size_t>(blocks * 8));
  return copy;
}

bool LeftByInterruptedUpdate(const RecoveryCopy& copy, std::span<const std::uint8_t> current) {
  // The new content is written from the start and the file cut to its size last: until
  // then the file is at least as long as the old content.
  const std::uint64_t oldSize = copy.old.size(), newSize = copy.newSize;
  if (current.size() < std::min(oldSize, newSize) || current.size() > std::max(oldSize, newSize))
    return false;
  const auto sameAsOld = [&](std::size_t from, std::span<const std::uint8_t> bytes) {
    return from + bytes.size() <= oldSize &&
           std::equal(bytes.begin(), bytes.end(),
                      copy.old.begin() + static_cast<std::ptrdiff_t>(from));
  };
  const auto sameAsNew = [&](std::size_t index, std::span<const std::uint8_t> bytes) {
    return index < copy.newBlocks.size() && ChecksumOf(bytes) == copy.newBlocks[index];
  };
  enum class Block { Old, New, Neither };
  std::vector<Block> blocks;
  for (std::size_t at = 0; at < current.size(); at += kRecoveryBlockSize) {
    const std::size_t index = at / kRecoveryBlockSize;
    const std::span<const std::uint8_t> block =
        current.subspan(at, std::min(kRecoveryBlockSize, current.size() - at));
    const std::size_t end = at + block.size();
    // A block of the new content ends where the new content does or a block later.
    const std::size_t newEnd = static_cast<std::size_t>(
        std::min<std::uint64_t>(at + kRecoveryBlockSize, std::max<std::uint64_t>(newSize, at)));
    if (sameAsOld(at, block)) {
      blocks.push_back(Block::Old);
    } else if (end == newEnd && sameAsNew(index, block)) {
      blocks.push_back(Block::New);
    } else if (at < newEnd && newEnd < end && sameAsNew(index, block.first(newEnd - at)) &&
               sameAsOld(newEnd, block.subspan(newEnd - at))) {
      // The last block of a shorter new content, before the file was cut to its size.
      blocks.push_back(Block::New);
    } else {
      blocks.push_back(Block::Neither);
    }
  }
  // Written block by block, every block is old or new whatever reached the disk. The one
  // exception is the block a write that was cut short (a full disk) stopped in, and then
  // the writing went in order: new blocks before it, old ones after it.
  const auto neither = std::ranges::find(blocks, Block::Neither);
  if (neither == blocks.end()) return true;
  return std::all_of(blocks.begin(), neither, [](Block b) { return b == Block::New; }) &&
         std::all_of(neither + 1, blocks.end(), [](Block b) { return b == Block::Old; });
}

}  // namespace arvelle::xls::file
