#pragma once
// Entry points of the file layer that only its tests use: "Save" goes through HeldFile and
// WriteNewFile (file_layer.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "file_layer.h"

namespace arvelle::xls::file {

// Reads the whole file at `path`. Throws arvelle::Exception "Cannot open file "%s". %s"
// (the full path, the system's error text) when it cannot be opened or read, or is no
// regular file.
bytes::Bytes ReadExistingFile(const std::string& path,
                              file::SystemCalls& calls = file::HostSystemCalls());

// HeldFile(path).Replace(bytes).
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 file::SystemCalls& calls = file::HostSystemCalls());

// Writes up to `size` bytes of `data` to the file `fd` as ::write does: the count written,
// or -1 with errno set.
using WriteFunction = std::function<long(int fd, const std::uint8_t* data, std::size_t size)>;

// ReplaceFile with the writes going through `write` (the host's write when empty).
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 const WriteFunction& write);

}  // namespace arvelle::xls::file
