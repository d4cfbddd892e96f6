#include "store/store_stamps.h"

namespace korvel {

StoreStamps storeStamps;

}  // namespace korvel
