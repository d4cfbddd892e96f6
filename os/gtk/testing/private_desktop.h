#pragma once
// A desktop of the process's own for the GTK tests and the presentation benchmark: an Xvfb
// server on a display number it picks itself (-displayfd, so parallel processes never race
// for one), 1920 x 1200 at 24 bits, and an environment that makes GTK predictable (no
// accessibility bus, settings in memory, the Adwaita theme, the plain input method, temporary
// XDG folders).

#include <sys/types.h>

#include <string>

namespace korvel::os {

inline constexpr const char* kXvfbMissingMessage =
    "Xvfb is not installed: scripts/install-deps installs it";

class PrivateDesktop {
 public:
  PrivateDesktop() = default;
  ~PrivateDesktop();
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

  // Sets the environment, starts the server and names it in DISPLAY. False when it could
  // not start; XvfbMissing then tells whether that was because there is no Xvfb.
  bool Start();
  bool XvfbMissing() const { return xvfbMissing_; }
  const std::string& Failure() const { return failure_; }
  // The temporary folder that holds the XDG folders (data/, config/, cache/, runtime/).
  const std::string& Folder() const { return folder_; }

 private:
  pid_t server_ = -1;
  bool xvfbMissing_ = false;
  std::string failure_;
  std::string folder_;
};

// The process's desktop, started on first use.
PrivateDesktop& TheDesktop();

}  // namespace korvel::os
