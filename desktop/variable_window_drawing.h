#pragma once
// Drawing a variable window: the scroll bar and the number box, then the rows through an
// off-screen buffer (selected lines filled, the insertion bar).

namespace korvel {

// The kind's DrawContent.
void DrawVariableWindowContent();
void DrawSequenceNumberBox();
// Draws the rows rect again now.
void RedrawVariableWindowRows();

}  // namespace korvel
