#pragma once
// The last layer of a save, and the first of adding a sheet: the existing file locked and
// read whole, a new file written, an existing file replaced without ever losing it. A file
// is complete on the disk, its folder entry included, before a save reports success, and a
// name only ever holds a whole workbook. The system calls go through file::SystemCalls;
// tests pass their own to watch or break them.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "system_calls.h"
#include "little_endian.h"

namespace arvelle::xls::file {

// The bytes of a file as pieces written one after another (see CompoundFileImage).
using FilePieces = std::span<const std::span<const std::uint8_t>>;

// How long a save waits for another save of the same workbook to finish.
inline constexpr std::chrono::milliseconds kLockWait{2000};

// True when a save to `path` adds to an existing file; false when it makes a new one (a
// folder at `path` included, which making the file reports). Throws arvelle::Exception
// - "Cannot open file "%s". %s" for a symbolic link that leads nowhere or round in a loop;
// - "Can't write to file "%s". Check it is not in use by another user" for what is no
//   regular file (a pipe, a device) and so cannot be replaced by a workbook.
bool SaveAddsToExistingFile(const std::string& path,
                            file::SystemCalls& calls = file::HostSystemCalls());

// An existing file held for one save: opened and locked against other saves from the
// constructor to the end of Replace (or the holder's end). A save that finds the file locked
// waits up to `wait`, then works on the file the other save left at the path.
class HeldFile {
 public:
  // Throws "Cannot open file "%s". %s" when the file cannot be opened or is no regular
  // file, and "Can't write to file "%s". Check it is not in use by another user" when
  // another save still holds it after `wait`. A copy left beside the file by an in-place
  // update that did not finish is put back first, when it is provably that update's: the
  // user's own regular file, readable by its owner alone, complete and undamaged, made for
  // this file, which holds what that update leaves. Anything else under a copy's name is
  // left alone and changes nothing.
  explicit HeldFile(const std::string& path, file::SystemCalls& calls = file::HostSystemCalls(),
                    std::chrono::milliseconds wait = kLockWait);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // The whole content. Throws "Cannot open file "%s". %s".
  bytes::Bytes Read();

  // Puts `bytes` in the file's place, keeping its owner and group (where the system allows),
  // permission bits, access control list and extended attributes of the user. The new
  // content goes into a temporary file beside the old one, is flushed and closed, and takes
  // the old file's place by a rename, after which the folder is flushed. A file with more
  // than one name is written over in place instead, so that every name shows the new
  // content, after a complete copy of the old content was flushed beside it (removed after
  // success). Until then the old file is exactly as it was; after any failure no temporary
  // file is left. Throws arvelle::Exception:
  // - "Can't write to file "%s". Check it is not in use by another user" when the file is
  //   read-only, its folder does not allow it to be replaced, or another program changed or
  //   replaced it since it was opened (both files are then left as they are);
  // - "Cannot write to file "%s". %s" when writing or flushing the new content fails, or
  //   the copy of an update in place cannot be removed (the old content is then put back).
  void Replace(std::span<const std::uint8_t> bytes);
  // The same with the new content given as pieces.
  void Replace(FilePieces pieces);

 private:
  void Open(std::chrono::milliseconds wait);
  void PutBackInterruptedUpdate();
  void WriteBack(std::span<const std::uint8_t> old);
  void CheckStillTheFileRead();
  int CreateTemporary(std::string& temporaryPath);
  void ReplaceByRename(FilePieces pieces);
  void UpdateInPlace(FilePieces pieces);

  file::SystemCalls& calls_;
  std::string path_, target_, folder_;
  int fd_ = -1;
  file::FileInfo info_;
};

// Creates the file at `path` holding `bytes`: written into a temporary file beside it,
// flushed, and given the name only when nothing has appeared there meanwhile. An existing
// file is left untouched. Throws arvelle::Exception:
// - "Cannot create file "%s". %s" with the full path and the system's error text when the
//   file cannot be created;
// - "Can't write to file "%s". Check it is not in use by another user" when a file exists
//   at `path` (one that another program made after the caller found none there);
// - "Cannot write to file "%s". %s" when writing or flushing fails; nothing is left.
void WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes,
                  file::SystemCalls& calls = file::HostSystemCalls());
// The same with the file's bytes given as pieces.
void WriteNewFile(const std::string& path, FilePieces pieces,
                  file::SystemCalls& calls = file::HostSystemCalls());

// The temporary files of the file layer are named ".arvelle-" and six letters or digits,
// short enough beside a name of the longest length a folder entry may have.
bool IsTemporaryName(const std::string& name);

// Removes from `folder` the temporary files of saves that ended without removing them:
// those older than `age` that no running save holds. Best effort: a file that cannot be
// removed is left for the next save.
void RemoveAbandonedTemporaryFiles(const std::string& folder,
                                   file::SystemCalls& calls = file::HostSystemCalls(),
                                   std::chrono::seconds age = std::chrono::hours(1));

}  // namespace arvelle::xls::file
