#include "platform/frame_redraw.h"

#include "foundation/task_levels.h"

namespace korvel {

// The window records that get the frame mask come with the window list; the pass is posted
// now, so it finds them once they exist.
void MarkAllFramesForRedraw() { PostTask(kFramePassLevel); }

}  // namespace korvel
