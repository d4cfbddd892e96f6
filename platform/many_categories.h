#pragma once
// The question asked before a window is made for a categorical variable with very many
// categories.

#include "store/cell_space.h"

namespace korvel {

// True to go on. With at least long preference 0 categories (and not 0) the user is asked;
// No posts the silent cancel (716). False as well when the categories cannot be built or an
// error is pending. The category mapping is released on every path.
bool ConfirmManyCategories(CellId variable);

}  // namespace korvel
