/*
 * Accepts the object and changes nothing, whatever its window kind.
 */
#include "platform/content_resets.h"

namespace korvel {

void ResetComputedContent(CellId object) { (void)object; }

}  // namespace korvel
