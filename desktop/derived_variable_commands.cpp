/*
 * Evaluates formulas on demand, along two paths. For the expression window, the chosen text is
 * compiled into the shared result slot, the tree is taken from there and evaluated, and its value
 * goes back into the window as text. For icons, the object's relation and data are fetched, a
 * relation object is found or made to receive them, and a plain variable is created there and
 * selected.
 */
#include "desktop/derived_variable_commands.h"

#include <vector>

#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/text_windows.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/variable_relations.h"
#include "foundation/list_messages.h"
#include "lang/derived_variables.h"
#include "lang/formula_parser.h"
#include "lang/formula_scanner.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "platform/error_alerts.h"
#include "store/block_store.h"
#include "store/id_lists.h"
#include "store/object_events.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/relation_finding.h"
#include "store/text_vectors.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

constexpr int16_t kMessagesList = 17;
constexpr int16_t kNotDerivedItem = 3;
constexpr uint8_t kCarriageReturn = 13;

// The value's text: its items, each on a line of its own after the caret's line.
bool ValueLines(CellId value, std::vector<uint8_t>* out) {
  OwnedValue text;
  TextVector vector;
  if (!TextVectorOfValue(value, text.out(), &vector)) return false;
  for (int32_t i = 0; i < vector.count; ++i) {
    CountedString item;
    if (!GetTextVectorItem(vector, i, &item)) return false;
    // The return goes before each item, not after it: items 4 and 7 append return, 4, return, 7.
    // The first therefore starts below the formula's line and no empty line trails.
    out->push_back(kCarriageReturn);
    const std::span<const uint8_t> chars = CountedText(item);
    out->insert(out->end(), chars.begin(), chars.end());
  }
  return true;
}

}  // namespace

void CompileExpressionWindow() {
  // The slot is shared, so its content is set aside and put back on both ways out. Emptying it
  // first means that a tree found there later came from this compile.
  const CellId saved = GetResultSlot();
  ClearResultSlot();
  int32_t start = 0;
  int32_t end = 0;
  if (!SelectCaretLineOfWindowText(&start, &end)) {
    SetResultSlot(saved);
    return;
  }
  const CellId text = TakeWindowTextCell();
  const BlockId block = TextBlockOf(text);
  if (block != kNoBlock) CompileBlockText(block, start, end, CompileFormulaOfObject);
  ReleaseCellIfAny(text);
  // With an error pending the slot is emptied, so nothing a failed compile left there is evaluated
  // or written out.
  if (ErrorPending()) ClearResultSlot();
  CellId tree = kNoCell;
  TakeResultCell(&tree);
  if (tree != kNoCell) {
    OwnedValue value;
    std::vector<uint8_t> lines;
    if (ValueOfCell(tree, value.out()) && ValueLines(value.id(), &lines)) {
      InsertAtSelectionLineEnd(lines);
    }
    // Told whether or not the evaluation gave any text, because the tree has already been taken
    // out of the slot.
    ObjectMayBeUnheldHook().Tell(tree);
  }
  SetResultSlot(saved);
}

void EvaluateDerivedVariableIcon(CellId object) {
  if (!IsEvaluableObject(object)) {
    CountedString name;
    CountedString message;
    ObjectNameText(object, &name);
    ComposeListMessage(kMessagesList, kNotDerivedItem, name, &message);
    PostTextError(message, -1);
    return;
  }
  OwnedValue relation;
  OwnedValue data;
  if (!RelationOfObject(object, relation.out()) || !GetObjectData(object, data.out())) return;
  CellId relationObject = kNoCell;
  CellId folder = kNoCell;
  NewObjectFolderScope destination;
  CellId previous = kNoCell;
  // A relation object that already matches is reused, and its folder, when one is found, becomes
  // the destination for the new variable.
  if (FindRelationByValue(relation.id(), &relationObject)) {
    if (FindRelationFolderOf(relationObject, &folder)) SetNewObjectFolder(folder);
  } else {
    // No relation object holds the values' relation: the one new variables of that many
    // cases go into.
    RelationCriteria criteria;
    criteria.caseCount = RelationCaseCount(relation.id());
    if (!FindOrMakeRelationForCases(criteria, &previous, &relationObject)) return;
  }
  CountedString name;
  ObjectNameText(object, &name);
  CellId variable = kNoCell;
  if (MakeVariableFromCell(relationObject, data.id(), name, &variable)) SelectOnlyIcon(variable);
}

void EvaluateDerivedVariableCommand() {
  BlockId selected = kNoBlock;
  if (!SelectedIconObjects(&selected)) return;
  // The ids are copied out before the first evaluation, because each success selects only its new
  // variable and so replaces the selection being worked through.
  const std::vector<int32_t> objects = IdsInBlock(selected);
  FreeBlock(selected);
  for (CellId object : objects) {
    // A pending error ends the run: if the second of three icons leaves one, the third is not
    // evaluated.
    if (ErrorPending()) return;
    EvaluateDerivedVariableIcon(object);
  }
}

}  // namespace korvel
