#include "store/clean_datafile_copy.h"

#include "store/clean_datafile.h"

namespace korvel {

void CleanIntoCopy() {
  // The copy needs the datafile writer's copy form and the reopen of Revert.
}

}  // namespace korvel
