#pragma once
// What plot, table, layout, button and report windows answer when asked: their title built
// from their argument objects' names and, for the displays, their arguments' relation; and
// the plots' rendering of a window into a picture.

#include "foundation/handles.h"

namespace korvel {

// The title of the current slot object's window from its arguments' names, through
// ReturnNameText. FIXME: the plots' titles are built with the plots; until then no title is
// given and the caller's general rule names the window.
void ArgumentBuiltTitle();
// Kinds 18, 19, 22, 23, 26, 27 and 29 (and the result windows without a title of their
// own): the argument-built title, and the relation of the arguments.
void AnswerArgumentTitledRequest();
// Kinds 31 and 35: the argument-built title only.
void AnswerArgumentTitleRequest();

// The content of the current window drawn into a picture. FIXME: no picture form is built
// yet, so nothing is drawn and the answer is false.
bool RenderPlotWindowToPicture(MemHandle* picture);

}  // namespace korvel
