#pragma once
// Whole-buffer entry points of the compound document that only tests, benchmarks and fuzz
// targets use: "Save" reads with ReadCompoundDocumentLeavingStream and writes a
// CompoundFileImage (compound_document.h).
#include <cstdint>
#include <span>
#include <vector>

#include "compound_document.h"

namespace arvelle::xls::cfb {

// The document held in `bytes`, its children in the directory's name order. Throws
// arvelle::Exception for anything that is not a whole, consistent compound document: no
// signature, a sector size that does not fit the major version, a mini sector size or mini
// stream cutoff other than the format's, a sector chain that loops, crosses another or
// leaves the file, a directory id out of range, a sibling tree that loops or reaches an
// entry twice (a tree of any depth is walked, even one chain through every entry), a stream
// longer than its chain, storages nested more than 32 deep, two entries of one storage with
// the same name.
CompoundDocument ReadCompoundDocument(std::span<const std::uint8_t> bytes);

// The bytes of `document` as a version 3 compound document. The sectors come in this order:
// the streams of 4096 bytes and more (in directory order), the mini stream, the mini FAT,
// the directory, the FAT, the DIFAT. Throws arvelle::Exception for a name that cannot be
// stored, two children of one storage with the same name, or a stream of 2 GiB or more.
bytes::Bytes WriteCompoundDocument(const CompoundDocument& document);

// WriteCompoundDocument(DocumentOfStreams(streams)).
bytes::Bytes BuildCompoundDocument(const std::vector<CompoundStream>& streams);

}  // namespace arvelle::xls::cfb
