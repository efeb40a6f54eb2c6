#pragma once
// Damaged compound documents, made by small generators instead of kept as files: the
// reader's tests refuse each of them, and the fuzz corpus holds them as seeds.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "little_endian.h"

namespace arvelle::test {

struct CraftedDocument {
  std::string name;     // what is wrong with it, also a file name
  std::string refusal;  // words of the reader's reason for refusing it
  xls::bytes::Bytes bytes;
};

// A document whose directory holds the root and `streams` empty streams, each the right
// sibling of the one before: one chain as deep as the directory is long.
xls::bytes::Bytes ChainedSiblingDirectory(std::size_t streams);

// A document whose directory holds the root and `storages` storages, each the only child of
// the one before: one chain of storages nested `storages` deep.
xls::bytes::Bytes NestedStorageDirectory(std::size_t storages);

// A sound version 4 document (4096-byte sectors) whose one stream, "Workbook", holds
// `workbookSize` bytes (4096 or more) of the pattern byte i = i * 7 + 3.
xls::bytes::Bytes Version4Document(std::size_t workbookSize);

// `doc`, a document of our writer whose only stream of 4096 bytes and more is "Workbook"
// (sectors 0 to n-1, n at most 128), with that stream's sectors stored back to front: its
// chain runs from the last sector to the first. Sound, but not in one piece.
xls::bytes::Bytes WithWorkbookBackToFront(xls::bytes::Bytes doc);

// Every kind of damage the reader must refuse, each in a small document: loops in the FAT,
// the DIFAT, the mini FAT and the sibling trees (a long chain of siblings among them), ids and
// chains out of range, sizes that the
// chains cannot hold, a damaged header, and a 6,144-byte document whose directory sector is
// garbage.
std::vector<CraftedDocument> DamagedDocuments();

// `doc`, a version 3 document of our writer whose root holds streams only (named in ASCII),
// with the root's children linked as one chain, each the right sibling of the one before in
// name order, as a writer that never balances its tree leaves them; with `loopTo`, the last
// one links back to the `loopTo`-th instead of ending the chain.
xls::bytes::Bytes WithRootChildrenRightLinked(xls::bytes::Bytes doc,
                                              std::optional<std::size_t> loopTo = std::nullopt);

}  // namespace arvelle::test
