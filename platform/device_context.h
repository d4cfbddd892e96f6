#pragma once
// The main device context: where drawing on the main window goes (its client surface, or
// the surface of a render into a bitmap) and the clip region selected on it.

#include <optional>

#include "os/surface.h"

namespace korvel {

struct MainDeviceContext {
  os::Surface* target = nullptr;   // not owned; none means the main window's client surface
  std::optional<os::Region> clip;  // none: drawing may touch the whole target
};

const MainDeviceContext& GetMainDeviceContext();
void ResetMainDeviceContext();

os::Surface& DeviceSurface();
// The clip region, or nullptr when none is selected.
const os::Region* DeviceClip();
void SelectDeviceClip(std::optional<os::Region> clip);

// Keeps the device context's clip region and puts it back, none included, when it goes out
// of scope.
class SavedDeviceClip {
 public:
  SavedDeviceClip() : saved_(GetMainDeviceContext().clip) {}
  ~SavedDeviceClip() { SelectDeviceClip(std::move(saved_)); }
  SavedDeviceClip(const SavedDeviceClip&) = delete;
  SavedDeviceClip& operator=(const SavedDeviceClip&) = delete;

 private:
  std::optional<os::Region> saved_;
};

// Makes a surface of the caller's the device context's target, with no clip region, for
// its lifetime; the previous context comes back afterwards.
class RedirectedDeviceContext {
 public:
  explicit RedirectedDeviceContext(os::Surface& target);
  ~RedirectedDeviceContext();
  RedirectedDeviceContext(const RedirectedDeviceContext&) = delete;
  RedirectedDeviceContext& operator=(const RedirectedDeviceContext&) = delete;

 private:
  MainDeviceContext saved_;
};

}  // namespace korvel
