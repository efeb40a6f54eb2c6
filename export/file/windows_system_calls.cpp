// The file layer's system calls on Windows: the C runtime's descriptors over wide paths
// (the file names arrive as UTF-8, which the ANSI functions cannot take), with the errors
// of the Windows calls translated to the error numbers the file layer reports.
//
// windows.h first: the other headers build on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <string>

#include "system_calls.h"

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

// 100-nanosecond ticks from 1601 to 1970, the epoch of FileInfo::modifiedNs.
constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;

bool InfoOfHandle(HANDLE handle, FileInfo& info) {
  BY_HANDLE_FILE_INFORMATION data{};
  if (!GetFileInformationByHandle(handle, &data)) {
    SetErrnoFromLastError();
    return false;
  }
  info = FileInfo{};
  info.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // Devices (NUL, CON) and pipes are no disk files.
  info.isRegular = !info.isFolder && GetFileType(handle) == FILE_TYPE_DISK;
  info.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  const bool readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.permissions = info.isFolder ? 0777 : readOnly ? 0444 : 0666;
  info.device = data.dwVolumeSerialNumber;
  info.fileNumber = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  info.links = data.nNumberOfLinks;
  const std::int64_t ticks =
      static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                data.ftLastWriteTime.dwLowDateTime);
  info.modifiedNs = (ticks - kTicksFrom1601To1970) * 100;
  return true;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Every open shares reading, writing and deleting, as POSIX opens do: a save holds the
// workbook open while its replacement is renamed over it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int OpenDescriptor(const std::string& path, DWORD access, DWORD creation, DWORD flags, int mode) {
  const HANDLE handle =
      CreateFileW(Wide(path).c_str(), access, kShareAll, nullptr, creation, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), mode | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

bool InfoOfName(const std::string& path, DWORD flags, FileInfo& info) {
  const HANDLE handle = CreateFileW(Wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return false;
  }
  const bool known = InfoOfHandle(handle, info);
  CloseHandle(handle);
  return known;
}

// The advisory lock of a save: one byte far beyond any workbook's end. Windows locks are
// mandatory for the bytes they cover, so a lock on the content would keep the save's own
// in-place writes and other readers out; a byte no file reaches keeps out only other saves.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

class WindowsSystemCalls final : public SystemCalls {
 public:
  int OpenForReading(const std::string& path) override {
    return OpenDescriptor(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, _O_RDONLY);
  }
  // A reparse point (a symbolic link or a junction) is opened itself, not what it names.
  int OpenEntryForReading(const std::string& path) override {
    return OpenDescriptor(path, GENERIC_READ, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, _O_RDONLY);
  }
  int OpenForUpdate(const std::string& path) override {
    return OpenDescriptor(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          _O_RDWR);
  }
  // A new file takes the access list its folder gives, whatever `access` asks: a Windows
  // folder shared with others decides who reads what is made in it.
  int CreateTemporary(std::string& pattern, NewFileAccess access) override {
    (void)access;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    const std::size_t at = pattern.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
      for (std::size_t i = at; i < pattern.size(); ++i)
        pattern[i] = kLetters[random() % (sizeof kLetters - 1)];
      const int fd = OpenDescriptor(pattern, GENERIC_READ | GENERIC_WRITE, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, _O_RDWR);
      if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
  }
  // A folder opens through its handle; flushing it is refused as the file layer expects of
  // a file system that cannot flush folders, since a rename here is made durable by
  // MOVEFILE_WRITE_THROUGH instead.
  int OpenFolder(const std::string& folder) override {
    return OpenDescriptor(folder, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                          _O_RDONLY);
  }
  long Read(int fd, std::uint8_t* data, std::size_t size) override {
    return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  }
  long Write(int fd, const std::uint8_t* data, std::size_t size) override {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  }
  int Truncate(int fd, std::uint64_t size) override {
    const errno_t error = _chsize_s(fd, static_cast<long long>(size));
    if (error == 0) return 0;
    errno = error;
    return -1;
  }
  int Sync(int fd) override {
    FileInfo info;
    if (InfoOf(fd, info) && info.isFolder) {
      errno = EINVAL;
      return -1;
    }
    return _commit(fd);
  }
  int Close(int fd) override { return _close(fd); }
  bool InfoOf(int fd, FileInfo& info) override { return InfoOfHandle(HandleOf(fd), info); }
  int TryLock(int fd) override {
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    if (LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      return 0;
    if (GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING) {
      errno = EWOULDBLOCK;
    } else {
      SetErrnoFromLastError();
    }
    return -1;
  }
  // Windows files carry no POSIX owner or mode: a new file takes the access list its folder
  // gives, and of the attributes only read-only would matter, which a workbook to be
  // replaced does not have.
  int CopyMetadata(int from, int to) override {
    (void)from;
    (void)to;
    return 0;
  }
  bool InfoOfPath(const std::string& path, FileInfo& info) override {
    return InfoOfName(path, 0, info);
  }
  bool InfoOfEntry(const std::string& path, FileInfo& info) override {
    return InfoOfName(path, FILE_FLAG_OPEN_REPARSE_POINT, info);
  }
  bool MayWrite(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // A folder's read-only attribute does not keep files from being made in it.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
           (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Move(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  int MoveNoReplace(const std::string& from, const std::string& to) override {
    return Move(from, to, MOVEFILE_WRITE_THROUGH);
  }
  int Remove(const std::string& path) override { return _wunlink(Wide(path).c_str()); }
  // FileInfo carries no owner here, and the access list, not the permission bits, decides
  // who reads a file: what a file holds is all that the file layer can check of it.
  bool BelongsToUser(const FileInfo& info) override {
    (void)info;
    return true;
  }
  bool HiddenFromOthers(const FileInfo& info) override {
    (void)info;
    return true;
  }
  // A rename over a file that has an open handle is refused, whatever the handle shares.
  bool RenamesOverOpenFiles() const override { return false; }

 private:
  static int Move(const std::string& from, const std::string& to, DWORD flags) {
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags)) return 0;
    SetErrnoFromLastError();
    return -1;
  }
};

}  // namespace

SystemCalls& HostSystemCalls() {
  static WindowsSystemCalls calls;
  return calls;
}

}  // namespace arvelle::xls::file
