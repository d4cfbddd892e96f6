#pragma once
// The object requests that the shell answers for window kinds whose answers need no
// window of their own: the fixed titles of the corkboard, notes, links and pictures, the
// side-by-side plot's title from its arguments, the text windows' data and the slider's
// value cell, and the single-case relation of notes, scratch pads and sliders. Each runs
// as its kind's row of the store's object requests (store/object_kinds.h), with the object
// current as the slot owner.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// The object's display name shortened, its last kept character the ellipsis, until it
// fits the width.
void FittedObjectName(CellId object, int32_t width, CountedString* out);
inline constexpr int32_t kSideBySideNameWidth = 36;
// The first argument's fitted name, then "…" and the last argument's when the list holds
// more; false, with the text empty, without a list (-47) or a readable first element.
bool SideBySideTitle(CellId object, CountedString* out);

void AnswerCorkboardRequest();   // 12
void AnswerNoteRequest();        // 13
void AnswerLinkRequest();        // 16
void AnswerSideBySideRequest();  // 24
void AnswerScratchPadRequest();  // 28
void AnswerPictureRequest();     // 33
void AnswerSliderRequest();      // 34

// The slider's value cell sits in bytes 16-19 of its state block.
inline constexpr int32_t kSliderValueCellOffset = 16;

}  // namespace korvel
