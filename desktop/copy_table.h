#pragma once
// The choice of form for a copied table of a result window: text with tab-delimited
// columns, or a picture that keeps bold text and symbols. The analyses copy the table.

#include <cstdint>

namespace korvel {

inline constexpr int16_t kCopyTableAsText = 1;
inline constexpr int16_t kCopyTableAsPicture = 2;

// Runs "Copy Table" (604): the choice is 1 for text or 2 for a picture; when cancelled is
// set (Cancel, the close box or a dialog that could not be made) the caller copies nothing.
void ChooseCopyTableForm(int16_t* choice, uint8_t* cancelled);

}  // namespace korvel
