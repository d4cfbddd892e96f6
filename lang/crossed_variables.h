#pragma once
// Crossed categorical variables: "Cross(y,x)" combines categorical variables of one relation
// into one whose categories are every combination of theirs, the first argument changing
// slowest, each labelled with the arguments' labels joined by a comma. The crossed object is
// an analysis window of subkind 10 (type code 268) that answers data, text and categories
// from its arguments' category records, and publishes one level variable per argument
// (YLevels, XLevels, ZLevels, TLevels) showing, for each crossed category, that argument's
// own label.

#include <cstdint>

#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int16_t kCrossedTitleList = 90;
inline constexpr int16_t kCrossedTitleItem = 14;      // "Cross"
inline constexpr int16_t kDropLabelsItem = 236;       // "Drop Labels"
inline constexpr int16_t kCrossedSeparatorItem = 237;  // ","
inline constexpr uint16_t kNoCaseLabelsItem = 10;     // list 19: "Cannot get case labels ..."
inline constexpr int32_t kLevelVariableCount = 4;

// Command 2214: the crossed object over the listed variables (the block stays the caller's),
// filed, the level variables of its first four arguments published, its icon selected alone.
void CrossCommand(BlockId variables, CellId selector);
// The analysis window of subkind 10, with a companion variable icon as its main view.
bool OpenCrossWindow(CellId object);
// One crossing step: a mapping from the records' common relation onto a new relation of
// ny x nx categories, labelled "y,x" when both have labels. Records of different relations
// post 717; more than 2147483647 categories post 714.
bool CrossVariables(CellId y, CellId x, CellId* out);
// Result item 0-3 to its function 247-250 (YLevels ... TLevels), -1 otherwise; and back.
int32_t CrossResultItemToCode(int32_t item);
int32_t CrossResultCodeToItem(int32_t function);

// For the current object: text (one crossed label per case) and categories (the crossed
// record) of a crossed variable.
void AnswerCrossedVariableRequest();
// For the current object: modes 0-4 of the result item asked.
void AnswerCrossedResultItem();
// The popup item "Drop Labels": the level variables of the current window's crossed object,
// published again.
void DropLabelsCommand();
// The level variables of the object's first four arguments, found or made, and filed.
void PublishLevelVariables(CellId object);

}  // namespace korvel
