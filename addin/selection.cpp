/*
 * Turns a selection, an operand, a text or a range object into one entry per sheet column,
 * gathered in the column table of the shared send state. Selections and operands are walked column
 * by column and handed to a routine, here AddColumnEntry; on this path whole columns are cut to
 * the used rows and all spans must match. Texts, also those read from a range object, are split at
 * commas and appended as they stand, without cutting or comparing. Finding the used part moves the
 * host's own selection for a moment and then puts it back.
 */
#include "addin/selection.h"

#include <string>
#include <vector>

#include "addin/host_calls.h"
#include "addin/variants.h"

namespace tolvex {

namespace {

// The limit itself is refused: a text of 253 characters is the longest that is parsed.
constexpr size_t kSelectionTextLimit = 254;

bool IsWholeColumn(uint16_t firstRow, uint16_t lastRow) {
  return firstRow == 0 && lastRow == kLastSheetRow;
}

bool IsWholeRow(uint8_t firstColumn, uint8_t lastColumn) {
  return firstColumn == 0 && lastColumn == kLastSheetColumn;
}

// The host's areas are checked before anything is built from them.
bool IsValidArea(const HostArea& area) {
  // Bounding the last row by the sheet bounds the first one too, since the first may not lie below
  // it.
  return area.firstRow <= area.lastRow && area.lastRow <= kLastSheetRow &&
         area.firstColumn <= area.lastColumn;
}

// Keeps a missing temporary operand apart from a refusal by the host: the first becomes
// kOutOfMemory, any other code becomes the failure the caller names.
FailureCode HostCallFailure(int32_t code, FailureCode failure) {
  return code == kMissingTempOperand ? kOutOfMemory : failure;
}

// Appends without cutting or comparing spans, as the entries of a selection text are.
FailureCode AppendColumnEntry(const ColumnEntry& entry) {
  ColumnTable& table = GetSendState().columns;
  if (table.count >= kColumnTableCapacity) return kTooManyColumns;
  table.entries[static_cast<size_t>(table.count++)] = entry;
  return kNoFailure;
}

// Walks the areas in order and stops at the first failure, so the routine may already have taken
// columns of earlier areas when a later one is refused.
FailureCode ForEachAreaColumn(const HostMultiReference& reference, ColumnRoutine routine,
                              void* value) {
  const std::span<const HostArea> areas = AreasOf(reference.areas);
  if (areas.empty()) return kNoCellsSelected;
  bool rowKnown = false;
  uint16_t lastUsedRow = kLastSheetRow;
  int32_t span = -1;
  for (const HostArea& area : areas) {
    if (!IsValidArea(area)) return kCannotExtractData;
    ColumnEntry entry;
    entry.firstRow = area.firstRow;
    entry.lastRow = area.lastRow;
    entry.sheetId = reference.sheetId;
    if (IsWholeColumn(area.firstRow, area.lastRow)) {
      // LastUsedRow moves the host's selection and back, so it is asked at most once, and only
      // when some area is a whole column. Such an area starts at row 0, so the cut cannot put its
      // last row above its first.
      if (!rowKnown) lastUsedRow = LastUsedRow();
      rowKnown = true;
      entry.lastRow = lastUsedRow;
    }
    // The span is the row count less one: rows 0 to 9 give 9. It is taken after the cut, so a
    // whole column matches a plain area that ends at the last used row.
    const int32_t rows = entry.lastRow - entry.firstRow;
    if (span < 0) span = rows;
    if (rows != span) return kRowCountsDiffer;
    // The counter is wider than the column type because an 8-bit one would wrap from 255 to 0 and
    // never get past a last column of 255.
    for (int32_t column = area.firstColumn; column <= area.lastColumn; ++column) {
      entry.column = static_cast<uint8_t>(column);
      if (FailureCode failure = routine(entry, value); failure != kNoFailure) return failure;
    }
  }
  return kNoFailure;
}

FailureCode ForEachSingleAreaColumn(const HostSingleReference& reference, ColumnRoutine routine,
                                    void* value) {
  HostArea area = reference.area;
  // A count of zero is taken as the whole sheet, which the code below then cuts in both
  // directions.
  if (reference.count == 0) area = HostArea{0, kLastSheetRow, 0, kLastSheetColumn};
  if (!IsValidArea(area)) return kCannotExtractData;
  // Tested before the cut, so a whole column of which only the first row is used still counts as a
  // column and not as a single cell.
  if (area.firstRow == area.lastRow && area.firstColumn == area.lastColumn) {
    return kSingleCellSelected;
  }
  const bool wholeColumn = IsWholeColumn(area.firstRow, area.lastRow);
  const bool wholeRow = IsWholeRow(area.firstColumn, area.lastColumn);
  if (wholeColumn || wholeRow) {
    // One measurement serves both directions, so the selection is moved only once even for a whole
    // sheet.
    const UsedExtent extent = GetUsedExtent();
    if (wholeColumn) area.lastRow = extent.lastRow;
    if (wholeRow) area.lastColumn = extent.lastColumn;
  }
  uint32_t sheetId = 0;
  // The sheet id is not read from the single reference; its columns are taken to lie on the active
  // sheet.
  if (!GetActiveSheetId(&sheetId)) return kNoActiveWorksheet;
  for (int32_t column = area.firstColumn; column <= area.lastColumn; ++column) {
    ColumnEntry entry;
    entry.column = static_cast<uint8_t>(column);
    entry.firstRow = area.firstRow;
    entry.lastRow = area.lastRow;
    entry.sheetId = sheetId;
    if (FailureCode failure = routine(entry, value); failure != kNoFailure) return failure;
  }
  return kNoFailure;
}

// Adds a column for every defined name that refers to a single area of a single column.
FailureCode AddDefinedNameColumns() {
  HostResult names;
  if (CallHost(HostFunction::kNames, names.Fill(), {}) != kHostSucceeded ||
      names->type != OperandType::kArray || names->value.array.values == nullptr) {
    // A host that gives no list of names is no failure; the selection simply gains no columns from
    // it.
    return kNoFailure;
  }
  const HostArray& array = names->value.array;
  const size_t count = size_t{array.rows} * array.columns;
  for (size_t i = 0; i < count; ++i) {
    const HostOperand& name = array.values[i];
    if (name.type != OperandType::kText) continue;
    HostResult definition;
    if (CallHost(HostFunction::kGetName, definition.Fill(),
                 {TempText("!" + OperandText(name))}) != kHostSucceeded ||
        definition->type != OperandType::kText) {
      continue;
    }
    std::string text = OperandText(*definition);
    // The definition comes as a formula, and only the part after the equals sign is passed on as
    // reference text: "=S!A1:A9" becomes "S!A1:A9".
    if (!text.empty() && text[0] == '=') text.erase(0, 1);
    HostResult reference;
    if (CallHost(HostFunction::kTextRef, reference.Fill(), {TempText(text)}) != kHostSucceeded ||
        reference->type != OperandType::kReference) {
      continue;
    }
    const std::span<const HostArea> areas = AreasOf(reference->value.reference.areas);
    // Names for several areas or several columns are skipped without a failure, like those that do
    // not resolve. Only a full table ends the loop early.
    if (areas.size() != 1 || !IsValidArea(areas[0]) ||
        areas[0].firstColumn != areas[0].lastColumn) {
      continue;
    }
    ColumnEntry entry;
    entry.column = areas[0].firstColumn;
    entry.firstRow = areas[0].firstRow;
    entry.lastRow = areas[0].lastRow;
    entry.sheetId = reference->value.reference.sheetId;
    if (FailureCode failure = AppendColumnEntry(entry); failure != kNoFailure) return failure;
  }
  return kNoFailure;
}

// The item must not be empty, as its first character is read at once; ParseSelectionText skips
// empty items.
FailureCode AddSelectionItem(std::string_view item) {
  if (item[0] == '!') {
    if (FailureCode failure = AddDefinedNameColumns(); failure != kNoFailure) return failure;
  }
  HostResult reference;
  int32_t code =
      CallHost(HostFunction::kTextRef, reference.Fill(), {TempText(item), TempBoolean(true)});
  if (code != kHostSucceeded) {
    // The text is tried again with the other flag only when the first call fails, and the code
    // reported is that of the second call.
    code =
        CallHost(HostFunction::kTextRef, reference.Fill(), {TempText(item), TempBoolean(false)});
  }
  if (code != kHostSucceeded) return HostCallFailure(code, kTextNotRange);
  HostResult coerced;
  const HostOperand* found = &*reference;
  if (found->type != OperandType::kReference) {
    if (CoerceOperand(found, OperandType::kReference, &coerced) != kHostSucceeded ||
        coerced->type != OperandType::kReference) {
      return kNoFailure;
    }
    found = &*coerced;
  }
  for (const HostArea& area : AreasOf(found->value.reference.areas)) {
    if (!IsValidArea(area)) return kCannotExtractData;
    for (int32_t column = area.firstColumn; column <= area.lastColumn; ++column) {
      ColumnEntry entry;
      entry.column = static_cast<uint8_t>(column);
      entry.firstRow = area.firstRow;
      entry.lastRow = area.lastRow;
      entry.sheetId = found->value.reference.sheetId;
      if (FailureCode failure = AppendColumnEntry(entry); failure != kNoFailure) return failure;
    }
  }
  return kNoFailure;
}

}  // namespace

// Reduces each kind of operand to a reference and hands it to one of the two walks above. A null
// or missing operand stands for the host's current selection. The workbook name is stored first,
// so it changes even when the call then fails.
FailureCode ForEachSelectedColumn(const HostOperand* operand, ColumnRoutine routine,
                                  void* value) {
  GetSendState().workbookName = GetWorkbookName();
  // Both results are declared outside the switch because found may point into them until the final
  // call.
  HostResult selection;
  HostResult converted;
  const HostOperand* found = operand;
  if (operand == nullptr || operand->type == OperandType::kMissing) {
    if (CallHost(HostFunction::kSelection, selection.Fill(), {}) != kHostSucceeded) {
      return kNoCellsSelected;
    }
    found = &*selection;
  }
  switch (found->type) {
    case OperandType::kText: {
      if (CallHost(HostFunction::kTextRef, converted.Fill(), {found}) != kHostSucceeded) {
        return kArgumentNotSelection;
      }
      if (converted->type == OperandType::kReference) {
        found = &*converted;
        break;
      }
      // This result lives only inside the case, so the walk is run and returned from here instead
      // of after the switch.
      HostResult reference;
      if (CoerceOperand(&*converted, OperandType::kReference, &reference) != kHostSucceeded ||
          reference->type != OperandType::kReference) {
        return kTextNotSelection;
      }
      return ForEachAreaColumn(reference->value.reference, routine, value);
    }
    case OperandType::kReference:
      break;
    case OperandType::kSingleReference:
      return ForEachSingleAreaColumn(found->value.single, routine, value);
    default:
      if (CoerceOperand(found, OperandType::kReference, &converted) != kHostSucceeded ||
          converted->type != OperandType::kReference) {
        return kArgumentNotSelection;
      }
      found = &*converted;
      break;
  }
  return ForEachAreaColumn(found->value.reference, routine, value);
}

FailureCode AddColumnEntry(const ColumnEntry& entry, void* /*value*/) {
  ColumnTable& table = GetSendState().columns;
  if (table.count >= kColumnTableCapacity) return kTooManyColumns;
  ColumnEntry added = entry;
  // The walks above have already cut whole columns; this covers an entry passed in directly with
  // its full height.
  if (IsWholeColumn(added.firstRow, added.lastRow)) added.lastRow = LastUsedRow();
  // Comparing with the last entry alone is enough while the table is filled only through here, as
  // each entry matched the one before it. Rows 0 to 9 and then 1 to 10 both span 9 and pass.
  if (table.count > 0) {
    const ColumnEntry& last = table.entries[static_cast<size_t>(table.count - 1)];
    if (added.lastRow - added.firstRow != last.lastRow - last.firstRow) return kRowCountsDiffer;
  }
  added.kind = ColumnKind::kNumeric;
  table.entries[static_cast<size_t>(table.count++)] = added;
  return kNoFailure;
}

// Adds to the table without clearing it, so several texts can build up one selection. Entries
// added before a failing item stay in the table.
FailureCode ParseSelectionText(std::string_view text) {
  uint32_t sheetId = 0;
  if (!GetActiveSheetId(&sheetId)) return kNoActiveWorksheet;
  GetSendState().workbookName = GetWorkbookName();
  if (text.size() >= kSelectionTextLimit) return kRangeTooLong;
  size_t start = 0;
  // For "A:A,C:C", of 7 characters, the items start at 0 and 4; the second ends at the text's end,
  // start becomes 8 and the loop stops. Empty items between or after commas are skipped.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    if (!item.empty()) {
      if (FailureCode failure = AddSelectionItem(item); failure != kNoFailure) return failure;
    }
    start = comma + 1;
  }
  return kNoFailure;
}

// Asks the object for its Address property and parses the text it gives. A negative status from
// the object is returned unchanged, so the result need not be one of the add-in's own failure
// constants.
FailureCode ColumnsFromRangeObject(DispatchObject* const* object) {
  if (object == nullptr || *object == nullptr || (*object)->table == nullptr) {
    return kArgumentNotSelection;
  }
  DispatchObject* range = *object;
  int32_t dispatchId = 0;
  int32_t status =
      range->table->GetIdOfName(range, u"Address", kSystemDefaultLocale, &dispatchId);
  if (status < 0) return status;
  Variant result{VariantType::kEmpty, {}};
  status = range->table->Invoke(range, dispatchId, kSystemDefaultLocale, kPropertyGet, &result);
  if (status < 0) return status;
  std::string text;
  // Each element is parsed as a text of its own, so the length limit applies to each and not to
  // their sum. An array without elements adds nothing and succeeds.
  if (result.type == VariantType::kVariantArray) {
    const VariantArray& array = result.value.array;
    for (uint32_t i = 0; array.elements != nullptr && i < array.count; ++i) {
      if (FailureCode failure = VariantToText(array.elements[i], &text); failure != kNoFailure) {
        return failure;
      }
      if (FailureCode failure = ParseSelectionText(text); failure != kNoFailure) return failure;
    }
    return kNoFailure;
  }
  if (FailureCode failure = VariantToText(result, &text); failure != kNoFailure) return failure;
  return ParseSelectionText(text);
}

FailureCode CollectSelectionColumns() {
  GetSendState().columns.count = 0;
  if (FailureCode failure = ForEachSelectedColumn(nullptr, AddColumnEntry, nullptr);
      failure != kNoFailure) {
    return failure;
  }
  // Runs only once every column is in the table, replacing nothing when the collection failed part
  // way.
  DetectColumnKinds();
  return kNoFailure;
}

UsedExtent GetUsedExtent() {
  UsedExtent extent;
  HostResult saved;
  // Nothing has been moved yet, so there is no selection to put back here; the caller gets the
  // extent's initial values.
  if (CallHost(HostFunction::kSelection, saved.Fill(), {}) != kHostSucceeded) return extent;
  HostResult answer;
  if (CallHost(HostFunction::kSelectLastCell, answer.Fill(), {}) == kHostSucceeded) {
    HostResult last;
    if (CallHost(HostFunction::kSelection, last.Fill(), {}) == kHostSucceeded) {
      // The span points into last, or into its area list, so the extent has to be read before this
      // block ends.
      std::span<const HostArea> areas;
      if (last->type == OperandType::kReference) areas = AreasOf(last->value.reference.areas);
      if (last->type == OperandType::kSingleReference && last->value.single.count > 0) {
        areas = {&last->value.single.area, 1};
      }
      if (!areas.empty() && IsValidArea(areas[0])) {
        extent.lastRow = areas[0].lastRow;
        extent.lastColumn = areas[0].lastColumn;
      }
    }
  }
  // Put the user's selection back, its whole columns and rows cut to the used part.
  std::vector<HostArea> areas;
  HostOperand restored = *saved;
  if (saved->type == OperandType::kReference) {
    const std::span<const HostArea> found = AreasOf(saved->value.reference.areas);
    areas.assign(found.begin(), found.end());
  } else if (saved->type == OperandType::kSingleReference) {
    areas.push_back(saved->value.single.area);
  }
  for (HostArea& area : areas) {
    // With a last used row of 99, a whole column becomes rows 0 to 99. If the measurement failed,
    // the extent's initial values are used for the cut.
    if (IsWholeColumn(area.firstRow, area.lastRow)) area.lastRow = extent.lastRow;
    if (IsWholeRow(area.firstColumn, area.lastColumn)) area.lastColumn = extent.lastColumn;
  }
  if (saved->type == OperandType::kSingleReference && !areas.empty()) {
    restored.value.single.area = areas[0];
    CallHost(HostFunction::kSelect, nullptr, {&restored});
  } else if (saved->type == OperandType::kReference) {
    // The list must outlive the select call, since the restored operand only refers to it.
    const OwnedAreaList list = MakeAreaList(areas);
    if (list.bytes != nullptr) {
      restored.value.reference.areas = list.list();
      CallHost(HostFunction::kSelect, nullptr, {&restored});
    }
  }
  return extent;
}

uint16_t LastUsedRow() { return GetUsedExtent().lastRow; }

uint8_t LastUsedColumn() { return GetUsedExtent().lastColumn; }

}  // namespace tolvex
