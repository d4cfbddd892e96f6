/*
 * Joins the names into one run of bytes with a list of end offsets beside it, and has the text
 * vector cell built from the two.
 */
#include "desktop/name_text_vectors.h"

#include <vector>

#include "foundation/counted_strings.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/object_names.h"

namespace korvel {

bool MakeNameTextVector(BlockId variables, int32_t count, CellId* out) {
  *out = kNoCell;
  if (count < 0) return false;
  const std::vector<int32_t> ids = IdsInBlock(variables);
  if (ids.size() < static_cast<size_t>(count)) return false;
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  ends.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    CountedString name;
    GetDisplayName(ids[static_cast<size_t>(i)], &name);
    const std::span<const uint8_t> bytes = CountedText(name);
    characters.insert(characters.end(), bytes.begin(), bytes.end());
    // The end is the total length so far: "height" then "w" gives 6 and 7, and an empty name
    // repeats the end before it.
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  return NewTextVectorCellFromParts(characters, ends, out);
}

}  // namespace korvel
