#include "platform/scrap.h"

namespace korvel {

void ReleaseScrapHandles() {}

}  // namespace korvel
