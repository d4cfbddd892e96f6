/*
 * Chooses what an information window shows for the object it describes, gathers that object's
 * texts, and edits the tree of overlay layers under a scatterplot. An edit is given a place, not a
 * layer: LayerAtPlace reads what stands there, PutIntoPlace writes it together with the link back
 * to the owner, and PlotOfPlace climbs those links to the plot to invalidate. Holder and layer
 * must go on naming one another, or PlaceOfLayer no longer finds the layer. A place is a snapshot,
 * since inserting or deleting in a group shifts the indexes behind it.
 */
#include "desktop/plot_info_window.h"

#include "desktop/trash.h"
#include "foundation/dates.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "lang/object_answers.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/id_lists.h"
#include "store/name_table.h"
#include "store/object_kinds.h"
#include "store/property_table.h"
#include "store/sub_objects.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr uint16_t kScatterplotKind = 22;
constexpr uint16_t kButtonKind = 35;
constexpr int16_t kInfoTexts = 55;
constexpr int16_t kCreatedText = 11;
constexpr int16_t kModifiedText = 12;
constexpr int16_t kCasesText = 13;
constexpr int16_t kInsertAfterItem = 101;
constexpr int16_t kInsertBeforeItem = 102;
constexpr int16_t kDeleteItem = 103;
constexpr int16_t kAddScatterOverlayItem = 105;
// A -102 chain read from a damaged file may loop.
constexpr int32_t kDeepestLayerTree = 1000;

bool LayerCode(CellId layer, uint16_t* code) {
  const Cell* cell = FindLiveCell(layer);
  if (cell == nullptr || cell->kind != static_cast<uint16_t>(CellKind::KindCodedObject)) {
    return false;
  }
  *code = static_cast<uint16_t>(cell->fcdr);
  return true;
}

bool IsLayerGroup(CellId object) {
  // LayerCode must answer true before the code counts: the initial 0 equals kLayerGroupCode, so a
  // dead cell would otherwise pass for a group.
  uint16_t code = 0;
  return LayerCode(object, &code) && code == kLayerGroupCode;
}

CountedString StampText(int16_t item, uint32_t seconds) {
  CountedString text;
  CopyListString(&text, kInfoTexts, item);
  CountedString stamp;
  FormatSeconds1904(seconds, &stamp);
  AppendCountedString(&text, stamp);
  return text;
}

void ChangedLayers(const LayerPlaceRecord& place) {
  const CellId plot = PlotOfPlace(place);
  if (IsObjectCell(plot)) InvalidateAllContexts(plot);
}

// The place's reference becomes the layer (-1 empties it), which names the owner back.
bool PutIntoPlace(const LayerPlaceRecord& place, CellId layer) {
  // A group stores -1 as an element and keeps its length; a property place is emptied by removing
  // the property. The layer that stood there before keeps its -102, which the caller has to
  // settle.
  if (place.key == kSubObjectListKey) {
    if (!SetIdInPropertyAt(place.owner, place.key, place.index, layer)) return false;
  } else if (layer == kNoCell) {
    RemoveProperty(place.owner, place.key);
  } else if (!SetProperty(place.owner, place.key, layer)) {
    return false;
  }
  // Written after the holder took the layer, so a refused put leaves the layer's old -102 alone.
  if (layer != kNoCell) SetProperty(layer, kOwnerKey, place.owner);
  return true;
}

void ReleaseLayer(CellId layer) {
  if (!IsObjectCell(layer)) return;
  RemoveProperty(layer, kOwnerKey);
  QueueObjectForDiscard(layer);
}

// A group made to hold the plot's layer and an empty place beside it.
bool GroupAroundLayer(const LayerPlaceRecord& place, CellId layer, bool after) {
  CellId group = kNoCell;
  BlockId block = kNoBlock;
  if (!NewCodedObjectCell(kLayerGroupCode, &group)) return false;
  // One empty place, the layer put before or after it.
  if (!NewCellIdBlock(1, &block)) return false;
  // With after set the list becomes {layer, -1}, otherwise {-1, layer}. Until the attach succeeds
  // the block still belongs to this function, hence the FreeBlock on failure.
  if (!InsertIdAt(block, after ? 0 : 1, layer) ||
      !AttachSubObjectListAt(group, block, kSubObjectListKey)) {
    FreeBlock(block);
    SetProperty(layer, kOwnerKey, place.owner);
    return false;
  }
  if (PutIntoPlace(place, group)) return true;
  // The layer stays where it was; the group, holding nothing, is left to the orphan check.
  DeleteIdInPropertyAt(group, kSubObjectListKey, after ? 0 : 1);
  SetProperty(layer, kOwnerKey, place.owner);
  return false;
}

}  // namespace

PlotInfoContent PlotInfoContentOf(CellId infoObject, CellId* described) {
  int32_t object = kNoCell;
  // On kNothing the caller's described is left unwritten.
  if (!GetProperty(infoObject, kDescribedObjectKey, &object) || !IsObjectCell(object)) {
    return PlotInfoContent::kNothing;
  }
  *described = object;
  switch (WindowKindOfObject(object)) {
    case kScatterplotKind: return PlotInfoContent::kScatterplotRows;
    case kButtonKind: return PlotInfoContent::kCommandView;
    default: return PlotInfoContent::kObjectInfo;
  }
}

std::vector<CountedString> ObjectInfoTexts(CellId object) {
  std::vector<CountedString> texts;
  int32_t index = -1;
  if (GetNameRecordIndex(object, &index)) {
    const std::span<NameRecord> records = NameRecords();
    // An index outside the name table drops both stamps, so a text's position in the result does
    // not tell which one it is.
    if (index >= 0 && static_cast<size_t>(index) < records.size()) {
      const NameRecord record = records[static_cast<size_t>(index)];
      texts.push_back(StampText(kCreatedText, record.created));
      texts.push_back(StampText(kModifiedText, record.modified));
    }
  }
  int32_t cases = 0;
  if (CaseCountOfObject(object, &cases)) {
    CountedString text;
    CopyListString(&text, kInfoTexts, kCasesText);
    AppendInteger(&text, cases);
    texts.push_back(text);
  }
  return texts;
}

CellId LayerAtPlace(const LayerPlaceRecord& place) {
  int32_t layer = kNoCell;
  if (place.key == kSubObjectListKey) {
    if (!IdInPropertyAt(place.owner, place.key, place.index, &layer)) return kNoCell;
  } else if (!GetProperty(place.owner, place.key, &layer)) {
    return kNoCell;
  }
  // An id that is no longer an object reads as an empty place, so AddScatterOverlay may overwrite
  // it.
  return IsObjectCell(layer) ? layer : kNoCell;
}

bool PlaceOfLayer(CellId layer, LayerPlaceRecord* out) {
  int32_t owner = kNoCell;
  if (!GetProperty(layer, kOwnerKey, &owner) || !IsObjectCell(owner)) return false;
  int32_t held = kNoCell;
  if (GetProperty(owner, kOverlayLayerKey, &held) && held == layer) {
    *out = LayerPlaceRecord{owner, kOverlayLayerKey, 0};
    return true;
  }
  int32_t index = 0;
  // The list counts only when the owner is a layer group; a -105 on another kind of object gives
  // no layer place.
  if (!IsLayerGroup(owner) || !FindIdInProperty(owner, kSubObjectListKey, layer, &index)) {
    return false;
  }
  *out = LayerPlaceRecord{owner, kSubObjectListKey, index};
  return true;
}

CellId PlotOfPlace(const LayerPlaceRecord& place) {
  CellId object = place.owner;
  // A plot's own place ends the climb at once, as its owner is no group. An answer other than
  // kNoCell is still not checked to be an object, so callers test it with IsObjectCell.
  for (int32_t depth = 0; depth < kDeepestLayerTree && IsLayerGroup(object); ++depth) {
    object = GetPropertyOr(object, kOwnerKey, kNoCell);
  }
  return IsLayerGroup(object) ? kNoCell : object;
}

LayerShape ShapeOfLayer(CellId layer) {
  if (layer == kNoCell) return LayerShape::kEmpty;
  uint16_t code = 0;
  // A cell that is dead or not a coded object is kOther, not kEmpty: something is still named
  // there.
  if (!LayerCode(layer, &code)) return LayerShape::kOther;
  if (code == kLayerGroupCode) return LayerShape::kGroup;
  return code == kScatterLayerCode ? LayerShape::kScatter : LayerShape::kOther;
}

bool AddScatterOverlay(const LayerPlaceRecord& place) {
  bool added = false;
  CellId layer = kNoCell;
  // The place is tested first, so an occupied one costs no new cell.
  if (LayerAtPlace(place) == kNoCell && NewCodedObjectCell(kScatterLayerCode, &layer)) {
    // A layer the place cannot take is left to the orphan check, which made it.
    added = PutIntoPlace(place, layer);
    if (added) ChangedLayers(place);
  }
  RequestWindowUpdate();
  return added;
}

bool InsertLayerPlace(const LayerPlaceRecord& place, bool after) {
  const CellId layer = LayerAtPlace(place);
  bool inserted = false;
  if (layer != kNoCell) {
    if (place.key == kSubObjectListKey) {
      // In {A, B} with the place at 0, after gives {A, -1, B} and before gives {-1, A, B}; in the
      // second case the place's index then names the new empty element, not A.
      inserted = InsertIdInProperty(place.owner, place.key, after ? place.index + 1 : place.index,
                                    kNoCell);
    } else {
      inserted = GroupAroundLayer(place, layer, after);
    }
    if (inserted) ChangedLayers(place);
  }
  RequestWindowUpdate();
  return inserted;
}

bool DeleteLayer(const LayerPlaceRecord& place) {
  const CellId layer = LayerAtPlace(place);
  bool removed = false;
  if (layer != kNoCell) {
    // Found before anything is taken out: releasing a collapsed group removes its -102, and the
    // climb from this place would then stop short of the plot.
    const CellId plot = PlotOfPlace(place);
    if (place.key != kSubObjectListKey) {
      removed = PutIntoPlace(place, kNoCell);
    } else if (DeleteIdInPropertyAt(place.owner, place.key, place.index)) {
      removed = true;
      const int32_t left = IdCountInProperty(place.owner, place.key);
      LayerPlaceRecord groupPlace;
      // Deleting A from {A, B} leaves {B}: B moves into the group's own place and the group is
      // released. From {A, -1} only -1 is left, so the group's place becomes empty. One level
      // collapses per call; the holder above is not examined.
      if (left <= 1 && PlaceOfLayer(place.owner, &groupPlace)) {
        int32_t last = kNoCell;
        if (left == 1) IdInPropertyAt(place.owner, place.key, 0, &last);
        // The survivor leaves the group before the group goes, so that nothing holds it twice.
        if (left == 1) DeleteIdInPropertyAt(place.owner, place.key, 0);
        if (PutIntoPlace(groupPlace, IsObjectCell(last) ? last : kNoCell)) {
          ReleaseLayer(place.owner);
        } else if (left == 1) {
          // The group could not be replaced, so the survivor goes back to index 0 and the group
          // stays with one element.
          InsertIdInProperty(place.owner, place.key, 0, last);
        }
      }
    }
    if (removed) {
      ReleaseLayer(layer);
      if (IsObjectCell(plot)) InvalidateAllContexts(plot);
    }
  }
  RequestWindowUpdate();
  return removed;
}

void RunLayerPopupChoice(const LayerPlaceRecord& place, int16_t item) {
  // The item is not checked against what the place holds; the edits do that themselves, so adding
  // to a filled place or deleting from an empty one changes nothing.
  switch (item) {
    case kAddScatterOverlayItem: AddScatterOverlay(place); break;
    case kInsertAfterItem: InsertLayerPlace(place, true); break;
    case kInsertBeforeItem: InsertLayerPlace(place, false); break;
    case kDeleteItem: DeleteLayer(place); break;
    default: break;
  }
}

}  // namespace korvel
