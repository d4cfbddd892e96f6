#pragma once
// The information window (analysis subkind 9) of an object, what it is laid out from, and the
// edits of a scatterplot's overlay layers that its rows offer.
//
// Overlay layers: the plot's -166 holds one layer as a sub-object, or nothing. A layer is a
// coded object: code 1 a scatter layer (its Y in -36, its X in -37), code 0 a group whose
// -105 lists its layers, -1 standing for an empty place. Every layer names its holder in
// -102.

#include <cstdint>
#include <vector>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr PropertyKey kDescribedObjectKey = -16;
inline constexpr PropertyKey kOverlayLayerKey = -166;
inline constexpr uint16_t kLayerGroupCode = 0;
inline constexpr uint16_t kScatterLayerCode = 1;

// What an information window shows, by the kind of the object its -16 describes.
enum class PlotInfoContent {
  kNothing,          // no -16
  kScatterplotRows,  // kind 22: the plot's arguments, selector and overlay layers
  kCommandView,      // kind 35: the button's action as the command view shows it
  kObjectInfo,       // any other: created, modified and the case count
};
PlotInfoContent PlotInfoContentOf(CellId infoObject, CellId* described);

// The texts of the object's information group, in order: "Created: " and "Modified: " with
// the stamps of its name record, when it has one, then "Cases: " and the case count, when it
// has one.
std::vector<CountedString> ObjectInfoTexts(CellId object);

// Where a layer sits, or could: the plot's -166, or the element at index of a group's -105.
struct LayerPlaceRecord {
  CellId owner = kNoCell;
  PropertyKey key = kOverlayLayerKey;
  int32_t index = 0;
};

// The layer at the place, -1 for an empty place (and for a place that does not exist).
CellId LayerAtPlace(const LayerPlaceRecord& place);
// The place that holds the layer, read from its -102; false when its holder does not hold
// it.
bool PlaceOfLayer(CellId layer, LayerPlaceRecord* out);
// The plot whose layer tree holds the place: the first holder up the chain that is no group.
CellId PlotOfPlace(const LayerPlaceRecord& place);

enum class LayerShape { kEmpty, kGroup, kScatter, kOther };
LayerShape ShapeOfLayer(CellId layer);

// Each invalidates the plot's contexts and requests the current window's update after a
// change. AddScatterOverlay puts a new scatter layer with empty slots into an empty place;
// a layer that cannot be made leaves it empty. InsertLayerPlace adds an empty place after
// or before the layer at the place: beside it in its group, or, for the plot's own layer,
// in a new group that takes the layer's place. DeleteLayer takes the layer out and queues
// it for the orphan check; a group left with one element gives way to it, a group left
// with none leaves its place empty. The update is requested even when nothing changed.
bool AddScatterOverlay(const LayerPlaceRecord& place);
bool InsertLayerPlace(const LayerPlaceRecord& place, bool after);
bool DeleteLayer(const LayerPlaceRecord& place);

// The layer rows' popups (string list 90): 105 "Add Scatter OverLay" on an empty place; 101
// "Insert After", 102 "Insert Before" and 103 "Delete" on a layer.
void RunLayerPopupChoice(const LayerPlaceRecord& place, int16_t item);

}  // namespace korvel
