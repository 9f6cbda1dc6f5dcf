#pragma once
// A full disk for the length of a scope: the process may not make any file longer than `bytes`
// (RLIMIT_FSIZE), so a write past that fails with EFBIG instead of SIGXFSZ killing the test. It
// holds for root too, where a read-only folder does not stop anything. Both the limit and the
// signal's disposition are put back when the helper goes.

#include <signal.h>
#include <sys/resource.h>

#include <stdexcept>
#include <string>

namespace pivot::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) throw std::runtime_error("cannot read the file size limit");
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) {
      ::signal(SIGXFSZ, previousHandler_);
      throw std::runtime_error("cannot lower the file size limit to " + std::to_string(bytes) + " bytes");
    }
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

}  // namespace pivot::testing
