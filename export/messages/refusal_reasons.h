#pragma once
// Why a workbook, or the compound document that holds it, is refused, each reason worded
// once. The reasons are found deep in the reader and the append step; they are named there
// by these enumerators and worded here, where the messages that carry them are put together
// (messages.h). The switches have no default, so a reason without its words does not compile
// warning-free.
#include <string_view>

namespace arvelle::xls::messages {

// Why a workbook cannot take a sheet: the end of "The workbook "%s" ...".
enum class WorkbookRefusal {
  // It cannot be read as a BIFF8 workbook.
  kNotBiff8,
  kEncrypted,
  kStreamTooLarge,
  kNoBofFirst,
  kRecordCutShort,
  kBofTooShort,
  kSubstreamsNestTooDeep,
  kNoEof,
  kSheetEntryTooShort,
  kSheetNamePastRecord,
  kSheetListMismatch,
  // It may not be changed, or lacks what every workbook has.
  kWriteProtected,
  kStructureProtected,
  kTooFewCellFormats,
  kNoFonts,
  kNoSheets,
  kSharedStringTableTooShort,
  // It is full.
  kFontsFull,
  kCellFormatsFull,
  kTooManySheets,
  kTooManySharedStrings,
  kStreamWouldOverflow,
  // The request does not fit it.
  kSheetBetweenSheets,
};

constexpr std::string_view ReasonText(WorkbookRefusal why) {
  using enum WorkbookRefusal;
  switch (why) {
    case kNotBiff8:
      return "is not an Excel 97-2003 (BIFF8) workbook";
    case kEncrypted:
      return "is encrypted or protected with a password; a sheet cannot be added to it";
    case kStreamTooLarge:
      return "is larger than a workbook stream can be";
    case kNoBofFirst:
      return "is damaged: its record stream does not start with a BOF record";
    case kRecordCutShort:
      return "is damaged: its record stream ends inside a record";
    case kBofTooShort:
      return "is damaged: a BOF record is too short";
    case kSubstreamsNestTooDeep:
      return "is damaged: its substreams nest too deep";
    case kNoEof:
      return "is damaged: a part of its record stream has no end record (EOF)";
    case kSheetEntryTooShort:
      return "is damaged: a sheet entry is too short";
    case kSheetNamePastRecord:
      return "is damaged: a sheet name runs past its record";
    case kSheetListMismatch:
      return "is damaged: its sheet list does not match its sheets";
    case kWriteProtected:
      return "is protected against changes with a password; a sheet cannot be added to it";
    case kStructureProtected:
      return "protects its structure; a sheet cannot be added to it";
    case kTooFewCellFormats:
      return "is damaged: it holds fewer than the 16 cell formats every workbook has";
    case kNoFonts:
      return "is damaged: it holds no fonts";
    case kNoSheets:
      return "is damaged: it holds no sheets";
    case kSharedStringTableTooShort:
      return "is damaged: its shared string table is too short";
    case kFontsFull:
      return "already holds the most fonts a workbook can hold (510)";
    case kCellFormatsFull:
      return "already holds the most cell formats a workbook can hold (4050)";
    case kTooManySheets:
      return "holds too many sheets";
    case kTooManySharedStrings:
      return "holds too many shared strings";
    case kStreamWouldOverflow:
      return "would grow past the largest size a workbook stream can have";
    case kSheetBetweenSheets:
      return "cannot take a sheet between its sheets; only after the last one";
  }
  return {};
}

// What is wrong with a compound document: the end of "The compound document is damaged: ".
// What is wrong with one of its chains of sectors is said by SectorChain and ChainDamage.
enum class CompoundDamage {
  // The header and the tables it points at.
  kNoHeader,
  kUnknownVersion,
  kBadHeaderFields,
  kShorterThanHeader,
  kTooManyFatSectors,
  kNoDirectory,
  // The directory's tree of entries.
  kFirstEntryNotRoot,
  kEntryIdOutOfRange,
  kEntryReachedTwice,
  kUnusedEntryInTree,
  kStoragesNestTooDeep,
  kNameHeldTwice,
  // The streams' data.
  kStreamCutShort,
  kStreamTooLong,
  kSmallStreamTooLong,
  kMiniStreamTooLong,
  kMiniChainLeavesMiniStream,
  kMiniChainLoops,
};

constexpr std::string_view ReasonText(CompoundDamage why) {
  using enum CompoundDamage;
  switch (why) {
    case kNoHeader:
      return "no header";
    case kUnknownVersion:
      return "unknown version or sector size";
    case kBadHeaderFields:
      return "bad header fields";
    case kShorterThanHeader:
      return "shorter than its header";
    case kTooManyFatSectors:
      return "more FAT sectors than the file holds";
    case kNoDirectory:
      return "no directory";
    case kFirstEntryNotRoot:
      return "the first directory entry is not the root";
    case kEntryIdOutOfRange:
      return "an entry id out of range";
    case kEntryReachedTwice:
      return "an entry reached twice";
    case kUnusedEntryInTree:
      return "an unused entry in a sibling tree";
    case kStoragesNestTooDeep:
      return "storages nest too deep";
    case kNameHeldTwice:
      return "a name held twice in one storage";
    case kStreamCutShort:
      return "a stream is cut short";
    case kStreamTooLong:
      return "a stream too long";
    case kSmallStreamTooLong:
      return "a small stream too long";
    case kMiniStreamTooLong:
      return "the mini stream is too long";
    case kMiniChainLeavesMiniStream:
      return "a mini chain leaves the mini stream";
    case kMiniChainLoops:
      return "a mini chain loops or crosses another";
  }
  return {};
}

// The chains and tables of sectors a compound document is read through, and what can be
// wrong with one; together they say "the FAT loops or crosses another chain".
enum class SectorChain { kDifat, kFat, kDirectory, kMiniFat, kMiniStream, kStream };
enum class ChainDamage { kLeavesFile, kLoops, kEndsEarly, kNoFatEntry };

constexpr std::string_view ChainName(SectorChain chain) {
  using enum SectorChain;
  switch (chain) {
    case kDifat:
      return "the DIFAT";
    case kFat:
      return "the FAT";
    case kDirectory:
      return "the directory";
    case kMiniFat:
      return "the mini FAT";
    case kMiniStream:
      return "the mini stream";
    case kStream:
      return "a stream";
  }
  return {};
}

constexpr std::string_view ReasonText(ChainDamage why) {
  using enum ChainDamage;
  switch (why) {
    case kLeavesFile:
      return "leaves the file";
    case kLoops:
      return "loops or crosses another chain";
    case kEndsEarly:
      return "ends early";
    case kNoFatEntry:
      return "has no FAT entry";
  }
  return {};
}

}  // namespace arvelle::xls::messages
