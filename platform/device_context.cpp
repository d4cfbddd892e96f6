/*
 * Keeps one file-level context that the accessors read and a redirection swaps out and restores,
 * so nested redirections must end in reverse order.
 */
#include "platform/device_context.h"

#include "os/window.h"

namespace korvel {

namespace {

MainDeviceContext state;

}  // namespace

const MainDeviceContext& GetMainDeviceContext() { return state; }
void ResetMainDeviceContext() { state = MainDeviceContext{}; }

os::Surface& DeviceSurface() {
  return state.target != nullptr ? *state.target : os::ClientSurface();
}

const os::Region* DeviceClip() { return state.clip ? &*state.clip : nullptr; }

void SelectDeviceClip(std::optional<os::Region> clip) { state.clip = std::move(clip); }

RedirectedDeviceContext::RedirectedDeviceContext(os::Surface& target) : saved_(std::move(state)) {
  // A moved-from optional still counts as set, so this reset is what drops the clip.
  state = MainDeviceContext{};
  state.target = &target;
}

RedirectedDeviceContext::~RedirectedDeviceContext() { state = std::move(saved_); }

}  // namespace korvel
