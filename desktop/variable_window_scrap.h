#pragma once
// Cases on the clipboard as text, both ways: the clipboard windows' lines become rows of
// text (the windows' items side by side between delimiters, a CR after each row), and text
// from the clipboard becomes clipboard lines of the current window's relation (one column per
// window of the editing sequence).

namespace korvel {

// The clipboard's text block made from the clipboard windows' lines; false (710 posted) when
// the text would pass what a block holds.
bool CasesToTextBlock();
// The clipboard's text as the current window's clipboard lines; false without a variable
// window in front or without text.
bool TextToCases();

}  // namespace korvel
