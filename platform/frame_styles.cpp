#include "platform/frame_styles.h"

#include "platform/window_records.h"

namespace korvel {

// Until the frames are drawn, the parts' work is taken as done so the frame pass ends.
void ClickFrameByStyle(FrameMode mode) {
  if (mode != FrameMode::kDraw) return;
  OpenWindowRecord* record = MutableWindowRecordOf(GetWindowManagerState().framePassRecord);
  if (record != nullptr) record->dirty &= static_cast<uint16_t>(~kFramePartsMask);
}

}  // namespace korvel
