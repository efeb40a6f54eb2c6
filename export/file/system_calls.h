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
  std::uint64_t size = 0;
  unsigned permissions = 0;  // the mode bits 07777
  unsigned owner = 0, group = 0;
};

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  // A descriptor of the file opened for reading, without waiting for a writer of a pipe.
  virtual int OpenForReading(const std::string& path) = 0;
  // A descriptor of a new file made at `path`; fails with EEXIST when anything is there.
  virtual int CreateNew(const std::string& path) = 0;
  // A descriptor of a new file named after `pattern`, whose last six characters "XXXXXX"
  // are replaced by the name chosen.
  virtual int CreateTemporary(std::string& pattern) = 0;
  // The descriptor of `folder`, for flushing its entries.
  virtual int OpenFolder(const std::string& folder) = 0;

  virtual long Read(int fd, std::uint8_t* data, std::size_t size) = 0;
  virtual long Write(int fd, const std::uint8_t* data, std::size_t size) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual bool InfoOf(int fd, FileInfo& info) = 0;
  // Gives the open file `fd` the permission bits, owner and group of `like`. An ordinary
  // user cannot give a file away; the owner then stays the user.
  virtual int CopyOwnership(int fd, const FileInfo& like) = 0;

  virtual bool InfoOfPath(const std::string& path, FileInfo& info) = 0;
  // True when the process may write `path` (and, for a folder, make entries in it).
  virtual bool MayWrite(const std::string& path) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
};

// The host system's calls.
SystemCalls& HostSystemCalls();

// Passes every call on to another implementation; a base for wrappers that watch or change
// a few calls.
class ForwardingSystemCalls : public SystemCalls {
 public:
  explicit ForwardingSystemCalls(SystemCalls& next = HostSystemCalls()) : next_(next) {}
  int OpenForReading(const std::string& path) override { return next_.OpenForReading(path); }
  int CreateNew(const std::string& path) override { return next_.CreateNew(path); }
  int CreateTemporary(std::string& pattern) override { return next_.CreateTemporary(pattern); }
  int OpenFolder(const std::string& folder) override { return next_.OpenFolder(folder); }
  long Read(int fd, std::uint8_t* data, std::size_t size) override {
    return next_.Read(fd, data, size);
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    return next_.Write(fd, data, size);
  }
  int Sync(int fd) override { return next_.Sync(fd); }
  int Close(int fd) override { return next_.Close(fd); }
  bool InfoOf(int fd, FileInfo& info) override { return next_.InfoOf(fd, info); }
  int CopyOwnership(int fd, const FileInfo& like) override { return next_.CopyOwnership(fd, like); }
  bool InfoOfPath(const std::string& path, FileInfo& info) override {
    return next_.InfoOfPath(path, info);
  }
  bool MayWrite(const std::string& path) override { return next_.MayWrite(path); }
  int Rename(const std::string& from, const std::string& to) override {
    return next_.Rename(from, to);
  }
  int Remove(const std::string& path) override { return next_.Remove(path); }

 private:
  SystemCalls& next_;
};

}  // namespace arvelle::xls::file
