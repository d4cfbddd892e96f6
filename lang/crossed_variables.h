#pragma once
// Crossed categorical variables: "Cross(y,x)" combines categorical variables of one relation
// into one whose categories are every combination of theirs, the first argument changing
// slowest, each labelled with the arguments' labels joined by a comma. The crossed object is
// an analysis window of subkind 10 (type code 268) that answers data, text and categories
// from its arguments' category records, and publishes one level variable per argument
// (YLevels, XLevels, ZLevels, TLevels) showing, for each crossed category, that argument's
// own label. The command that makes one, filing it and its level variables, is the
// desktop's (desktop/crossed_variable_commands.h); its window is the analyses'.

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
inline constexpr int32_t kCrossedVariableCode = 268;  // the type code

// An analysis window of subkind 10.
bool IsCrossedObject(CellId object);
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

}  // namespace korvel
