// The file layer's system calls on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "export/file/system_calls.h"

namespace arvelle::xls::file {
namespace {

FileInfo InfoOfStat(const struct stat& s) {
  FileInfo info;
  info.isFolder = S_ISDIR(s.st_mode);
  info.isRegular = S_ISREG(s.st_mode);
  info.size = static_cast<std::uint64_t>(s.st_size);
  info.permissions = s.st_mode & 07777;
  info.owner = s.st_uid;
  info.group = s.st_gid;
  return info;
}

class PosixSystemCalls final : public SystemCalls {
 public:
  int OpenForReading(const std::string& path) override {
    // O_NONBLOCK: a named pipe in place of the file must not leave the save waiting for a
    // writer; reading a regular file is not affected by it.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  int CreateNew(const std::string& path) override {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  int CreateTemporary(std::string& pattern) override { return ::mkstemp(pattern.data()); }
  int OpenFolder(const std::string& folder) override {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  long Read(int fd, std::uint8_t* data, std::size_t size) override {
    return static_cast<long>(::read(fd, data, size));
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    return static_cast<long>(::write(fd, data, size));
  }
  int Sync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  bool InfoOf(int fd, FileInfo& info) override {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return false;
    info = InfoOfStat(s);
    return true;
  }
  int CopyOwnership(int fd, const FileInfo& like) override {
    if (::fchmod(fd, like.permissions) != 0) return -1;
    if ((like.owner == ::geteuid() && like.group == ::getegid()) ||
        ::fchown(fd, like.owner, like.group) == 0 || errno == EPERM)
      return 0;
    return -1;
  }
  bool InfoOfPath(const std::string& path, FileInfo& info) override {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) return false;
    info = InfoOfStat(s);
    return true;
  }
  bool MayWrite(const std::string& path) override {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) return false;
    return ::access(path.c_str(), S_ISDIR(s.st_mode) ? W_OK | X_OK : W_OK) == 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int Remove(const std::string& path) override { return ::unlink(path.c_str()); }
};

}  // namespace

SystemCalls& HostSystemCalls() {
  static PosixSystemCalls calls;
  return calls;
}

}  // namespace arvelle::xls::file
