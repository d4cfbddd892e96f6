#include "analyses/model_caches.h"

namespace korvel {

// Only regressions and linear models cache results in their records, and neither exists
// yet: their releases come here with them.
void NotifyModelInputsChanged(CellId /*object*/) {}

}  // namespace korvel
