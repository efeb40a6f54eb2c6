/*
 * Builds compound documents for the reader's tests, either by damaging one field of a document
 * from xls::cfb::BuildCompoundDocument or by writing the header, FAT and directory byte by byte.
 * The small helpers read the header's first FAT, directory and mini FAT sectors and patch FAT
 * slots and directory entries in place; they treat the FAT as one contiguous array and the
 * directory as consecutive sectors. SoundDocument is the base that Damaged copies for each entry
 * of DamagedDocuments. HeaderedFile gives DifatLoop, Version4Document and ChainedSiblingDirectory
 * a bare header to fill in. WithWorkbookBackToFront and WithRootChildrenRightLinked rewrite a
 * writer's document after the fact.
 */
#include "compound_document_for_tests.h"
#include "crafted_documents.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

#include "cfb/compound_document.h"

namespace arvelle::test {
namespace {

using xls::bytes::Bytes;

// The fields these generators touch, written out here rather than taken from the code
// under test.
constexpr std::size_t kSector = 512;
// kEnd ends a sector chain, kFree marks an unused sector and also an absent sibling or child id,
// and kFatMark marks a sector that holds the FAT itself.
constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatMark = 0xFFFFFFFD;

// The 512-byte header fills the place of one sector, so sector 0 starts at 512 and sector 3 at
// 2048.
std::size_t SectorAt(std::uint32_t sector) { return kSector * (std::size_t{sector} + 1); }
std::uint32_t U32At(const Bytes& doc, std::size_t at) { return xls::bytes::ReadU32(doc, at); }
// Only the first of the header's DIFAT slots is read, which is enough because SetFat treats the
// FAT as contiguous from this sector.
std::uint32_t FirstFatSector(const Bytes& doc) { return U32At(doc, 0x4C); }
std::uint32_t FirstDirectorySector(const Bytes& doc) { return U32At(doc, 0x30); }
std::uint32_t FirstMiniFatSector(const Bytes& doc) { return U32At(doc, 0x3C); }

// Our writer lays the directory out in consecutive sectors.
std::size_t EntryAt(const Bytes& doc, std::uint32_t id) {
  // Entries are 128 bytes, four to a sector, so id 3 sits 384 bytes into the first directory
  // sector and id 5 is in the sector after it.
  return SectorAt(FirstDirectorySector(doc)) + 128 * std::size_t{id};
}
void SetFat(Bytes& doc, std::uint32_t sector, std::uint32_t next) {
  // Sector 6's slot is 24 bytes into the first FAT sector; sectors past 127 land in the following
  // file sector, which is right only while the FAT sectors are consecutive.
  xls::bytes::PatchU32(doc, SectorAt(FirstFatSector(doc)) + 4 * std::size_t{sector}, next);
}

Bytes Pattern(std::size_t size) {
  Bytes data(size);
  // Byte i holds (i * 7 + 3) mod 256, so 3, 10, 17 and so on.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return data;
}

// A sound document to damage. In name order: entry 1 "Small" (mini sectors 0 and 1), entry
// 2 "Workbook" (sectors 0 to 9), entry 3 "\x05SummaryInformation" (mini sectors 2 to 5); the
// root's tree is 2 over 1 and 3. The FAT is contiguous from its first sector.
Bytes SoundDocument() {
  return xls::cfb::BuildCompoundDocument({{"Workbook", Pattern(5000)},
                                     {"\x05SummaryInformation", Pattern(200)},
                                     {"Small", Pattern(100)}});
}

// Each call starts from a fresh document, so the damage of one entry never carries into another.
Bytes Damaged(const std::function<void(Bytes&)>& damage) {
  Bytes doc = SoundDocument();
  damage(doc);
  return doc;
}

// Writes the name as UTF-16 without its terminator, which comes from the zero-filled bytes. The
// length at 0x40 counts bytes with the terminator, so "Workbook" gives 18. The start sector at
// 0x74 is set to kEnd, and the size at 0x78 is left as it was.
void WriteEntry(Bytes& doc, std::size_t at, const std::u16string& name, std::uint8_t type,
                std::uint32_t left, std::uint32_t right, std::uint32_t child) {
  for (std::size_t i = 0; i < name.size(); ++i) xls::bytes::PatchU16(doc, at + 2 * i, name[i]);
  xls::bytes::PatchU16(doc, at + 0x40, static_cast<std::uint16_t>(2 * (name.size() + 1)));
  doc[at + 0x42] = type;
  doc[at + 0x43] = 1;  // black
  xls::bytes::PatchU32(doc, at + 0x44, left);
  xls::bytes::PatchU32(doc, at + 0x48, right);
  xls::bytes::PatchU32(doc, at + 0x4C, child);
  xls::bytes::PatchU32(doc, at + 0x74, kEnd);
}

// A header of `version` (3: 512-byte sectors, 4: 4096) over `sectors` sectors whose first
// FAT sectors are `fat`, without a directory, mini FAT or DIFAT yet.
Bytes HeaderedFile(std::size_t sectors, const std::vector<std::uint32_t>& fat,
                   std::uint16_t version = 3) {
  const std::uint16_t shift = version == 3 ? 9 : 12;
  // One sector's room for the header plus `sectors` sectors: version 3 with 3 sectors gives 2048
  // bytes. The directory start at 0x30 stays zero, so the directory begins at sector 0.
  Bytes doc((std::size_t{1} << shift) * (sectors + 1), 0);
  const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(signature), std::end(signature), doc.begin());
  // Minor version, major version, byte order mark, sector shift, and mini sector shift 6 (64-byte
  // mini sectors) follow. At 0x38 is the mini stream cutoff of 4096.
  xls::bytes::PatchU16(doc, 0x18, 0x3E);
  xls::bytes::PatchU16(doc, 0x1A, version);
  xls::bytes::PatchU16(doc, 0x1C, 0xFFFE);
  xls::bytes::PatchU16(doc, 0x1E, shift);
  xls::bytes::PatchU16(doc, 0x20, 6);
  xls::bytes::PatchU32(doc, 0x2C, static_cast<std::uint32_t>(fat.size()));
  xls::bytes::PatchU32(doc, 0x38, 4096);
  xls::bytes::PatchU32(doc, 0x3C, kEnd);
  xls::bytes::PatchU32(doc, 0x44, kEnd);
  // The header holds 109 DIFAT slots; those past `fat` are written kFree.
  for (std::size_t i = 0; i < 109; ++i)
    xls::bytes::PatchU32(doc, 0x4C + 4 * i, i < fat.size() ? fat[i] : kFree);
  return doc;
}

// A FAT that needs more sectors than the 109 the header lists, whose one DIFAT sector names
// itself as the next.
Bytes DifatLoop() {
  // The header lists 109 FAT sectors and one 512-byte DIFAT sector lists 127 more, 236 in all. A
  // count of 237 therefore forces the reader to follow the DIFAT sector's next link.
  constexpr std::uint32_t kFatSectors = 237, kDifat = 109;
  std::vector<std::uint32_t> fat;
  for (std::uint32_t s = 0; s < 109; ++s) fat.push_back(s);
  // Sectors 0 to 108 are FAT sectors listed in the header, 109 is the DIFAT sector, and 110 to 236
  // are the FAT sectors it lists.
  Bytes doc = HeaderedFile(kFatSectors + 3, fat);
  xls::bytes::PatchU32(doc, 0x2C, kFatSectors);
  xls::bytes::PatchU32(doc, 0x44, kDifat);
  // The DIFAT sector count.
  xls::bytes::PatchU32(doc, 0x48, 1);
  for (std::uint32_t i = 0; i < 127; ++i)
    xls::bytes::PatchU32(doc, SectorAt(kDifat) + 4 * i, kDifat + 1 + i);
  // The last slot of a DIFAT sector names the next DIFAT sector; here it names sector 109 again.
  xls::bytes::PatchU32(doc, SectorAt(kDifat) + 4 * 127, kDifat);
  return doc;
}

// 6,144 bytes: a Workbook of 9 sectors, the directory and the FAT; then the directory
// sector overwritten with bytes that look like entries but hold nothing sound.
Bytes DamagedDirectorySector() {
  // 4600 bytes need 9 sectors, because 8 sectors hold only 4096.
  Bytes doc = xls::cfb::BuildCompoundDocument({{"Workbook", Pattern(4600)}});
  const std::size_t at = SectorAt(FirstDirectorySector(doc));
  // Every byte of the sector is overwritten, including the root entry in slot 0.
  for (std::size_t i = 0; i < kSector; ++i) doc[at + i] = static_cast<std::uint8_t>(i * 37 + 11);
  return doc;
}

}  // namespace

Bytes Version4Document(std::size_t workbookSize) {
  // Sectors of 4096 bytes, the header filling the first: sector 0 the directory, 1 the FAT,
  // the Workbook from sector 2.
  constexpr std::size_t kBig = 4096;
  // Rounds up, so 5000 bytes take 2 sectors and 4096 take 1.
  const std::size_t workbookSectors = (workbookSize + kBig - 1) / kBig;
  Bytes doc = HeaderedFile(2 + workbookSectors, {1}, 4);
  xls::bytes::PatchU32(doc, 0x28, 1);  // directory sectors, counted in version 4
  const auto sectorAt = [](std::size_t sector) { return kBig * (sector + 1); };
  // The one FAT sector holds 1024 slots, so it covers sectors 0 to 1023 only. With 5000 bytes the
  // chain runs 2 to 3 to kEnd.
  for (std::size_t i = 0; i < kBig / 4; ++i) {
    std::uint32_t next = kFree;
    if (i == 0) next = kEnd;
    if (i == 1) next = kFatMark;
    if (i >= 2 && i < 2 + workbookSectors)
      next = i + 1 < 2 + workbookSectors ? static_cast<std::uint32_t>(i + 1) : kEnd;
    xls::bytes::PatchU32(doc, sectorAt(1) + 4 * i, next);
  }
  const std::size_t directory = sectorAt(0);
  WriteEntry(doc, directory, u"Root Entry", 5, kFree, kFree, 1);
  WriteEntry(doc, directory + 128, u"Workbook", 2, kFree, kFree, kFree);
  // The start sector and the size. Sizes under the 4096 cutoff at 0x38 would send a reader to a
  // mini stream that this document lacks.
  xls::bytes::PatchU32(doc, directory + 128 + 0x74, 2);
  xls::bytes::PatchU32(doc, directory + 128 + 0x78, static_cast<std::uint32_t>(workbookSize));
  // The remaining 30 of the 32 entries in the 4096-byte sector get kFree links, so no link points
  // to entry 0.
  for (std::size_t id = 2; id < kBig / 128; ++id)
    for (std::size_t field : {0x44, 0x48, 0x4C})
      xls::bytes::PatchU32(doc, directory + 128 * id + field, kFree);
  const Bytes workbook = Pattern(workbookSize);
  std::copy(workbook.begin(), workbook.end(),
            doc.begin() + static_cast<std::ptrdiff_t>(sectorAt(2)));
  return doc;
}

Bytes WithWorkbookBackToFront(Bytes doc) {
  const std::u16string name = u"Workbook";
  std::size_t entry = 0;
  // A match is accepted only when the length at 0x40 is 18 and all 8 characters match. An entry of
  // 0 means no match, since no directory entry lies at offset 0.
  for (std::uint32_t id = 1; id < 4 && entry == 0; ++id) {
    const std::size_t at = EntryAt(doc, id);
    bool same = xls::bytes::ReadU16(doc, at + 0x40) == 2 * (name.size() + 1);
    for (std::size_t i = 0; same && i < name.size(); ++i)
      same = xls::bytes::ReadU16(doc, at + 2 * i) == name[i];
    if (same) entry = at;
  }
  const std::uint32_t size = U32At(doc, entry + 0x78);
  // Rounds up, so 5000 bytes take 10 sectors.
  const auto sectors = static_cast<std::uint32_t>((size + kSector - 1) / kSector);
  // At most 128 sectors keeps every FAT slot rewritten below within the first FAT sector.
  if (entry == 0 || size < 4096 || U32At(doc, entry + 0x74) != 0 || sectors > 128)
    throw std::logic_error("no Workbook stream laid out from sector 0 in the first FAT sector");
  // Taken out first because the sectors are moved within the same range they are read from.
  const Bytes inOrder(doc.begin() + static_cast<std::ptrdiff_t>(SectorAt(0)),
                      doc.begin() + static_cast<std::ptrdiff_t>(SectorAt(sectors)));
  // With 10 sectors, logical sector 0 goes to stored sector 9 and 1 goes to 8. The FAT runs 9 to 8
  // and on to 0, which gets kEnd.
  for (std::uint32_t k = 0; k < sectors; ++k) {
    const std::uint32_t stored = sectors - 1 - k;
    std::copy_n(inOrder.begin() + static_cast<std::ptrdiff_t>(kSector * k), kSector,
                doc.begin() + static_cast<std::ptrdiff_t>(SectorAt(stored)));
    // Sector k is followed by sector k + 1, stored just before it.
    SetFat(doc, stored, k + 1 < sectors ? stored - 1 : kEnd);
  }
  // The chain now starts at the last stored sector, 9 in that example.
  xls::bytes::PatchU32(doc, entry + 0x74, sectors - 1);
  return doc;
}

Bytes ChainedSiblingDirectory(std::size_t streams) {
  const std::size_t entries = streams + 1;
  // Four entries per sector, rounded up, so 100 streams (101 entries) take 26 sectors.
  const std::size_t directorySectors = (entries + 3) / 4;
  // The smallest count whose 128 slots per sector cover every directory and FAT sector. With 1000
  // streams there are 251 directory sectors, and 2 FAT sectors are needed because 128 < 252 but
  // 256 ≥ 253.
  std::size_t fatSectors = 1;
  while (fatSectors * 128 < directorySectors + fatSectors) ++fatSectors;
  std::vector<std::uint32_t> fat;
  for (std::size_t i = 0; i < fatSectors; ++i)
    fat.push_back(static_cast<std::uint32_t>(directorySectors + i));
  // The directory from sector 0, then the FAT, whose sectors follow each other.
  Bytes doc = HeaderedFile(directorySectors + fatSectors, fat);
  // Slots are written from fat[0] onward as one array, which holds because the FAT sectors
  // directly follow one another.
  for (std::size_t s = 0; s < directorySectors; ++s)
    xls::bytes::PatchU32(doc, SectorAt(fat[0]) + 4 * s,
                         s + 1 < directorySectors ? static_cast<std::uint32_t>(s + 1) : kEnd);
  for (std::size_t i = 0; i < fatSectors; ++i)
    xls::bytes::PatchU32(doc, SectorAt(fat[0]) + 4 * fat[i], kFatMark);
  for (std::size_t i = directorySectors + fatSectors; i < fatSectors * 128; ++i)
    xls::bytes::PatchU32(doc, SectorAt(fat[0]) + 4 * i, kFree);
  // With no streams the root has no child.
  WriteEntry(doc, SectorAt(0), u"Root Entry", 5, kFree, kFree, streams > 0 ? 1 : kFree);
  for (std::size_t id = 1; id < entries; ++id) {
    std::u16string name = u"s";
    for (char c : std::to_string(id)) name.push_back(static_cast<char16_t>(c));
    // Names are "s1", "s2" and so on. Each stream's only link is its right sibling, the next id,
    // which gives a chain as long as the directory.
    WriteEntry(doc, SectorAt(0) + 128 * id, name, 2, kFree,
               id + 1 < entries ? static_cast<std::uint32_t>(id + 1) : kFree, kFree);
  }
  // The unused slots of the last directory sector.
  for (std::size_t id = entries; id < 4 * directorySectors; ++id)
    for (std::size_t field : {0x44, 0x48, 0x4C})
      xls::bytes::PatchU32(doc, SectorAt(0) + 128 * id + field, kFree);
  return doc;
}

// Reuses the sibling chain, then turns each entry into a storage whose child is the next id, so
// ids 1 to `storages` nest one inside the other.
Bytes NestedStorageDirectory(std::size_t storages) {
  Bytes doc = ChainedSiblingDirectory(storages);
  for (std::size_t id = 1; id <= storages; ++id) {
    const std::size_t at = SectorAt(0) + 128 * id;
    doc[at + 0x42] = 1;                // a storage
    xls::bytes::PatchU32(doc, at + 0x74, 0);  // which has no start sector
    xls::bytes::PatchU32(doc, at + 0x48, kFree);
    xls::bytes::PatchU32(doc, at + 0x4C,
                         id < storages ? static_cast<std::uint32_t>(id + 1) : kFree);
  }
  return doc;
}

std::vector<CraftedDocument> DamagedDocuments() {
  // In the sound document ids 1 to 3 are Small, Workbook and SummaryInformation, and the Workbook
  // chain is sectors 0 to 9. For instance fat_loop sends sector 6 back to 2, and chain_ends_early
  // ends the chain after 5 of its 10 sectors.
  return {
      {"fat_loop", "loops", Damaged([](Bytes& d) { SetFat(d, 6, 2); })},
      {"fat_loop_to_itself", "loops", Damaged([](Bytes& d) { SetFat(d, 0, 0); })},
      {"chain_out_of_range", "leaves the file", Damaged([](Bytes& d) { SetFat(d, 3, 100000); })},
      {"chain_ends_early", "ends early", Damaged([](Bytes& d) { SetFat(d, 4, kEnd); })},
      {"chain_into_the_fat", "crosses", Damaged([](Bytes& d) { SetFat(d, 4, FirstFatSector(d)); })},
      {"difat_loop", "DIFAT loops", DifatLoop()},
      {"fat_count_beyond_file", "more FAT sectors",
       Damaged([](Bytes& d) { xls::bytes::PatchU32(d, 0x2C, 1000); })},
      {"mini_fat_loop", "mini chain loops", Damaged([](Bytes& d) {
         // Mini sector 3 belongs to SummaryInformation's mini chain 2 to 5; pointing it at 2
         // closes a loop.
         xls::bytes::PatchU32(d, SectorAt(FirstMiniFatSector(d)) + 4 * 3, 2);
       })},
      {"sibling_loop", "reached twice",
       Damaged([](Bytes& d) { xls::bytes::PatchU32(d, EntryAt(d, 1) + 0x48, 2); })},
      {"sibling_is_root", "reached twice",
       Damaged([](Bytes& d) { xls::bytes::PatchU32(d, EntryAt(d, 3) + 0x44, 0); })},
      {"child_out_of_range", "out of range",
       Damaged([](Bytes& d) { xls::bytes::PatchU32(d, EntryAt(d, 0) + 0x4C, 4000); })},
      {"sibling_out_of_range", "out of range",
       Damaged([](Bytes& d) { xls::bytes::PatchU32(d, EntryAt(d, 2) + 0x48, 5); })},
      {"stream_longer_than_file", "too long",
       Damaged([](Bytes& d) { xls::bytes::PatchU32(d, EntryAt(d, 1) + 0x78, 0x7FFFFF00); })},
      {"small_stream_beyond_mini_stream", "leaves the mini stream",
       Damaged([](Bytes& d) { xls::bytes::PatchU32(d, EntryAt(d, 3) + 0x74, 60); })},
      {"root_not_first", "not the root", Damaged([](Bytes& d) { d[EntryAt(d, 0) + 0x42] = 1; })},
      {"name_too_long", "cannot name",
       Damaged([](Bytes& d) { xls::bytes::PatchU16(d, EntryAt(d, 1) + 0x40, 66); })},
      {"sector_size_4096_in_version_3", "sector size",
       Damaged([](Bytes& d) { xls::bytes::PatchU16(d, 0x1E, 12); })},
      {"cut_after_header", "more FAT sectors", Damaged([](Bytes& d) { d.resize(kSector); })},
      {"sibling_chain_of_100_back_to_its_middle", "reached twice",
       [] {
         Bytes d = ChainedSiblingDirectory(100);
         // Entry 100, the last of the chain, now has entry 50 as its right sibling, so entries 50
         // to 100 are walked again.
         xls::bytes::PatchU32(d, SectorAt(0) + 128 * 100 + 0x48, 50);
         return d;
       }()},
      {"storages_nested_100_deep", "nest", NestedStorageDirectory(100)},
      {"damaged_directory_sector_6144", "not the root", DamagedDirectorySector()},
  };
}

namespace {

// The offsets of the directory entries of a version 3 document, in id order, found through
// its FAT (whose sectors the header lists: the documents here are small).
std::vector<std::size_t> DirectoryEntries(const Bytes& doc) {
  std::vector<std::uint32_t> fat;
  // Reads every slot of every FAT sector listed in the header's DIFAT slots.
  for (std::uint32_t i = 0; i < U32At(doc, 0x2C); ++i)
    for (std::size_t k = 0; k < kSector / 4; ++k)
      fat.push_back(U32At(doc, SectorAt(U32At(doc, 0x4C + 4 * i)) + 4 * k));
  std::vector<std::size_t> entries;
  // Follows the directory chain through the FAT. fat.at throws on an id past the FAT, and each
  // sector yields four entries.
  for (std::uint32_t s = FirstDirectorySector(doc); s != kEnd; s = fat.at(s))
    for (std::size_t k = 0; k < kSector / 128; ++k) entries.push_back(SectorAt(s) + 128 * k);
  return entries;
}

}  // namespace

Bytes WithRootChildrenRightLinked(Bytes doc, std::optional<std::size_t> loopTo) {
  const std::vector<std::size_t> entries = DirectoryEntries(doc);
  std::map<std::u16string, std::uint32_t> idOfName;
  for (std::uint32_t id = 1; id < entries.size(); ++id) {
    const std::size_t at = entries[id];
    if (doc[at + 0x42] != 2) continue;  // streams only: the root holds no storage here
    std::u16string name;
    // The length counts bytes with the terminator, so 18 yields the 8 characters of "Workbook".
    for (std::size_t i = 0; i + 2 < xls::bytes::ReadU16(doc, at + 0x40); i += 2)
      name.push_back(static_cast<char16_t>(xls::bytes::ReadU16(doc, at + i)));
    idOfName[name] = id;
  }
  // The reader gives the children in the tree's order, which for a tree of our writer is
  // the name order.
  std::vector<std::uint32_t> chain;
  for (const xls::cfb::CompoundEntry& child : xls::cfb::ReadCompoundDocument(doc).children) {
    std::u16string name;
    // Widens each byte on its own, which matches the stored UTF-16 only for ASCII names.
    // idOfName.at throws for a name with no stream entry.
    for (char c : child.name) name.push_back(static_cast<unsigned char>(c));
    chain.push_back(idOfName.at(name));
  }
  // The root's child becomes the first name in the reader's order.
  xls::bytes::PatchU32(doc, entries[0] + 0x4C, chain.front());
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::size_t at = entries[chain[i]];
    std::uint32_t right = i + 1 < chain.size() ? chain[i + 1] : kFree;
    // loopTo indexes the chain, so 0 links back to the first child; chain.at throws when it is
    // past the end.
    if (i + 1 == chain.size() && loopTo) right = chain.at(*loopTo);
    xls::bytes::PatchU32(doc, at + 0x44, kFree);
    xls::bytes::PatchU32(doc, at + 0x48, right);
    // Entries that were red in the balanced tree become black too.
    doc[at + 0x43] = 1;  // black
  }
  return doc;
}

}  // namespace arvelle::test
