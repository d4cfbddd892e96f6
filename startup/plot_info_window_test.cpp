// The information window of an object: made once and then brought back, what it shows by
// the described object's kind, the object's information texts, and the edits of a
// scatterplot's overlay layers.

#include "desktop/plot_info_window.h"
#include "desktop/show_plot_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "analyses/analysis_windows.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "platform/event_queue.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/name_table.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/window_update.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// Tests an object's information window and the edits of a plot's overlay layers. The object and
// its window name each other, through kDisplayedByKey on the object and kDescribedObjectKey on the
// window, and ShowPlotInfo makes the pair once and queues the window for update. The layers form a
// tree under the plot's kOverlayLayerKey: a group lists its places in kSubObjectListKey, and each
// layer names its holder in kOwnerKey, so an edit has to keep both directions in step. The queue
// of pending updates and the discard queue are shared state, which the tests clear or run at set
// points to see what one step did.
std::string Text(const CountedString& text) {
  const std::span<const uint8_t> bytes = CountedText(text);
  return std::string(bytes.begin(), bytes.end());
}

// A missing property reads as kNoCell, the same value that marks an empty place in a group.
CellId Held(CellId object, PropertyKey key) { return GetPropertyOr(object, key, kNoCell); }

// A byte of the object's state block as its window sees it (through the cache).
int gReadByte = -1;
// The lambda is passed as a plain function pointer and so can capture nothing; the byte comes out
// through gReadByte. It is set to -1 first, so an offset past the block's end gives -1, which no
// byte can equal.
int WindowByte(CellId object, int32_t offset) {
  gReadByte = -1;
  CallInObjectWindow(object, offset, +[](int32_t at) {
    const std::span<uint8_t> block = GetCurrentWindowState();
    if (static_cast<size_t>(at) < block.size()) gReadByte = block[static_cast<size_t>(at)];
  });
  return gReadByte;
}

// Empty places are kept as kNoCell, so a position in the result is the place's index in the group.
std::vector<int32_t> GroupList(CellId group) {
  std::vector<int32_t> ids;
  const int32_t count = IdCountInProperty(group, kSubObjectListKey);
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = kNoCell;
    EXPECT_TRUE(IdInPropertyAt(group, kSubObjectListKey, i, &id));
    ids.push_back(id);
  }
  return ids;
}

class PlotInfo : public NewDocumentTest {
 protected:
  void SetUp() override {
    NewDocumentTest::SetUp();
    // Updates queued while the document was made are dropped, so the counts in the tests start
    // from zero.
    ClearPendingUpdates();
  }
  static CellId InfoOf(CellId object) { return Held(object, kDisplayedByKey); }
};

TEST_F(PlotInfo, ShowPlotInfoMakesTheWindowOnceAndThenQueuesIt) {
  const CellId variable = NamedObjectForTest("height");
  ShowPlotInfo(variable);
  const CellId info = InfoOf(variable);
  ASSERT_TRUE(IsObjectCell(info));
  EXPECT_EQ(Held(info, kDescribedObjectKey), variable);
  EXPECT_EQ(WindowKindOfObject(info), kAnalysisWindowKind);
  EXPECT_EQ(WindowByte(info, 14), 9);                      // subkind
  EXPECT_EQ(WindowByte(info, kAutomaticUpdateOffset), 1);  // follows changes
  EXPECT_EQ(WindowByte(info, kUpdateStateOffset), kWindowUpdateRequested);
  EXPECT_EQ(Held(info, kShownInFolderKey), variable);  // in the described object's contents
  ASSERT_EQ(PendingUpdateIds().size(), 1u);
  EXPECT_EQ(PendingUpdateIds()[0], info);
  // The queue is emptied so that the entry found below can only come from the second call.
  ClearPendingUpdates();
  ShowPlotInfo(variable);
  EXPECT_EQ(InfoOf(variable), info);
  ASSERT_EQ(PendingUpdateIds().size(), 1u);
  EXPECT_EQ(PendingUpdateIds()[0], info);
}

// A -10 from a damaged file, or one whose information object was since discarded, names no
// window of this object: a new one is made rather than the stray cell opened.
TEST_F(PlotInfo, AStrayDisplayedByIdIsNotTakenForTheWindow) {
  const CellId variable = NamedObjectForTest("height");
  const CellId other = NamedObjectForTest("weight");
  // Three kinds of stray id: an object that describes nothing, a cell that is no object, and a
  // number far above the ids in use.
  for (const int32_t stray : {other, IntegerCellForTest(4), 999999}) {
    ASSERT_TRUE(SetProperty(variable, kDisplayedByKey, stray));
    ClearPendingUpdates();
    ShowPlotInfo(variable);
    const CellId info = InfoOf(variable);
    EXPECT_NE(info, stray);
    EXPECT_EQ(Held(info, kDescribedObjectKey), variable) << stray;
    ASSERT_EQ(PendingUpdateIds().size(), 1u);
    EXPECT_EQ(PendingUpdateIds()[0], info);
    // Each round ends with the link to its new window removed, so the next stray id is not set
    // over a good one.
    RemoveProperty(variable, kDisplayedByKey);
  }
  ClearError();
}

TEST_F(PlotInfo, AWindowThatCannotBeMadeLeavesNothingBehind) {
  const CellId variable = NamedObjectForTest("height");
  // Without a maker ShowPlotInfo fails partway. The live cells are counted after this and before
  // the call, so a cell left over from the attempt would raise the count.
  PlotInfoWindowMaker().Clear();
  const size_t before = LiveCells().size();
  ShowPlotInfo(variable);
  EXPECT_EQ(GetErrorState().errorCode, kUnavailableCommandError);
  ClearError();
  EXPECT_FALSE(HasProperty(variable, kDisplayedByKey));
  EXPECT_TRUE(PendingUpdateIds().empty());
  EXPECT_EQ(LiveCells().size(), before);
  // The maker is shared by the whole program, so it must be put back for the tests that follow.
  // The checks above are EXPECTs, which let the test reach this line even when they fail.
  PlotInfoWindowMaker().Set(MakePlotInfoWindowBlock);
}

TEST_F(PlotInfo, InfoShowsEachSelectedIcon) {
  const CellId first = NamedObjectForTest("height");
  const CellId second = NamedObjectForTest("weight");
  SelectIconAsY(first);
  SelectIconAsY(second);
  InfoCommand();
  ASSERT_EQ(PendingUpdateIds().size(), 2u);
  // The windows are queued in the order in which the icons were selected.
  EXPECT_EQ(PendingUpdateIds()[0], InfoOf(first));
  EXPECT_EQ(PendingUpdateIds()[1], InfoOf(second));
  DeselectAllIcons();
}

TEST_F(PlotInfo, TheContentIsChosenByTheDescribedObjectsKind) {
  const CellId info = ObjectCellForTest();
  CellId described = kNoCell;
  // The information object has no kDescribedObjectKey yet, which counts as nothing to show and not
  // as an error.
  EXPECT_EQ(PlotInfoContentOf(info, &described), PlotInfoContent::kNothing);
  const struct {
    uint16_t kind;
    PlotInfoContent content;
  } cases[] = {
      {22, PlotInfoContent::kScatterplotRows}, {35, PlotInfoContent::kCommandView},
      {25, PlotInfoContent::kObjectInfo},      {11, PlotInfoContent::kObjectInfo},
      {23, PlotInfoContent::kObjectInfo},
  };
  // One information object is pointed at each described object in turn, so the content follows the
  // property's present value and is not fixed when the window is made.
  for (const auto& c : cases) {
    const CellId object = WindowObjectForTest(c.kind, 40);
    ASSERT_TRUE(SetProperty(info, kDescribedObjectKey, object));
    EXPECT_EQ(PlotInfoContentOf(info, &described), c.content) << c.kind;
    EXPECT_EQ(described, object);
  }
  // The property is set here, but the cell it names is no object, so there is still nothing to
  // show.
  ASSERT_TRUE(SetProperty(info, kDescribedObjectKey, IntegerCellForTest(1)));
  EXPECT_EQ(PlotInfoContentOf(info, &described), PlotInfoContent::kNothing);
}

// The stamps are seconds since 1904 worked out apart from the program (Python's datetime:
// 2001-02-03 04:05:06 is 3064017906, a Saturday; 1999-12-31 23:59:58 is 3029529598, a
// Friday), written as the C runtime's 24-character text in UTC.
class ObjectInfo : public ObjectStoreTest {
 protected:
  // The zone is copied into a string because the pointer from getenv may not outlive the setenv
  // below. tzset makes the C library take up the new value, so the expected texts do not depend on
  // the machine's own zone.
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    savedZone_ = zone != nullptr ? zone : "";
    hadZone_ = zone != nullptr;
    setenv("TZ", "UTC0", 1);
    tzset();
    ObjectStoreTest::SetUp();
  }
  // An unset TZ and an empty one can mean different zones, so hadZone_ decides between setting the
  // old value and removing the variable.
  void TearDown() override {
    ObjectStoreTest::TearDown();
    if (hadZone_) {
      setenv("TZ", savedZone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Writes straight into the object's name record, so the object must have one. A failed ASSERT
  // leaves only this helper, and the calling test runs on.
  static void Stamp(CellId object, uint32_t created, uint32_t modified) {
    int32_t index = -1;
    ASSERT_TRUE(GetNameRecordIndex(object, &index));
    NameRecords()[static_cast<size_t>(index)].created = created;
    NameRecords()[static_cast<size_t>(index)].modified = modified;
  }
  static std::vector<std::string> Texts(CellId object) {
    std::vector<std::string> texts;
    for (const CountedString& text : ObjectInfoTexts(object)) texts.push_back(Text(text));
    return texts;
  }

  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(ObjectInfo, AVariableShowsItsStampsAndCaseCount) {
  const CellId variable = MemberVariableForTest("height", 7);
  // The two stamps differ, and the modified one is the earlier, so a swap of the two lines would
  // show.
  Stamp(variable, 3064017906u, 3029529598u);
  EXPECT_EQ(Texts(variable), (std::vector<std::string>{"Created: Sat Feb 03 04:05:06 2001",
                                                       "Modified: Fri Dec 31 23:59:58 1999",
                                                       "Cases: 7"}));
}

TEST_F(ObjectInfo, AnObjectWithoutARelationShowsOnlyItsStamps) {
  const CellId folder = NamedObjectForTest("Folder", 11);
  Stamp(folder, 3064017906u, 3064017906u);
  EXPECT_EQ(Texts(folder), (std::vector<std::string>{"Created: Sat Feb 03 04:05:06 2001",
                                                     "Modified: Sat Feb 03 04:05:06 2001"}));
}

TEST_F(ObjectInfo, AnObjectWithoutANameRecordShowsNoStamps) {
  // Without a record there is no stamp to read, and the lines are left out rather than filled with
  // a date for zero.
  EXPECT_TRUE(Texts(ObjectCellForTest()).empty());
}

// The overlay layers of a plot: the Part's cases, each ending in the shape the plot's -166
// tree must have, with every layer naming its holder.
class OverlayLayers : public NewDocumentTest {
 protected:
  void SetUp() override {
    NewDocumentTest::SetUp();
    plot_ = NamedObjectForTest("plot", 22);
    // Layers whose holders reach no folder on the desktop are orphans.
    MoveObjectToFolder(plot_, desktop_);
  }
  // A place is an owner, a key and an index. The plot's own place is a single property, so its
  // index is 0; a place in a group is a position in the group's id list.
  LayerPlaceRecord Top() const { return {plot_, kOverlayLayerKey, 0}; }
  static LayerPlaceRecord In(CellId group, int32_t index) {
    return {group, kSubObjectListKey, index};
  }
  CellId TopLayer() const { return LayerAtPlace(Top()); }
  // Runs the orphan check to its end and answers whether the cell is gone.
  static bool Discarded(CellId cell) {
    RunDiscardQueue();
    return FindLiveCell(cell) == nullptr;
  }

  CellId plot_ = kNoCell;
};

TEST_F(OverlayLayers, AnEmptyPlaceTakesANewScatterLayerWithEmptySlots) {
  EXPECT_EQ(ShapeOfLayer(TopLayer()), LayerShape::kEmpty);
  // Choice 105 puts a scatter layer in the empty place, as AddScatterOverlay does when called
  // directly.
  RunLayerPopupChoice(Top(), 105);
  const CellId layer = TopLayer();
  ASSERT_EQ(ShapeOfLayer(layer), LayerShape::kScatter);
  EXPECT_EQ(Held(layer, kOwnerKey), plot_);
  EXPECT_FALSE(HasProperty(layer, kFirstArgumentKey));
  EXPECT_FALSE(HasProperty(layer, kSecondArgumentKey));
  EXPECT_EQ(PlotOfPlace(Top()), plot_);
  // The layer outlives the orphan check because its holder is the plot, which SetUp put in the
  // desktop folder.
  EXPECT_FALSE(Discarded(layer));
  // A place that holds a layer takes no other.
  EXPECT_FALSE(AddScatterOverlay(Top()));
  EXPECT_EQ(TopLayer(), layer);
}

TEST_F(OverlayLayers, InsertingBesideThePlotsOwnLayerMakesAGroupOfTwoPlaces) {
  for (const bool after : {true, false}) {
    ASSERT_TRUE(AddScatterOverlay(Top()));
    const CellId layer = TopLayer();
    // Choice 101 adds the empty place after the layer and 102 before it. The plot has room for one
    // id only, so the layer moves into a new group that takes its place in the plot.
    RunLayerPopupChoice(Top(), after ? 101 : 102);
    const CellId group = TopLayer();
    ASSERT_EQ(ShapeOfLayer(group), LayerShape::kGroup) << after;
    EXPECT_EQ(Held(group, kOwnerKey), plot_);
    EXPECT_EQ(GroupList(group), after ? (std::vector<int32_t>{layer, kNoCell})
                                      : (std::vector<int32_t>{kNoCell, layer}));
    EXPECT_EQ(Held(layer, kOwnerKey), group);
    EXPECT_EQ(PlotOfPlace(In(group, 0)), plot_);
    LayerPlaceRecord place;
    ASSERT_TRUE(PlaceOfLayer(layer, &place));
    EXPECT_EQ(place.owner, group);
    // An empty place put before the layer pushes it from index 0 to index 1.
    EXPECT_EQ(place.index, after ? 0 : 1);
    EXPECT_FALSE(Discarded(layer));
    EXPECT_FALSE(Discarded(group));
    // Deleting at the plot's place removes the whole group with the layer in it, which leaves the
    // place empty for the next round.
    ASSERT_TRUE(DeleteLayer(Top()));
    EXPECT_TRUE(Discarded(group));
    EXPECT_EQ(TopLayer(), kNoCell);
  }
}

TEST_F(OverlayLayers, InsertingInAGroupAddsAnEmptyPlaceBesideTheLayer) {
  ASSERT_TRUE(AddScatterOverlay(Top()));
  const CellId first = TopLayer();
  ASSERT_TRUE(InsertLayerPlace(Top(), true));
  const CellId group = TopLayer();
  ASSERT_TRUE(AddScatterOverlay(In(group, 1)));
  const CellId second = LayerAtPlace(In(group, 1));
  EXPECT_EQ(Held(second, kOwnerKey), group);
  ASSERT_TRUE(InsertLayerPlace(In(group, 1), true));
  ASSERT_TRUE(InsertLayerPlace(In(group, 0), false));
  // The list grows from {first, empty} to {first, second}, then to {first, second, empty} by the
  // insert after index 1, and to {empty, first, second, empty} by the insert before index 0. In a
  // group that exists already, an insert makes no further group.
  EXPECT_EQ(GroupList(group), (std::vector<int32_t>{kNoCell, first, second, kNoCell}));
  // An empty place has nothing to insert beside or delete.
  EXPECT_FALSE(InsertLayerPlace(In(group, 0), true));
  EXPECT_FALSE(DeleteLayer(In(group, 3)));
  EXPECT_EQ(GroupList(group).size(), 4u);
}

TEST_F(OverlayLayers, DeletingOneOfTwoLayersLeavesTheOtherInThePlot) {
  ASSERT_TRUE(AddScatterOverlay(Top()));
  const CellId first = TopLayer();
  ASSERT_TRUE(InsertLayerPlace(Top(), true));
  const CellId group = TopLayer();
  ASSERT_TRUE(AddScatterOverlay(In(group, 1)));
  const CellId second = LayerAtPlace(In(group, 1));
  // Choice 103 deletes the layer. That leaves one layer in the group, so the layer moves up into
  // the plot's place, its kOwnerKey is changed to the plot and the group goes. If it still named
  // the group, the orphan check could take it as well.
  RunLayerPopupChoice(In(group, 0), 103);
  EXPECT_EQ(TopLayer(), second);
  EXPECT_EQ(Held(second, kOwnerKey), plot_);
  EXPECT_TRUE(Discarded(first));
  EXPECT_TRUE(Discarded(group));
  EXPECT_FALSE(Discarded(second));
}

TEST_F(OverlayLayers, DeletingTheLastLayerOfAGroupLeavesAnEmptyPlace) {
  ASSERT_TRUE(AddScatterOverlay(Top()));
  const CellId layer = TopLayer();
  ASSERT_TRUE(InsertLayerPlace(Top(), true));
  const CellId group = TopLayer();
  ASSERT_EQ(GroupList(group), (std::vector<int32_t>{layer, kNoCell}));
  ASSERT_TRUE(DeleteLayer(In(group, 0)));
  EXPECT_EQ(TopLayer(), kNoCell);
  // The emptied place is a missing property, not one that holds kNoCell.
  EXPECT_FALSE(HasProperty(plot_, kOverlayLayerKey));
  EXPECT_TRUE(Discarded(layer));
  EXPECT_TRUE(Discarded(group));
  // The empty place takes a layer again.
  EXPECT_TRUE(AddScatterOverlay(Top()));
}

TEST_F(OverlayLayers, ANestedGroupLeftEmptyEmptiesItsPlaceInTheOuterGroup) {
  ASSERT_TRUE(AddScatterOverlay(Top()));
  const CellId kept = TopLayer();
  ASSERT_TRUE(InsertLayerPlace(Top(), true));
  const CellId outer = TopLayer();
  // A group made by hand in the outer group's second place: {lone, empty}.
  CellId inner = kNoCell;
  // A group made by hand must be tied in both directions: the outer list names it and its
  // kOwnerKey names the outer group. It also needs one empty place, because AddScatterOverlay
  // fills a place and does not make one.
  ASSERT_TRUE(NewCodedObjectCell(kLayerGroupCode, &inner));
  ASSERT_TRUE(SetIdInPropertyAt(outer, kSubObjectListKey, 1, inner));
  ASSERT_TRUE(SetProperty(inner, kOwnerKey, outer));
  ASSERT_TRUE(InsertIdInProperty(inner, kSubObjectListKey, 0, kNoCell));
  ASSERT_TRUE(AddScatterOverlay(In(inner, 0)));
  ASSERT_TRUE(InsertLayerPlace(In(inner, 0), true));
  const CellId lone = LayerAtPlace(In(inner, 0));
  // The climb goes from the inner group to the outer one and then to the plot, so it must pass
  // through more than one holder.
  EXPECT_EQ(PlotOfPlace(In(inner, 1)), plot_);
  ASSERT_TRUE(DeleteLayer(In(inner, 0)));
  // The inner group goes with its last layer and its place becomes empty, but the outer group
  // keeps both places. It is not folded into the layer that is left, as a group of two layers is
  // when one of them is deleted.
  EXPECT_EQ(GroupList(outer), (std::vector<int32_t>{kept, kNoCell}));
  EXPECT_TRUE(Discarded(lone));
  EXPECT_TRUE(Discarded(inner));
  EXPECT_EQ(Held(kept, kOwnerKey), outer);
}

// A holder chain read from a damaged file that loops ends the climb without a plot.
TEST_F(OverlayLayers, ALoopingHolderChainHasNoPlot) {
  CellId a = kNoCell;
  CellId b = kNoCell;
  ASSERT_TRUE(NewCodedObjectCell(kLayerGroupCode, &a));
  ASSERT_TRUE(NewCodedObjectCell(kLayerGroupCode, &b));
  // The two groups name each other as holder, so a climb that only waited for a plot or a missing
  // owner would never end.
  ASSERT_TRUE(SetProperty(a, kOwnerKey, b));
  ASSERT_TRUE(SetProperty(b, kOwnerKey, a));
  EXPECT_EQ(PlotOfPlace(In(a, 0)), kNoCell);
}

// The information window asks for its update after every edit, a failed one too.
CellId gEditedPlot = kNoCell;
uint8_t gUpdateState = 0;

TEST_F(OverlayLayers, EveryEditRequestsTheWindowUpdate) {
  ShowPlotInfo(plot_);
  const CellId info = Held(plot_, kDisplayedByKey);
  ASSERT_TRUE(IsObjectCell(info));
  gEditedPlot = plot_;
  using Edit = bool (*)(const LayerPlaceRecord&);
  // The first edit fills the plot's place, the second empties it, and the third finds nothing to
  // delete and fails.
  for (const Edit edit : {Edit{AddScatterOverlay}, Edit{DeleteLayer}, Edit{DeleteLayer}}) {
    CallInObjectWindow(info, edit, +[](Edit run) {
      // The state is set to up to date before each edit, so a request left by the one before
      // cannot pass for a new one. It belongs to the current window, so it is read inside the call
      // and carried out through gUpdateState.
      SetWindowUpdateState(kWindowUpToDate);
      run(LayerPlaceRecord{gEditedPlot, kOverlayLayerKey, 0});
      gUpdateState = GetWindowUpdateState();
    });
    EXPECT_EQ(gUpdateState, kWindowUpdateRequested);
  }
  EXPECT_EQ(TopLayer(), kNoCell);
}

}  // namespace
}  // namespace korvel
