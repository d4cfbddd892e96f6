#pragma once
// One icon moved by a drop (a DropRecord), the rules that take or refuse it, and dropping the
// selected icons onto an icon: a folder, a corkboard or a slide show. The target's list makes
// room for the icon before the icon leaves its holders, so a move that cannot be made leaves
// the icon where it was.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

enum class DropMode : uint16_t {
  kIntoTarget = 0,         // into the target folder
  kIntoCurrentFolder = 1,  // at the end of the current window's folder
  kBeforeIcon = 2,         // before the icon in extra, in the current window's folder
  kOntoDesktop = 3,        // onto the desktop at the point in extra (v in the low half)
};

struct DropRecord {
  CellId object = kNoCell;
  CellId target = kNoCell;
  DropMode mode = DropMode::kIntoTarget;
  int32_t extra = 0;
};

// Whether the record's target takes its object, by the object's kind. A holder chain starts
// at the target itself.
bool CanDropObject(const DropRecord& drop);
// Takes or refuses the drop (a variable refused for another relation joins that relation
// when its cases fit, error 724 when not); false when nothing moved.
bool RunDropRecord(const DropRecord& drop);

bool DropObjectOnTarget(CellId object, CellId target);
bool DropObjectInCurrentFolder(CellId object);
bool DropObjectBefore(CellId object, CellId before);
bool DropObjectOnDesktop(CellId object, int16_t v, int16_t h);

// Icons that dragged icons can be dropped on: folders and relations, corkboards and slide
// shows.
bool AcceptsDrops(CellId icon);

// Stores the target in role 9 and posts special command 5.
void DropSelectionOnIcon(CellId target);
// Special command 5: each selected icon moved onto the target of role 9 by its kind; the
// target shown again, the windows of trashed objects closed when it lies in the trash.
void DropSelectedIconsOnTarget();
// The current window's drop: its own object as the target.
void DropSelectionOnCurrentWindow();

// Task level 21: while a document is open, the windows of the objects in the trash close.
void CloseTrashedWindows();

}  // namespace korvel
