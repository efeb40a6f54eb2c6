#pragma once
// The system calls of the file layer, behind one small interface: the host's implementation
// lives in one file per system (posix_system_calls.cpp), and tests wrap it to record the
// calls or make one of them fail. Every call reports failure the POSIX way: -1 (or false)
// with the error number in errno.
#include <cstddef>
#include <cstdint>
#include <string>

namespace arvelle::xls::file {

struct FileInfo {
  bool isFolder = false;
  bool isRegular = false;
  bool isLink = false;  // only from InfoOfEntry: the entry itself is a symbolic link
  std::uint64_t size = 0;
  unsigned permissions = 0;  // the mode bits 07777
  unsigned owner = 0, group = 0;
  // Which file it is: two infos with the same device and file number name the same file.
  std::uint64_t device = 0, fileNumber = 0;
  std::uint64_t links = 1;      // the names the file has
  std::int64_t modifiedNs = 0;  // last change of the content, ns since 1970 UTC
};

// Who may read a new file from its first byte on.
enum class NewFileAccess {
  UsersMask,  // what the user's mask gives a new file: a new workbook keeps it
  OwnerOnly,  // the owner alone: a file that will hold the content of an existing file
};

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  // A descriptor of the file opened for reading, without waiting for a writer of a pipe.
  virtual int OpenForReading(const std::string& path) = 0;
  // The same for the folder entry `path` itself: a symbolic link there is not followed (the
  // open fails), so that a file found in a folder others write is read only as the entry seen.
  virtual int OpenEntryForReading(const std::string& path) = 0;
  // A descriptor of the existing file opened for writing in place, without truncating it.
  virtual int OpenForUpdate(const std::string& path) = 0;
  // A descriptor of a new file named after `pattern`, whose last six characters "XXXXXX"
  // are replaced by the name chosen. Made exclusively: a name that holds anything (a
  // symbolic link included) is never opened, another name is tried instead.
  virtual int CreateTemporary(std::string& pattern, NewFileAccess access) = 0;
  // The descriptor of `folder`, for flushing its entries.
  virtual int OpenFolder(const std::string& folder) = 0;

  virtual long Read(int fd, std::uint8_t* data, std::size_t size) = 0;
  virtual long Write(int fd, const std::uint8_t* data, std::size_t size) = 0;
  // Cuts the file (or extends it with zeros) to `size` bytes.
  virtual int Truncate(int fd, std::uint64_t size) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual bool InfoOf(int fd, FileInfo& info) = 0;
  // Takes the exclusive advisory lock of the open file without waiting: fails with
  // EWOULDBLOCK while another open of the file holds it. Closing the descriptor releases it.
  virtual int TryLock(int fd) = 0;
  // Gives the open file `to` the owner and group (where the system allows it: an ordinary
  // user cannot give a file away), the permission bits, the access control list and the
  // user's extended attributes of the open file `from`.
  virtual int CopyMetadata(int from, int to) = 0;

  // About the file that `path` names, following symbolic links.
  virtual bool InfoOfPath(const std::string& path, FileInfo& info) = 0;
  // About the folder entry `path` itself: a symbolic link is not followed.
  virtual bool InfoOfEntry(const std::string& path, FileInfo& info) = 0;
  // True when the process may write `path` (and, for a folder, make entries in it).
  virtual bool MayWrite(const std::string& path) = 0;
  // Renames `from` to `to`, replacing whatever file `to` names.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Gives the file `from` the name `to` only when nothing is at `to` (EEXIST otherwise), and
  // takes the name `from` away; the name `to` never holds anything but the whole file.
  virtual int MoveNoReplace(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  // True when the file belongs to the user this process runs as.
  virtual bool BelongsToUser(const FileInfo& info) = 0;
  // True when the file's permissions let nobody but its owner read or write it.
  virtual bool HiddenFromOthers(const FileInfo& info) = 0;
  // Whether Rename may replace a file that is still open. Windows refuses it, so a save
  // lets go of its workbook just before the rename there, right after checking that the
  // path still names the file it read.
  virtual bool RenamesOverOpenFiles() const { return true; }
};

// The host system's calls.
SystemCalls& HostSystemCalls();

// Passes every call on to another implementation; a base for wrappers that watch or change
// a few calls.
class ForwardingSystemCalls : public SystemCalls {
 public:
  explicit ForwardingSystemCalls(SystemCalls& next = HostSystemCalls()) : next_(next) {}
  int OpenForReading(const std::string& path) override { return next_.OpenForReading(path); }
  int OpenEntryForReading(const std::string& path) override {
    return next_.OpenEntryForReading(path);
  }
  int OpenForUpdate(const std::string& path) override { return next_.OpenForUpdate(path); }
  int CreateTemporary(std::string& pattern, NewFileAccess access) override {
    return next_.CreateTemporary(pattern, access);
  }
  int OpenFolder(const std::string& folder) override { return next_.OpenFolder(folder); }
  long Read(int fd, std::uint8_t* data, std::size_t size) override {
    return next_.Read(fd, data, size);
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    return next_.Write(fd, data, size);
  }
  int Truncate(int fd, std::uint64_t size) override { return next_.Truncate(fd, size); }
  int Sync(int fd) override { return next_.Sync(fd); }
  int Close(int fd) override { return next_.Close(fd); }
  bool InfoOf(int fd, FileInfo& info) override { return next_.InfoOf(fd, info); }
  int TryLock(int fd) override { return next_.TryLock(fd); }
  int CopyMetadata(int from, int to) override { return next_.CopyMetadata(from, to); }
  bool InfoOfPath(const std::string& path, FileInfo& info) override {
    return next_.InfoOfPath(path, info);
  }
  bool InfoOfEntry(const std::string& path, FileInfo& info) override {
    return next_.InfoOfEntry(path, info);
  }
  bool MayWrite(const std::string& path) override { return next_.MayWrite(path); }
  int Rename(const std::string& from, const std::string& to) override {
    return next_.Rename(from, to);
  }
  int MoveNoReplace(const std::string& from, const std::string& to) override {
    return next_.MoveNoReplace(from, to);
  }
  int Remove(const std::string& path) override { return next_.Remove(path); }
  bool BelongsToUser(const FileInfo& info) override { return next_.BelongsToUser(info); }
  bool HiddenFromOthers(const FileInfo& info) override { return next_.HiddenFromOthers(info); }
  bool RenamesOverOpenFiles() const override { return next_.RenamesOverOpenFiles(); }

 private:
  SystemCalls& next_;
};

}  // namespace arvelle::xls::file
