/*
 * Keeps two flag words for an object as runtime attributes, storing a word of 0 as no attribute,
 * which the getters read back as 0. Only a change of the flag word is announced; the drawn word is
 * stored silently.
 */
#include "store/icon_flags.h"

#include "store/object_events.h"
#include "store/property_table.h"

namespace korvel {

uint16_t GetIconFlags(CellId object) {
  int32_t word = 0;
  if (!GetRuntimeAttribute(object, kIconStateValueAttribute, &word)) return 0;
  return static_cast<uint16_t>(word);
}

void SetIconFlags(CellId object, uint16_t word, uint16_t old) {
  if (word == old) return;
  if (word == 0) {
    RemoveRuntimeAttribute(object, kIconStateValueAttribute);
  } else {
    SetRuntimeAttribute(object, kIconStateValueAttribute, word);
  }
  // Told after the store, so a listener that reads the flags finds the new word.
  IconFlagsChangedHook().Tell(object, word, old);
}

uint16_t GetDrawnIconFlags(CellId object) {
  int32_t word = 0;
  if (!GetRuntimeAttribute(object, kIconStateBitsAttribute, &word)) return 0;
  return static_cast<uint16_t>(word);
}

void SetDrawnIconFlags(CellId object, uint16_t word) {
  if (word == 0) {
    RemoveRuntimeAttribute(object, kIconStateBitsAttribute);
  } else {
    SetRuntimeAttribute(object, kIconStateBitsAttribute, word);
  }
}

// An object inside a container answers with the container's flag, not its own.
bool IsIconSelected(CellId object) {
  int32_t container = kNoCell;
  const CellId icon =
      GetProperty(object, kContainerKey, &container) && IsObjectCell(container) ? container
                                                                                 : object;
  return (GetIconFlags(icon) & kIconSelectedBit) != 0;
}

}  // namespace korvel
