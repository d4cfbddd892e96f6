#include "platform/kind_requests.h"

namespace korvel {

void RunKindRequest() {}

void ComputeObjectForKind(CellId) {}

}  // namespace korvel
