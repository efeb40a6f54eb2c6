#pragma once
// An open file of the file layer, closed when it goes out of scope unless closed before.
#include "system_calls.h"

namespace arvelle::xls::file {

class Descriptor {
 public:
  Descriptor(SystemCalls& calls, int fd) : calls_(calls), fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) calls_.Close(fd_);
  }
  int Get() const { return fd_; }
  // Gives the descriptor up to the caller, who closes it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; false (errno set) when the system reports a late write error.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return calls_.Close(fd) == 0;
  }

 private:
  SystemCalls& calls_;
  int fd_;
};

}  // namespace arvelle::xls::file
