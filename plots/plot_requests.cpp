/*
 * Answers a window's requests for its title or its arguments' relation, and draws a plot window
 * into a picture. The two request routines act on the current request mode and ignore modes they
 * don't handle. The picture routine borrows the white-on-black bit of the live state block while
 * it draws, then restores it.
 */
#include "plots/plot_requests.h"

#include <span>

#include "platform/display_globals.h"
#include "platform/menu_handlers.h"
#include "platform/pictures.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "plots/plot_display.h"
#include "store/argument_relations.h"
#include "store/current_window.h"
#include "store/object_values.h"
#include "store/slot_lists.h"
#include "store/window_update.h"

namespace korvel {

void ArgumentBuiltTitle() {}

void AnswerArgumentTitledRequest() {
  switch (CurrentRequestMode()) {
    case RequestMode::Name: ArgumentBuiltTitle(); break;
    // The relation comes from the arguments of the current slot object, so that slot must be set
    // before the request is made.
    case RequestMode::Relation: RelationOfArguments(CurrentSlotObject()); break;
    default: break;
  }
}

void AnswerArgumentTitleRequest() {
  if (CurrentRequestMode() == RequestMode::Name) ArgumentBuiltTitle();
}

namespace {

void DrawContentForPicture(void*) { DrawCurrentWindowContent(); }

}  // namespace

bool RenderPlotWindowToPicture(MemHandle* picture) {
  *picture = kNoMemHandle;
  if (!HasCurrentWindowRecord()) return false;
  // A plot's picture shows white on black exactly as its printing would.
  std::span<uint8_t> state = GetCurrentWindowState();
  // Null when the kind has no white on black or the block is too short; the bit is then neither
  // changed nor restored.
  uint8_t* flags = ShowsWhiteOnBlack(GetCurrentWindowKind()) &&
                           static_cast<int32_t>(state.size()) > kPlotFlagsOffset
                       ? &state[static_cast<size_t>(kPlotFlagsOffset)]
                       : nullptr;
  const uint8_t saved = flags != nullptr ? *flags : 0;
  // The other bits of the byte are kept. With 0x05 saved and the print choice off, the drawing
  // sees 0x04.
  if (flags != nullptr) {
    *flags = PrintBlackOnWhite() ? static_cast<uint8_t>(saved | kWhiteOnBlackBit)
                                 : static_cast<uint8_t>(saved & ~kWhiteOnBlackBit);
  }
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  const bool made = RenderToPicture(content, nullptr, DrawContentForPicture, picture);
  if (flags != nullptr) {
    // The drawing may have reloaded the state block: write the saved bit back where it is now.
    std::span<uint8_t> after = GetCurrentWindowState();
    if (static_cast<int32_t>(after.size()) > kPlotFlagsOffset) {
      after[static_cast<size_t>(kPlotFlagsOffset)] = saved;
    }
  }
  // The flag is restored whether or not the picture was made.
  return made;
}

}  // namespace korvel
