// The reasons for refusing a workbook or a compound document, each with the exact text the
// user reads (every reason has its own row, and the rows' texts differ): a reason reworded,
// or given the words of another, fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure_message.h"
#include "messages.h"

namespace arvelle::test {
namespace {

using xls::messages::ChainDamage;
using xls::messages::CompoundDamage;
using xls::messages::SectorChain;
using xls::messages::WorkbookRefusal;

template <typename Reason>
struct ReasonCase {
  Reason reason;
  const char* text;
};

TEST(RefusalReasons, WorkbookRefusalsReadWordForWord) {
  using enum WorkbookRefusal;
  const std::vector<ReasonCase<WorkbookRefusal>> cases = {
      {kNotBiff8, "is not an Excel 97-2003 (BIFF8) workbook"},
      {kEncrypted, "is encrypted or protected with a password; a sheet cannot be added to it"},
      {kStreamTooLarge, "is larger than a workbook stream can be"},
      {kNoBofFirst, "is damaged: its record stream does not start with a BOF record"},
      {kRecordCutShort, "is damaged: its record stream ends inside a record"},
      {kBofTooShort, "is damaged: a BOF record is too short"},
      {kSubstreamsNestTooDeep, "is damaged: its substreams nest too deep"},
      {kNoEof, "is damaged: a part of its record stream has no end record (EOF)"},
      {kSheetEntryTooShort, "is damaged: a sheet entry is too short"},
      {kSheetNamePastRecord, "is damaged: a sheet name runs past its record"},
      {kSheetListMismatch, "is damaged: its sheet list does not match its sheets"},
      {kWriteProtected,
       "is protected against changes with a password; a sheet cannot be added to it"},
      {kStructureProtected, "protects its structure; a sheet cannot be added to it"},
      {kTooFewCellFormats,
       "is damaged: it holds fewer than the 16 cell formats every workbook has"},
      {kNoFonts, "is damaged: it holds no fonts"},
      {kNoSheets, "is damaged: it holds no sheets"},
      {kSharedStringTableTooShort, "is damaged: its shared string table is too short"},
      {kFontsFull, "already holds the most fonts a workbook can hold (510)"},
      {kCellFormatsFull, "already holds the most cell formats a workbook can hold (4050)"},
      {kTooManySheets, "holds too many sheets"},
      {kTooManySharedStrings, "holds too many shared strings"},
      {kStreamWouldOverflow, "would grow past the largest size a workbook stream can have"},
      {kSheetBetweenSheets, "cannot take a sheet between its sheets; only after the last one"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FailureMessage([&] { xls::messages::ThrowWorkbookRefused("/b/ook.xls", c.reason); }),
              std::string("The workbook \"/b/ook.xls\" ") + c.text);
}

TEST(RefusalReasons, TakenSheetNameIsQuotedPrintably) {
  EXPECT_EQ(FailureMessage([] { xls::messages::ThrowSheetNameTaken("/book.xls", "Sheet\x1b"); }),
            "The workbook \"/book.xls\" already has a sheet named \"Sheet\\x1B\"");
}

TEST(RefusalReasons, CompoundDocumentDamageReadsWordForWord) {
  using enum CompoundDamage;
  const std::vector<ReasonCase<CompoundDamage>> cases = {
      {kNoHeader, "no header"},
      {kUnknownVersion, "unknown version or sector size"},
      {kBadHeaderFields, "bad header fields"},
      {kShorterThanHeader, "shorter than its header"},
      {kTooManyFatSectors, "more FAT sectors than the file holds"},
      {kNoDirectory, "no directory"},
      {kFirstEntryNotRoot, "the first directory entry is not the root"},
      {kEntryIdOutOfRange, "an entry id out of range"},
      {kEntryReachedTwice, "an entry reached twice"},
      {kUnusedEntryInTree, "an unused entry in a sibling tree"},
      {kStoragesNestTooDeep, "storages nest too deep"},
      {kNameHeldTwice, "a name held twice in one storage"},
      {kStreamCutShort, "a stream is cut short"},
      {kStreamTooLong, "a stream too long"},
      {kSmallStreamTooLong, "a small stream too long"},
      {kMiniStreamTooLong, "the mini stream is too long"},
      {kMiniChainLeavesMiniStream, "a mini chain leaves the mini stream"},
      {kMiniChainLoops, "a mini chain loops or crosses another"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FailureMessage([&] { xls::messages::ThrowDamagedCompoundDocument(c.reason); }),
              std::string("The compound document is damaged: ") + c.text);
}

TEST(RefusalReasons, DamagedChainNamesTheChainAndTheFault) {
  const std::vector<ReasonCase<SectorChain>> chains = {
      {SectorChain::kDifat, "the DIFAT"},
      {SectorChain::kFat, "the FAT"},
      {SectorChain::kDirectory, "the directory"},
      {SectorChain::kMiniFat, "the mini FAT"},
      {SectorChain::kMiniStream, "the mini stream"},
      {SectorChain::kStream, "a stream"},
  };
  const std::vector<ReasonCase<ChainDamage>> faults = {
      {ChainDamage::kLeavesFile, "leaves the file"},
      {ChainDamage::kLoops, "loops or crosses another chain"},
      {ChainDamage::kEndsEarly, "ends early"},
      {ChainDamage::kNoFatEntry, "has no FAT entry"},
  };
  for (const auto& chain : chains)
    for (const auto& fault : faults)
      EXPECT_EQ(
          FailureMessage([&] { xls::messages::ThrowDamagedChain(chain.reason, fault.reason); }),
          std::string("The compound document is damaged: ") + chain.text + " " + fault.text);
}

}  // namespace
}  // namespace arvelle::test
