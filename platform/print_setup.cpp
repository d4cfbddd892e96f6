#include "platform/print_setup.h"

namespace korvel {

namespace {

constexpr PixelRect kFallbackPage{0, 0, 1024, 1024};

struct PrintSetupState {
  bool setUp = false;
  PixelRect page{};
};

PrintSetupState state;

}  // namespace

bool EnsurePrintSetup() {
  if (state.setUp) return true;
  // FIXME: the default printer's page is measured once there is a printer layer; until then
  // there is never a default printer.
  if (state.page.bottom <= state.page.top || state.page.right <= state.page.left) {
    state.page = kFallbackPage;
  }
  state.setUp = true;
  return true;
}

PixelRect PrintablePage() { return state.page; }

void ForgetPrintSetup() { state = PrintSetupState{}; }

}  // namespace korvel
