/*
 * Holds the single text engine state behind a read-only and a writable accessor. A reset forgets
 * both handles without freeing them, so InitTextEngine must follow before they are used.
 */
#include "platform/text_engine_state.h"

namespace korvel {

namespace {

TextEngineState state;

}  // namespace

const TextEngineState& GetTextEngineState() { return state; }
TextEngineState& MutableTextEngineState() { return state; }

void ResetTextEngineState() { state = TextEngineState{}; }

bool InitTextEngine() {
  return AllocEmptyMemHandle(&state.savedText) && AllocEmptyMemHandle(&state.textScrap);
}

void EmptySavedTexts() {
  if (state.savedText != kNoMemHandle) EmptyMemHandle(state.savedText);
}

}  // namespace korvel
