#include "file_layer.h"
#include "file_layer_for_tests.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/errors.h"
#include "descriptor.h"
#include "recovery_copy.h"
#include "messages.h"

namespace arvelle::xls::file {

using bytes::Bytes;

namespace {

using file::Descriptor;
using file::FileInfo;
using file::SystemCalls;

// Far past the size of any real workbook (one full worksheet is some 7 MB). Reading is
// bounded so that the reader's own tables, several times the size of the records they
// index, stay within the memory of an ordinary machine.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 30;

constexpr std::string_view kTemporaryPrefix = ".arvelle-";
constexpr std::size_t kTemporaryLetters = 6;
// The complete copy of a file being updated in place: named after the file's device and
// file number, so that the next save of the file finds it, and six letters of its own, so
// that nothing found under another name of the pattern keeps an update from making one.
constexpr std::string_view kCopyPrefix = ".arvelle-copy-";

constexpr auto kLockPoll = std::chrono::milliseconds(20);

bool SameFile(const FileInfo& a, const FileInfo& b) {
  return a.device == b.device && a.fileNumber == b.fileNumber;
}

// Writes all of `pieces`, one after another; a write that takes nothing counts as a full
// disk. Throws "Cannot write to file" for `path`.
void WriteAll(SystemCalls& calls, int fd, FilePieces pieces, const std::string& path) {
  for (std::span<const std::uint8_t> bytes : pieces) {
    while (!bytes.empty()) {
      const long written = calls.Write(fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) messages::ThrowCannotWrite(path, errno);
      if (written == 0) messages::ThrowCannotWrite(path, ENOSPC);
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
  }
}

void WriteAll(SystemCalls& calls, int fd, std::span<const std::uint8_t> bytes,
              const std::string& path) {
  WriteAll(calls, fd, FilePieces(&bytes, 1), path);
}

std::uint64_t SizeOf(FilePieces pieces) {
  std::uint64_t size = 0;
  for (std::span<const std::uint8_t> piece : pieces) size += piece.size();
  return size;
}

// Reads `fd` from where it stands to its end, `size` bytes expected. Throws "Cannot open
// file" for `path`.
Bytes ReadAll(SystemCalls& calls, int fd, std::uint64_t size, const std::string& path) {
  if (size > kMaxFileSize) messages::ThrowCannotOpen(path, EFBIG);
  Bytes bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long got = calls.Read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) messages::ThrowCannotOpen(path, errno);
    if (got == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

// Makes a rename or a new entry in `folder` durable. Some file systems cannot flush a
// folder (EINVAL); their entries are as durable as they get.
void SyncFolder(SystemCalls& calls, const std::string& folder, const std::string& path) {
  const int fd = calls.OpenFolder(folder);
  if (fd < 0) messages::ThrowCannotWrite(path, errno);
  Descriptor dir(calls, fd);
  if (calls.Sync(fd) != 0 && errno != EINVAL) messages::ThrowCannotWrite(path, errno);
}

std::string FolderOf(const std::filesystem::path& full) {
  return full.has_parent_path() ? full.parent_path().string() : ".";
}

// A file being written: removed when it is not kept.
class UnfinishedFile {
 public:
  UnfinishedFile(SystemCalls& calls, std::string path) : calls_(calls), path_(std::move(path)) {}
  UnfinishedFile(const UnfinishedFile&) = delete;
  UnfinishedFile& operator=(const UnfinishedFile&) = delete;
  ~UnfinishedFile() {
    if (!kept_) calls_.Remove(path_);
  }
  const std::string& Path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  SystemCalls& calls_;
  std::string path_;
  bool kept_ = false;
};

// Makes a temporary file in `folder`, locked so that no other save takes it for abandoned
// while it is written; the errors of making it are for the caller to word (-1, errno set).
int CreateTemporaryIn(SystemCalls& calls, const std::string& folder, std::string& path,
                      file::NewFileAccess access) {
  path = (std::filesystem::path(folder) /
          (std::string(kTemporaryPrefix) + std::string(kTemporaryLetters, 'X')))
             .string();
  const int fd = calls.CreateTemporary(path, access);
  // A file system without locks still gets its temporary file; the hour of age guards it.
  if (fd >= 0) calls.TryLock(fd);
  return fd;
}

// The mode bits are checked as well as the system's answer, because a process with
// administrator rights may write to any file, read-only or not, while the user's choice to
// make a file read-only must still hold.
void CheckReplaceable(SystemCalls& calls, const std::string& path, const std::string& target,
                      const FileInfo& file, const std::string& folder) {
  constexpr unsigned kAnyWrite = 0222;
  if ((file.permissions & kAnyWrite) == 0 || !calls.MayWrite(target)) messages::ThrowInUse(path);
  FileInfo dir;
  if (!calls.InfoOfPath(folder, dir) || (dir.permissions & kAnyWrite) == 0 ||
      !calls.MayWrite(folder))
    messages::ThrowInUse(path);
}

// Forwards every call but the writes, which go through a function.
class WritesThrough final : public file::ForwardingSystemCalls {
 public:
  explicit WritesThrough(const WriteFunction& write) : write_(write) {}
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    return write_ ? write_(fd, data, size) : ForwardingSystemCalls::Write(fd, data, size);
  }

 private:
  const WriteFunction& write_;
};

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

// The start of the names of the copies made for the file `info`; six letters follow.
std::string CopyNamesOf(const FileInfo& info) {
  return std::string(kCopyPrefix) + Hex(info.device) + "-" + Hex(info.fileNumber) + "-";
}

// Writes `pieces` from the start of `fd` in writes of whole blocks of the recovery copy's
// block size, so that each block of the file is all old or all new at any moment.
void WriteInBlocks(SystemCalls& calls, int fd, FilePieces pieces, const std::string& path) {
  Bytes block;
  block.reserve(file::kRecoveryBlockSize);
  const auto flush = [&] {
    WriteAll(calls, fd, block, path);
    block.clear();
  };
  for (std::span<const std::uint8_t> piece : pieces) {
    while (!piece.empty()) {
      const std::size_t take = std::min(piece.size(), file::kRecoveryBlockSize - block.size());
      block.insert(block.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
      piece = piece.subspan(take);
      if (block.size() == file::kRecoveryBlockSize) flush();
    }
  }
  if (!block.empty()) flush();
}

// The content of the copy at `path` when it can be one of ours, and nothing otherwise. Each
// check shuts out something that may be found under a copy's name in a folder others write:
bool MayBeOurCopy(SystemCalls& calls, const std::string& path, Bytes& content, FileInfo& info) {
  FileInfo entry;
  // a symbolic link, a folder, a pipe or a device: only a regular file is read;
  if (!calls.InfoOfEntry(path, entry) || !entry.isRegular || entry.isLink) return false;
  // a link put at the name after that look is not followed to what it names (a device);
  const int fd = calls.OpenEntryForReading(path);
  if (fd < 0) return false;
  Descriptor copy(calls, fd);
  // a link or another file put at the name between the look and the open: the file opened
  // is the entry seen;
  if (!calls.InfoOf(fd, info) || !SameFile(info, entry) || !info.isRegular) return false;
  // a file another user made, or gave the name of one of ours by a hard link: the copy
  // belongs to the user who saves and has that one name;
  if (!calls.BelongsToUser(info) || info.links != 1) return false;
  // a file of the user's made some other way: a copy is created exclusively and readable
  // by its owner alone, and stays so;
  if (!calls.HiddenFromOthers(info)) return false;
  try {
    content = ReadAll(calls, fd, info.size, path);
  } catch (const Exception&) {
    return false;  // unreadable: as good as none
  }
  return content.size() == info.size;
}

}  // namespace

bool IsTemporaryName(const std::string& name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryLetters ||
      !name.starts_with(kTemporaryPrefix))
    return false;
  for (std::size_t i = kTemporaryPrefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

void RemoveAbandonedTemporaryFiles(const std::string& folder, SystemCalls& calls,
                                   std::chrono::seconds age) {
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const auto oldest = now - std::chrono::duration_cast<std::chrono::nanoseconds>(age).count();
  // Housekeeping never stops the save it runs in: what cannot be listed or removed now is
  // left for a later save.
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryName(name)) continue;
    const std::string path = it->path().string();
    // A link planted under a temporary's name is never followed to what it names.
    const int fd = calls.OpenEntryForReading(path);
    if (fd < 0) continue;
    Descriptor held(calls, fd);
    FileInfo info, entry;
    // Locked: a running save writes it. The name is checked again after the lock, as the
    // save that held it may have renamed it into a workbook's place meanwhile. Another
    // user's file of the pattern is that user's to remove.
    if (calls.InfoOf(fd, info) && info.isRegular && calls.BelongsToUser(info) &&
        info.modifiedNs < oldest && calls.TryLock(fd) == 0 && calls.InfoOfEntry(path, entry) &&
        SameFile(info, entry))
      calls.Remove(path);
  }
}

bool SaveAddsToExistingFile(const std::string& path, SystemCalls& calls) {
  FileInfo entry, info;
  if (path.empty() || !calls.InfoOfEntry(path, entry)) return false;
  if (!calls.InfoOfPath(path, info)) {
    // A symbolic link that leads nowhere, or round in a loop: writing a new file through
    // it is refused, and it names nothing that could be read.
    if (entry.isLink) messages::ThrowCannotOpen(path, errno);
    return false;
  }
  if (info.isFolder) return false;
  if (!info.isRegular) messages::ThrowInUse(path);
  return true;
}

HeldFile::HeldFile(const std::string& path, SystemCalls& calls, std::chrono::milliseconds wait)
    : calls_(calls), path_(path) {
  // Through a symbolic link the file it names is replaced, and the link stays a link.
  std::error_code error;
  std::filesystem::path full = std::filesystem::canonical(path, error);
  if (error) full = messages::FullPath(path);
  target_ = full.string();
  folder_ = FolderOf(full);
  Open(wait);
  try {
    PutBackInterruptedUpdate();
  } catch (...) {
    calls_.Close(fd_);
    throw;
  }
}

HeldFile::~HeldFile() {
  if (fd_ >= 0) calls_.Close(fd_);
}

void HeldFile::Open(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int fd = calls_.OpenForReading(path_);
    if (fd < 0) messages::ThrowCannotOpen(path_, errno);
    Descriptor file(calls_, fd);
    if (!calls_.InfoOf(fd, info_)) messages::ThrowCannotOpen(path_, errno);
    if (info_.isFolder) messages::ThrowCannotOpen(path_, EISDIR);
    if (!info_.isRegular) messages::ThrowInUse(path_);
    int locked;
    while ((locked = calls_.TryLock(fd)) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
      if (std::chrono::steady_clock::now() >= deadline) messages::ThrowInUse(path_);
      std::this_thread::sleep_for(kLockPoll);
    }
    // Without locks on this file system (locked != 0 here) the check before the rename
    // still keeps another save's sheet from being lost.
    (void)locked;
    // The save that held the lock may have put a new file in its place: that is the one
    // to add to. The size and time are taken after the lock, as that save may have
    // written this very file.
    FileInfo atPath;
    if (!calls_.InfoOf(fd, info_)) messages::ThrowCannotOpen(path_, errno);
    if (calls_.InfoOfPath(path_, atPath) && SameFile(atPath, info_)) {
      fd_ = fd;
      file.Release();
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) messages::ThrowInUse(path_);
  }
}

Bytes HeldFile::Read() {
  // From its start, whatever was read of it before.
  const int fd = calls_.OpenForReading(path_);
  if (fd < 0) messages::ThrowCannotOpen(path_, errno);
  Descriptor file(calls_, fd);
  FileInfo info;
  if (!calls_.InfoOf(fd, info)) messages::ThrowCannotOpen(path_, errno);
  if (!SameFile(info, info_)) messages::ThrowInUse(path_);
  return ReadAll(calls_, fd, info.size, path_);
}

void HeldFile::CheckStillTheFileRead() {
  FileInfo now;
  if (!calls_.InfoOfPath(path_, now) || !SameFile(now, info_) || now.size != info_.size ||
      now.modifiedNs != info_.modifiedNs)
    messages::ThrowInUse(path_);
}

// An update in place that was cut short (the process killed, the machine off) left the
// complete copy of the old content beside the file: the save never reported success, so
// the file gets its old content back before anything else is done with it. Only a copy
// that passes every check is used; anything else under a copy's name is left as it is, and
// the save goes on as if it were not there.
void HeldFile::PutBackInterruptedUpdate() {
  const std::string names = CopyNamesOf(info_);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(names) || name.size() != names.size() + kTemporaryLetters) continue;
    const std::string copyPath = it->path().string();
    Bytes content;
    FileInfo copyInfo;
    if (!MayBeOurCopy(calls_, copyPath, content, copyInfo)) continue;
    // A copy cut short, damaged or made for another file (the name says nothing): complete,
    // undamaged and made for this device and file number by its own account;
    const std::optional<file::RecoveryCopy> copy = file::ReadRecoveryCopy(content, info_);
    if (!copy) continue;
    // a copy of a file deleted since, whose number this file got: this file holds what the
    // copy's update leaves, block for block.
    if (!file::LeftByInterruptedUpdate(*copy, Read())) continue;
    WriteBack(copy->old);
    // Removed only while the name is still the copy that was read.
    FileInfo entry;
    if (calls_.InfoOfEntry(copyPath, entry) && SameFile(entry, copyInfo)) calls_.Remove(copyPath);
    SyncFolder(calls_, folder_, path_);
    if (!calls_.InfoOf(fd_, info_)) messages::ThrowCannotOpen(path_, errno);
    return;
  }
}

// Writes `old` over the file, which must still be the one held, and cuts it to its length.
void HeldFile::WriteBack(std::span<const std::uint8_t> old) {
  const int out = calls_.OpenForUpdate(path_);
  if (out < 0) messages::ThrowCannotChange(path_, errno);
  Descriptor output(calls_, out);
  FileInfo info;
  if (!calls_.InfoOf(out, info) || !SameFile(info, info_)) messages::ThrowInUse(path_);
  WriteInBlocks(calls_, out, FilePieces(&old, 1), path_);
  if (calls_.Truncate(out, old.size()) != 0 || calls_.Sync(out) != 0 || !output.Close())
    messages::ThrowCannotWrite(path_, errno);
}

void HeldFile::Replace(std::span<const std::uint8_t> bytes) { Replace(FilePieces(&bytes, 1)); }

void HeldFile::Replace(FilePieces pieces) {
  CheckReplaceable(calls_, path_, target_, info_, folder_);
  RemoveAbandonedTemporaryFiles(folder_, calls_);
  if (info_.links > 1)
    UpdateInPlace(pieces);
  else
    ReplaceByRename(pieces);
  // The lock goes with the descriptor, once the new file is in place for the next save.
  if (fd_ >= 0) calls_.Close(fd_);
  fd_ = -1;
}

// The file's content goes into a temporary that only its owner can read until it has the
// file's owner, permissions and access list.
int HeldFile::CreateTemporary(std::string& temporaryPath) {
  const int fd = CreateTemporaryIn(calls_, folder_, temporaryPath, file::NewFileAccess::OwnerOnly);
  if (fd < 0) messages::ThrowCannotChange(path_, errno);
  return fd;
}

void HeldFile::ReplaceByRename(FilePieces pieces) {
  std::string temporaryPath;
  const int fd = CreateTemporary(temporaryPath);
  UnfinishedFile temporary(calls_, temporaryPath);
  Descriptor out(calls_, fd);
  if (calls_.CopyMetadata(fd_, fd) != 0) messages::ThrowCannotWrite(path_, errno);
  WriteAll(calls_, fd, pieces, path_);
  if (calls_.Sync(fd) != 0) messages::ThrowCannotWrite(path_, errno);
  if (!out.Close()) messages::ThrowCannotWrite(path_, errno);
  CheckStillTheFileRead();
  if (!calls_.RenamesOverOpenFiles()) {
    calls_.Close(fd_);
    fd_ = -1;
  }
  if (calls_.Rename(temporary.Path(), target_) != 0) messages::ThrowCannotChange(path_, errno);
  temporary.Keep();
  // The rename itself is durable only once the folder is flushed.
  SyncFolder(calls_, folder_, path_);
}

// Every name of the file must show the new content, so the file itself is written over.
// First a complete copy of the old content, which says what update it is for, is flushed
// beside it under a name the next save looks for; it is removed once the new content is on
// the disk. The copy stays its owner's alone: it is never given the file's permissions.
void HeldFile::UpdateInPlace(FilePieces pieces) {
  const Bytes old = Read();
  std::string copyPath =
      (std::filesystem::path(folder_) / (CopyNamesOf(info_) + std::string(kTemporaryLetters, 'X')))
          .string();
  const int copyFd = calls_.CreateTemporary(copyPath, file::NewFileAccess::OwnerOnly);
  if (copyFd < 0) messages::ThrowCannotChange(path_, errno);
  UnfinishedFile copy(calls_, copyPath);
  {
    Descriptor out(calls_, copyFd);
    const Bytes header = file::RecoveryCopyHeader(info_, old, pieces);
    WriteAll(calls_, copyFd, header, path_);
    WriteAll(calls_, copyFd, old, path_);
    if (calls_.Sync(copyFd) != 0) messages::ThrowCannotWrite(path_, errno);
    if (!out.Close()) messages::ThrowCannotWrite(path_, errno);
  }
  SyncFolder(calls_, folder_, path_);
  CheckStillTheFileRead();
  const int fd = calls_.OpenForUpdate(path_);
  if (fd < 0) messages::ThrowCannotChange(path_, errno);
  Descriptor out(calls_, fd);
  FileInfo info;
  if (!calls_.InfoOf(fd, info) || !SameFile(info, info_)) messages::ThrowInUse(path_);
  try {
    WriteInBlocks(calls_, fd, pieces, path_);
    if (calls_.Truncate(fd, SizeOf(pieces)) != 0 || calls_.Sync(fd) != 0)
      messages::ThrowCannotWrite(path_, errno);
    if (!out.Close()) messages::ThrowCannotWrite(path_, errno);
  } catch (...) {
    // The old content back at once; when that fails too, the copy stays for the next save.
    try {
      WriteBack(old);
    } catch (...) {
      copy.Keep();
    }
    throw;
  }
  // A copy left beside the new content would take the file back to the old one at the
  // next save: a save that cannot remove it does not succeed, and leaves the old content.
  copy.Keep();
  if (calls_.Remove(copyPath) != 0) {
    const int error = errno;
    WriteBack(old);
    messages::ThrowCannotWrite(path_, error);
  }
  SyncFolder(calls_, folder_, path_);
}

Bytes ReadExistingFile(const std::string& path, SystemCalls& calls) {
  return HeldFile(path, calls).Read();
}

void WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes,
                  SystemCalls& calls) {
  WriteNewFile(path, FilePieces(&bytes, 1), calls);
}

void WriteNewFile(const std::string& path, FilePieces pieces, SystemCalls& calls) {
  if (path.empty()) messages::ThrowCannotCreate(path, ENOENT);
  const std::filesystem::path full = messages::FullPath(path);
  if (!full.has_filename()) messages::ThrowCannotCreate(path, EISDIR);
  const std::string folder = FolderOf(full);
  RemoveAbandonedTemporaryFiles(folder, calls);
  std::string temporaryPath;
  const int fd = CreateTemporaryIn(calls, folder, temporaryPath, file::NewFileAccess::UsersMask);
  if (fd < 0) messages::ThrowCannotCreate(path, errno);
  UnfinishedFile unfinished(calls, temporaryPath);
  Descriptor out(calls, fd);
  WriteAll(calls, fd, pieces, path);
  if (calls.Sync(fd) != 0) messages::ThrowCannotWrite(path, errno);
  if (!out.Close()) messages::ThrowCannotWrite(path, errno);
  // A file that appeared at the path meanwhile is never overwritten.
  if (calls.MoveNoReplace(unfinished.Path(), full.string()) != 0) {
    const int error = errno;
    FileInfo info;
    if (error == EEXIST && calls.InfoOfPath(path, info) && info.isFolder)
      messages::ThrowCannotCreate(path, EISDIR);
    // Another program made the file after the export found none there: leave it alone.
    if (error == EEXIST) messages::ThrowInUse(path);
    messages::ThrowCannotCreate(path, error);
  }
  unfinished.Keep();
  SyncFolder(calls, folder, path);
}

void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, SystemCalls& calls) {
  HeldFile(path, calls).Replace(bytes);
}

void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 const WriteFunction& write) {
  WritesThrough calls(write);
  ReplaceFile(path, bytes, calls);
}

}  // namespace arvelle::xls::file
