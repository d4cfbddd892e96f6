/*
 * Holds the program-wide edit state and computes rectangle centres. SetEditState tells the
 * textEditingEnded hook when state 1 gives way to another, while ResetEditState restores the
 * default and clears the hook without telling it.
 */
#include "foundation/shared_helpers.h"

#include "foundation/error_state.h"

namespace korvel {

namespace {

constexpr int16_t kTextEditing = 1;

EditStateRecord editState;
Hook<> textEditingEnded;

}  // namespace

PixelPoint RectCentre(const PixelRect* rect) {
  // The sums are formed as int, so 32767 + 32767 does not overflow.
  return {static_cast<int16_t>((rect->top + rect->bottom) / 2),
          static_cast<int16_t>((rect->left + rect->right) / 2)};
}

int16_t SetEditState(int16_t state) {
  const int16_t previous = editState.state;
  if (state == previous) return previous;
  // Told before the new state is stored, so a listener still reads 1 from GetEditState.
  if (previous == kTextEditing) textEditingEnded.Tell();
  editState.state = state;
  return previous;
}

void ClearEditState() { SetEditState(0); }

int16_t GetEditState() { return editState.state; }

void ResetEditState() {
  editState = EditStateRecord{};
  textEditingEnded.Clear();
}

Hook<>& TextEditingEndedHook() { return textEditingEnded; }

bool AppendLongToMemHandleAlias(int32_t value, MemHandle handle) {
  return AppendLongToMemHandle(value, handle);
}

bool ErrorPendingAlias() { return ErrorPending(); }

}  // namespace korvel
