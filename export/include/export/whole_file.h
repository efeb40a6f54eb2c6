#pragma once
// A file written whole in one go, such as the calculation sheet's PDF, by the same file
// layer as the workbooks: the bytes go into a temporary file beside the target, readable
// by its owner only until complete, flushed, and only then given the name. An existing
// file at the path is replaced, never appended to or written over in part; if anything
// fails, it stays exactly as it was.
#include <cstdint>
#include <span>
#include <string>

namespace arvelle {

// Writes `bytes` as the whole content of the file at `path`, a new file or a replacement.
// Throws arvelle::Exception with the file layer's message, among them "Cannot create file
// "%s". %s" (the full path, the system's error text) when the file cannot be created, as
// in a folder that cannot be written or at a path that is a folder.
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace arvelle
