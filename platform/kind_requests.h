#pragma once
// The per-kind routing of what is asked of window objects beyond the window operations: the
// answer to an object request (its name, data, relation, text or categories), the object's
// computed object, the receipt of a delivered value and the reaction to a change of a
// relation's case flags.

#include "store/cell_space.h"

namespace korvel {

// Answers the request mode in progress for the current object by its window kind: a name
// through ReturnNameText, the other modes as a new cell left in the result slot, or nothing.
// The formula windows (kinds 14 and 15) and the crossed variable (20, subkind 10) answer;
// notes and scratch pads (13, 28) answer data with their text; every other kind's routine
// comes with its window.
void AnswerKindRequest();
// An analysis object's answer by its subkind: the crossed variable's title "Cross", its text
// form as data, its arguments' relation, and its text and categories.
void AnswerAnalysisRequest();
// The answer for the result item asked of an analysis object, by its subkind.
void AnswerResultItemRequest();
// For window kinds 15 and 28, inside the object's window, the routine that makes the
// object's computed object, leaving it in the result slot: the compiled text of its window.
void ComputeObjectForKind(CellId object);
// The receipt of a delivered value by the current window's kind: the formula windows hand it
// to their formula. FIXME: sockets (21), variables (25) and sliders (34) receive values with
// their windows; until then they, like every kind without a receiver, beep.
void DeliverValueByKind();
// The reaction of a window object's kind to the case-flag change in the callback record.
// FIXME: the displays (18, 19, 22 to 27, 29) react with their windows; until then no kind
// reacts.
void CaseFlagsChangedByKind(CellId window);

}  // namespace korvel
