#include "export/file/file_layer.h"

#include <cerrno>
#include <filesystem>

#include "core/errors.h"
#include "export/file/descriptor.h"
#include "export/messages.h"

namespace arvelle::xls {
namespace {

using file::Descriptor;
using file::FileInfo;
using file::SystemCalls;

// Far past the size of any real workbook (one full worksheet is some 7 MB). Reading is
// bounded so that the reader's own tables, several times the size of the records they
// index, stay within the memory of an ordinary machine.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 30;

// Errors that mean the file or its folder may not be changed, as opposed to a failing disk.
bool IsPermissionError(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == ETXTBSY;
}

// Writes all of `bytes`; a write that takes nothing counts as a full disk. Throws "Cannot
// write to file" for `path`.
void WriteAll(SystemCalls& calls, int fd, std::span<const std::uint8_t> bytes,
              const std::string& path) {
  while (!bytes.empty()) {
    const long written = calls.Write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) ThrowCannotWrite(path, errno);
    if (written == 0) ThrowCannotWrite(path, ENOSPC);
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

// Makes a rename or a new entry in `folder` durable. Some file systems cannot flush a
// folder (EINVAL); their entries are as durable as they get.
void SyncFolder(SystemCalls& calls, const std::string& folder, const std::string& path) {
  const int fd = calls.OpenFolder(folder);
  if (fd < 0) ThrowCannotWrite(path, errno);
  Descriptor dir(calls, fd);
  if (calls.Sync(fd) != 0 && errno != EINVAL) ThrowCannotWrite(path, errno);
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

// The mode bits are checked as well as the system's answer, because a process with
// administrator rights may write to any file, read-only or not, while the user's choice to
// make a file read-only must still hold.
void CheckReplaceable(SystemCalls& calls, const std::string& path, const std::string& target,
                      const FileInfo& file, const std::string& folder) {
  constexpr unsigned kAnyWrite = 0222;
  if ((file.permissions & kAnyWrite) == 0 || !calls.MayWrite(target)) ThrowInUse(path);
  FileInfo dir;
  if (!calls.InfoOfPath(folder, dir) || (dir.permissions & kAnyWrite) == 0 ||
      !calls.MayWrite(folder))
    ThrowInUse(path);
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

}  // namespace

Bytes ReadExistingFile(const std::string& path, SystemCalls& calls) {
  const int fd = calls.OpenForReading(path);
  if (fd < 0) ThrowCannotOpen(path, errno);
  Descriptor file(calls, fd);
  FileInfo info;
  if (!calls.InfoOf(fd, info)) ThrowCannotOpen(path, errno);
  if (info.isFolder) ThrowCannotOpen(path, EISDIR);
  if (!info.isRegular) ThrowCannotOpen(path, EINVAL);
  if (info.size > kMaxFileSize) ThrowCannotOpen(path, EFBIG);
  Bytes bytes(static_cast<std::size_t>(info.size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long got = calls.Read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowCannotOpen(path, errno);
    if (got == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

void WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes,
                  SystemCalls& calls) {
  if (path.empty()) ThrowCannotCreate(path, ENOENT);
  // Exclusive: a file that appears at the path after any earlier check is never overwritten.
  const int fd = calls.CreateNew(path);
  if (fd < 0) {
    const int error = errno;
    FileInfo info;
    if (error == EEXIST && calls.InfoOfPath(path, info) && info.isFolder)
      ThrowCannotCreate(path, EISDIR);
    // Another program made the file after the export found none there: leave it alone.
    if (error == EEXIST) ThrowInUse(path);
    ThrowCannotCreate(path, error);
  }
  UnfinishedFile unfinished(calls, path);
  Descriptor out(calls, fd);
  WriteAll(calls, fd, bytes, path);
  if (calls.Sync(fd) != 0) ThrowCannotWrite(path, errno);
  if (!out.Close()) ThrowCannotWrite(path, errno);
  SyncFolder(calls, FolderOf(FullPath(path)), path);
  unfinished.Keep();
}

void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, SystemCalls& calls) {
  FileInfo old;
  if (!calls.InfoOfPath(path, old)) ThrowCannotOpen(path, errno);
  // Through a symbolic link the file it names is replaced, and the link stays a link.
  std::error_code error;
  std::filesystem::path full = std::filesystem::canonical(path, error);
  if (error) full = FullPath(path);
  const std::string target = full.string();
  const std::string folder = FolderOf(full);
  CheckReplaceable(calls, path, target, old, folder);

  // Beside the old file, so that the rename stays on one file system and is atomic.
  std::string hiddenName = ".";
  hiddenName += full.filename().string();
  hiddenName += ".XXXXXX";
  std::string pattern = (full.parent_path() / hiddenName).string();
  const int fd = calls.CreateTemporary(pattern);
  if (fd < 0) {
    if (IsPermissionError(errno)) ThrowInUse(path);
    ThrowCannotWrite(path, errno);
  }
  UnfinishedFile temporary(calls, pattern);
  Descriptor out(calls, fd);
  if (calls.CopyOwnership(fd, old) != 0) ThrowCannotWrite(path, errno);
  WriteAll(calls, fd, bytes, path);
  if (calls.Sync(fd) != 0) ThrowCannotWrite(path, errno);
  if (!out.Close()) ThrowCannotWrite(path, errno);
  if (calls.Rename(temporary.Path(), target) != 0) {
    if (IsPermissionError(errno)) ThrowInUse(path);
    ThrowCannotWrite(path, errno);
  }
  temporary.Keep();
  // The rename itself is durable only once the folder is flushed.
  SyncFolder(calls, folder, path);
}

void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 const WriteFunction& write) {
  WritesThrough calls(write);
  ReplaceFile(path, bytes, calls);
}

}  // namespace arvelle::xls
