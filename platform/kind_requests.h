#pragma once
// The per-kind routing of what is asked of window objects beyond the window operations and
// the store's tables by kind (store/object_kinds.h): the text windows' answer to object
// requests, the reaction to a change of a relation's case flags and the first object a
// window shows.

#include "store/cell_space.h"

namespace korvel {

// The object request of a note or scratch pad (kinds 13 and 28): data, its window's text.
void AnswerTextWindowRequest();
// The reaction of a window object's kind to the case-flag change in the callback record.
// FIXME: the displays (18, 19, 22 to 27, 29) react with their windows; until then no kind
// reacts.
void CaseFlagsChangedByKind(CellId window);

}  // namespace korvel
