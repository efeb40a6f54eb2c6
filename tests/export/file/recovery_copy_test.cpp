// The recovery copy of an in-place update: read back only when whole, undamaged and made for
// the file at hand, and taken for the file's own only when the file holds what writing the
// new content over the old one leaves at some moment.
#include <gtest/gtest.h>

#include <functional>

#include "file/recovery_copy.h"

namespace arvelle::test {
namespace {

using xls::bytes::Bytes;
using xls::file::kRecoveryBlockSize;

// Content that differs in every block from any other made with another seed.
Bytes Content(std::size_t size, std::uint8_t seed) {
  // Byte i is seed + 7i + i/251 taken mod 256, so two contents made with different seeds differ by
  // the seed difference at every offset, and no block of one equals the block at the same place in
  // the other.
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

// The identity the copies below are made for. Refused cases change only device or fileNumber.
// modifiedNs is fixed so the value read back can be compared with it.
xls::file::FileInfo Workbook(std::uint64_t device = 0x803, std::uint64_t number = 0x1234567) {
  xls::file::FileInfo info;
  info.device = device;
  info.fileNumber = number;
  info.modifiedNs = 1'700'000'000'123'456'789;
  return info;
}

Bytes CopyOf(const Bytes& old, const Bytes& replacement) {
  // The new content in two pieces whose seam is not at a block's edge.
  const std::span<const std::uint8_t> pieces[] = {std::span(replacement).first(1000),
                                                  std::span(replacement).subspan(1000)};
  Bytes copy = xls::file::RecoveryCopyHeader(Workbook(), old, pieces);
  copy.insert(copy.end(), old.begin(), old.end());
  return copy;
}

TEST(RecoveryCopy, IsReadBackOnlyWholeUndamagedAndForItsFile) {
  const Bytes old = Content(3 * kRecoveryBlockSize + 100, 1);
  // The old content spans three whole blocks and 100 bytes. The new one is 5 * B + 7 bytes: five
  // whole blocks and 7 bytes of a sixth, which gives six block entries.
  const Bytes copy = CopyOf(old, Content(5 * kRecoveryBlockSize + 7, 2));
  const auto read = xls::file::ReadRecoveryCopy(copy, Workbook());
  ASSERT_TRUE(read);
  EXPECT_TRUE(std::ranges::equal(read->old, old));
  EXPECT_EQ(read->newSize, 5 * kRecoveryBlockSize + 7);
  EXPECT_EQ(read->newBlocks.size(), 6u);
  EXPECT_EQ(read->modifiedNs, Workbook().modifiedNs);

  // Each case is either a damaged copy or a sound copy read for a different file; every one must
  // give no result.
  const struct {
    const char* name;
    std::function<void(Bytes&)> change;
    xls::file::FileInfo workbook;
  } refused[] = {
      {"cut short by a byte", [](Bytes& b) { b.pop_back(); }, Workbook()},
      {"one byte longer", [](Bytes& b) { b.push_back(0); }, Workbook()},
      {"only its header", [](Bytes& b) { b.resize(xls::file::kRecoveryHeaderSize); }, Workbook()},
      {"a byte of the old content changed", [](Bytes& b) { b[b.size() - 5] ^= 1; }, Workbook()},
      {"a block checksum changed", [](Bytes& b) { b[xls::file::kRecoveryHeaderSize] ^= 1; },
       Workbook()},
      {"another magic", [](Bytes& b) { b[0] = 'a'; }, Workbook()},
      {"for another file number", [](Bytes&) {}, Workbook(0x803, 0x1234568)},
      {"for another device", [](Bytes&) {}, Workbook(0x804, 0x1234567)},
      {"an old size past the end", [](Bytes& b) { b[39] = 0x40; }, Workbook()},
  };
  // Each change is applied to a fresh copy of the sound one, so the cases never add up.
  for (const auto& c : refused) {
    Bytes changed = copy;
    c.change(changed);
    EXPECT_FALSE(xls::file::ReadRecoveryCopy(changed, c.workbook)) << c.name;
  }
}

// Each state of the file is built from the old content O and the new content N.
TEST(RecoveryCopy, KnowsTheStatesAnInterruptedUpdateLeaves) {
  constexpr std::size_t B = kRecoveryBlockSize;
  // "longer" runs past the old end and "shorter" ends inside the old content. "unrelated" has the
  // old size but another seed, so every block of it differs from the old and the new content.
  const Bytes old = Content(4 * B + 300, 1), longer = Content(6 * B + 10, 2),
              shorter = Content(2 * B + 50, 3), unrelated = Content(4 * B + 300, 4);
  // Concatenates half-open ranges [first, second) of the given contents. For example, {{L, {0,
  // 2B}}, {O, {2B, O size}}} is two new blocks followed by the rest of the old content, 4B + 300
  // bytes in all.
  const auto join =
      [](std::initializer_list<std::pair<const Bytes*, std::pair<std::size_t, std::size_t>>>
             parts) {
        Bytes bytes;
        for (const auto& [from, range] : parts)
          bytes.insert(bytes.end(), from->begin() + static_cast<std::ptrdiff_t>(range.first),
                       from->begin() + static_cast<std::ptrdiff_t>(range.second));
        return bytes;
      };
  const Bytes* O = &old;
  const Bytes* L = &longer;
  const Bytes* S = &shorter;
  const Bytes* U = &unrelated;
  const struct {
    const char* name;
    const Bytes* replacement;
    Bytes current;
    // Whether `current` must be accepted as what writing `replacement` over `old` leaves at some
    // moment.
    bool left;
  } cases[] = {
      {"nothing written yet", L, old, true},
      {"all written", L, longer, true},
      {"all written, not yet cut", S, join({{S, {0, S->size()}}, {O, {S->size(), O->size()}}}),
       true},
      {"all written and cut", S, shorter, true},
      {"all written, not yet cut, the first block still old on the disk", S,
       join({{O, {0, B}}, {S, {B, S->size()}}, {O, {S->size(), O->size()}}}), true},
      {"two whole blocks written", L, join({{L, {0, 2 * B}}, {O, {2 * B, O->size()}}}), true},
      {"stopped within a block", L, join({{L, {0, B + 700}}, {O, {B + 700, O->size()}}}), true},
      {"stopped past the old end", L, join({{L, {0, 5 * B + 3}}}), true},
      {"blocks old and new in any order", L,
       join({{O, {0, B}},
             {L, {B, 2 * B}},
             {O, {2 * B, 3 * B}},
             {L, {3 * B, 4 * B}},
             {O, {4 * B, O->size()}}}),
       true},
      {"another file", L, unrelated, false},
      {"one block of another file among old ones", L,
       join({{O, {0, B}}, {U, {B, 2 * B}}, {O, {2 * B, O->size()}}}), false},
      {"a block of another file after the one the writing stopped in", L,
       join({{L, {0, B + 700}}, {O, {B + 700, 3 * B}}, {U, {3 * B, O->size()}}}), false},
      {"an old block before the one the writing stopped in", L,
       join({{O, {0, B}}, {L, {B, B + 700}}, {O, {B + 700, O->size()}}}), false},
      {"longer than both", S, join({{O, {0, O->size()}}, {O, {0, 10}}}), false},
      {"shorter than both", L, join({{O, {0, 3 * B}}}), false},
  };
  // Each case builds its own copy because the header records the case's new content. The old
  // content is the same in every case.
  for (const auto& c : cases) {
    const Bytes copy = CopyOf(old, *c.replacement);
    const auto read = xls::file::ReadRecoveryCopy(copy, Workbook());
    // A copy that cannot be read back stops the test here, since the state check below needs what
    // was read.
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(xls::file::LeftByInterruptedUpdate(*read, c.current), c.left) << c.name;
  }
}

}  // namespace
}  // namespace arvelle::test
