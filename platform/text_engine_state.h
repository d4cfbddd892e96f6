#pragma once
// The text engine's long-lived state: the window whose text record is cached and that
// record (platform/text_records.h), the text scrap of Cut and Copy, and the saved text that a window's Undo exchanges with its last
// edit. The two handles exist from start-up to shut-down; they are emptied, never freed.

#include <cstdint>

#include "foundation/handles.h"

namespace korvel {

struct TextEngineState {
  int32_t frontTextOwner = -1;           // object id, -1 none
  MemHandle frontTextRecord = kNoMemHandle;  // the owner's record while it is cached
  MemHandle textScrap = kNoMemHandle;    // raw Mac Roman, no length byte
  MemHandle savedText = kNoMemHandle;    // the bytes the current run of edits replaced
};

const TextEngineState& GetTextEngineState();
// For the text records' cache.
TextEngineState& MutableTextEngineState();
void ResetTextEngineState();
// Makes the saved text and the text scrap as empty handles; false when memory runs out.
bool InitTextEngine();
// Empties the saved text, so that Undo never exchanges with the text of another edit.
void EmptySavedTexts();

}  // namespace korvel
