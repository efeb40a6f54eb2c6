// The file layer's system calls on Windows: the C runtime's descriptors over wide paths
// (the file names arrive as UTF-8, which the ANSI functions cannot take), with the errors
// of the Windows calls translated to the error numbers the file layer reports.
//
// windows.h first: the other headers build on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <string>

#include "export/file/system_calls.h"

namespace arvelle::xls::file {
namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// Sets errno from the last Windows error, for the messages that show the system's text.
void SetErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      errno = ENAMETOOLONG;
      break;
    default:
      errno = EIO;
  }
}

FileInfo InfoOfStat(const struct _stat64& s) {
  FileInfo info;
  info.isFolder = (s.st_mode & _S_IFMT) == _S_IFDIR;
  info.isRegular = (s.st_mode & _S_IFMT) == _S_IFREG;
  info.size = static_cast<std::uint64_t>(s.st_size);
  info.permissions = s.st_mode & 0777;
  return info;
}

bool IsFolder(int fd) {
  BY_HANDLE_FILE_INFORMATION info{};
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

class WindowsSystemCalls final : public SystemCalls {
 public:
  int OpenForReading(const std::string& path) override {
    return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  }
  int CreateNew(const std::string& path) override {
    return _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
  }
  int CreateTemporary(std::string& pattern) override {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    const std::size_t at = pattern.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
      for (std::size_t i = at; i < pattern.size(); ++i)
        pattern[i] = kLetters[random() % (sizeof kLetters - 1)];
      const int fd = CreateNew(pattern);
      if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
  }
  // A folder opens through its handle; flushing it is refused as the file layer expects of
  // a file system that cannot flush folders, since a rename here is made durable by
  // MOVEFILE_WRITE_THROUGH instead.
  int OpenFolder(const std::string& folder) override {
    const HANDLE handle = CreateFileW(Wide(folder).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      SetErrnoFromLastError();
      return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (fd < 0) CloseHandle(handle);
    return fd;
  }
  long Read(int fd, std::uint8_t* data, std::size_t size) override {
    return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  }
  int Sync(int fd) override {
    if (IsFolder(fd)) {
      errno = EINVAL;
      return -1;
    }
    return _commit(fd);
  }
  int Close(int fd) override { return _close(fd); }
  bool InfoOf(int fd, FileInfo& info) override {
    struct _stat64 s {};
    if (_fstat64(fd, &s) != 0) return false;
    info = InfoOfStat(s);
    return true;
  }
  // Windows files carry no POSIX owner or mode; of their attributes only read-only would
  // matter, and a read-only workbook is refused before it would be replaced.
  int CopyOwnership(int fd, const FileInfo& like) override {
    (void)fd;
    (void)like;
    return 0;
  }
  bool InfoOfPath(const std::string& path, FileInfo& info) override {
    struct _stat64 s {};
    if (_wstat64(Wide(path).c_str(), &s) != 0) return false;
    info = InfoOfStat(s);
    return true;
  }
  bool MayWrite(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // A folder's read-only attribute does not keep files from being made in it.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
           (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return 0;
    SetErrnoFromLastError();
    return -1;
  }
  int Remove(const std::string& path) override { return _wunlink(Wide(path).c_str()); }
};

}  // namespace

SystemCalls& HostSystemCalls() {
  static WindowsSystemCalls calls;
  return calls;
}

}  // namespace arvelle::xls::file
