#pragma once
// What the runs of the whole program on a layout make before their steps: variables to
// picture, plain pictures, the layout itself, and where its window lies on the screen.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/block_table.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "testing/program_scenario.h"

namespace korvel {

// A new variable of the name in a new relation of three cases, its items "1", "2" and "3";
// kNoCell when it could not be made.
CellId ThreeCaseVariableForTest(const char* name);

// A new picture, width by height, of the one colour.
BlockId SolidPictureForTest(int32_t width, int32_t height, uint32_t colour);

// A new layout, placed and queued to open as the New command does; kNoCell when none was made.
CellId NewQueuedLayoutForTest();

// The top-left corner of the object's window on the screen, left as it was when the object has
// no window; false when its window record could not be read.
bool WindowOriginForTest(CellId object, int32_t* h, int32_t* v);

// The body run with the object's window as the current port, the port before it restored after.
template <typename Body>
void InWindowPortOf(CellId object, Body body) {
  const SavedWindowState saved;
  EnterWindowPort(object);
  body();
}

// The steps run on an 800 by 600 screen, then each failure they noted reported: they run in
// the program's turns, where an assertion could not stop them.
void RunLayoutSteps(std::span<const ScenarioStep> steps, const std::vector<std::string>& failures);

}  // namespace korvel
