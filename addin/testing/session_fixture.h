#pragma once
// The fixture of tests that send, open and store, each in a private session.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "addin/testing/host_fixture.h"
#include "addin/testing/private_session.h"

namespace tolvex::test_host {

// While it lives, files grow to at most the limit: a write past it fails with EFBIG rather
// than ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  void (*handler_)(int);
  rlimit saved_{};
};

class SessionTest : public HostTest {
 protected:
  PrivateSession session;
};

}  // namespace tolvex::test_host
