#pragma once
// What the items of a window's popup do for the window's object (the popup itself is drawn
// and offered by the window manager): show its numbers, its equation or result, its
// comments, and switch its automatic update.

namespace korvel {

// "Show Numbers": the companion variable of the window's object, made when missing, is
// queued for update.
void ShowNumbersCommand();
// "Show Equation" and "Show Result": the window's object is queued for update.
void ShowEquationCommand();
// "Show Comments" and "Make Comments": the comments (-29) of the window's container (the
// window itself without one), made first when missing, are queued for update.
void ShowCommentsCommand();
// "Turn On Automatic Update" and "Turn Off Automatic Update": the window's automatic-update
// flag flips and the title mark follows; when it is now on and the window has inputs it has
// not applied, its update is requested.
void ToggleAutomaticUpdateCommand();
// "Make Main View": the window's object becomes the main view of its container (of itself
// without one), so that opening the container's icon opens this window.
void MakeMainViewCommand();
// "Locate Icon": the window's object's icon is selected alone and revealed.
void LocateIconCommand();

}  // namespace korvel
