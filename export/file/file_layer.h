#pragma once
// The last layer of a save, and the first of adding a sheet: the existing file read whole,
// a new file written, an existing file replaced without ever losing it. A file is complete
// on the disk, its folder entry included, before a save reports success. The system calls
// go through file::SystemCalls; tests pass their own to watch or break them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "export/file/system_calls.h"
#include "export/little_endian.h"

namespace arvelle::xls {

// Reads the whole file at `path`. Throws arvelle::Exception "Cannot open file "%s". %s"
// (the full path, the system's error text) when it cannot be opened or read, or is no
// regular file.
Bytes ReadExistingFile(const std::string& path, file::SystemCalls& calls = file::HostSystemCalls());

// Creates the file at `path` and writes `bytes` into it. The file must not exist yet; an
// existing file is left untouched. Throws arvelle::Exception:
// - "Cannot create file "%s". %s" with the full path and the system's error text when the
//   file cannot be created;
// - "Can't write to file "%s". Check it is not in use by another user" when a file exists
//   at `path` (one that another program made after the caller found none there);
// - "Cannot write to file "%s". %s" when writing or flushing fails; the partly written file
//   is deleted.
void WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes,
                  file::SystemCalls& calls = file::HostSystemCalls());

// Replaces the file at `path` by `bytes`, keeping its permission bits (and its owner where
// the system allows). The new content goes into a temporary file beside the old one, is
// flushed and closed, and only then takes the old file's place by a rename, after which the
// folder is flushed. Until the rename the old file is exactly as it was; after any failure
// the temporary file is gone. Throws arvelle::Exception:
// - "Can't write to file "%s". Check it is not in use by another user" when the file is
//   read-only or its folder does not allow it to be replaced;
// - "Cannot write to file "%s". %s" when writing or flushing the new content fails.
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 file::SystemCalls& calls = file::HostSystemCalls());

// Writes up to `size` bytes of `data` to the file `fd` as ::write does: the count written,
// or -1 with errno set.
using WriteFunction = std::function<long(int fd, const std::uint8_t* data, std::size_t size)>;

// ReplaceFile with the writes going through `write` (the host's write when empty).
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 const WriteFunction& write);

}  // namespace arvelle::xls
