#include "platform/kind_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyses/analysis_requests.h"
#include "desktop/named_icons.h"
#include "foundation/error_state.h"
#include "platform/text_drawing.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/link_table.h"
#include "store/object_kinds.h"
#include "store/object_names.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/window_kinds.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

std::string Text(const CountedString& text) {
  const auto bytes = CountedText(text);
  return std::string(bytes.begin(), bytes.end());
}

std::string KindName(CellId object) {
  CountedString name;
  KindNameOf(object, &name);
  return Text(name);
}

// A window object with a name record whose name is still empty, as a new window's is.
CellId StateWindow(uint16_t kind, int32_t size) {
  const CellId object = NamedObjectForTest("", kind);
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlockFromBytes(std::vector<uint8_t>(static_cast<size_t>(size)), size, &block));
  EXPECT_TRUE(AddProperty(object, kWindowStateKey, block));
  return object;
}

CellId ResultWindow(uint8_t subkind) {
  const CellId window = StateWindow(kAnalysisWindowKind, 56);
  CurrentObjectScope scope(window);
  SetObjectCodeByte(0, subkind);
  return window;
}

class KindRequests : public ObjectStoreTest {};

// The fixed titles, byte for byte as their string lists hold them, whatever the object's
// own stored name.
TEST_F(KindRequests, FixedWordsAnswerWhateverTheObjectsName) {
  struct Case {
    uint16_t kind;
    int subkind;  // -1: not a result window
    const char* word;
  };
  const Case cases[] = {
      {12, -1, "Corkboard"}, {13, -1, "Note"},       {16, -1, "Link"},
      {33, -1, "Picture"},   {20, 5, "Linear Model"}, {20, 10, "Cross"},
      {20, 12, "Slide"},     {20, 13, "Test"},        {20, 14, "Estimate"},
      {20, 16, "Command"},   {20, 25, "relation"},    {20, 1, "Correlation"}};
  for (const Case& c : cases) {
    const CellId window = c.subkind < 0 ? StateWindow(c.kind, 40)
                                        : ResultWindow(static_cast<uint8_t>(c.subkind));
    NameNewObject(window, fixtures::Counted("own name"));
    EXPECT_EQ(KindName(window), c.word) << c.kind << " " << c.subkind;
    // An unnamed window of the kind goes by the word.
    const CellId unnamed = c.subkind < 0 ? StateWindow(c.kind, 40)
                                         : ResultWindow(static_cast<uint8_t>(c.subkind));
    EXPECT_EQ(NameOfObjectForTest(unnamed), c.word) << c.kind << " " << c.subkind;
  }
}

// A request the kind does not answer leaves the result slot as it was, and the name empty.
TEST_F(KindRequests, AnUnansweredRequestLeavesBufferAndSlotUntouched) {
  const CellId sentinel = IntegerCellForTest(7);
  for (uint16_t kind : {uint16_t{12}, uint16_t{16}, uint16_t{33}, uint16_t{28}, uint16_t{30}}) {
    const CellId window = StateWindow(kind, 40);
    for (RequestMode mode : {RequestMode::Data, RequestMode::Relation, RequestMode::Text,
                             RequestMode::Categories}) {
      if (kind == 28 && mode != RequestMode::Text && mode != RequestMode::Categories) {
        continue;
      }
      SetResultSlot(sentinel);
      RequestOfObject(mode, window);
      EXPECT_EQ(GetResultSlot(), sentinel) << kind << " " << static_cast<int>(mode);
    }
    if (kind == 28 || kind == 30) {
      EXPECT_EQ(KindName(window), "") << kind;
    }
  }
  SetResultSlot(kNoCell);
}

// A kind's routine that asks another object keeps its own mode for what follows.
RequestMode modeAfterNested = RequestMode::Name;
CellId nestedTarget = kNoCell;
void NestingRequest() {
  CellId relation = kNoCell;
  RequestOfObject(RequestMode::Relation, nestedTarget);
  (void)relation;
  modeAfterNested = CurrentRequestMode();
}

TEST_F(KindRequests, RequestModeIsRestoredAfterNestedRequests) {
  SwappedRow nesting(ObjectRequestByKind(), 35, NestingRequest);
  nestedTarget = StateWindow(13, 40);
  const CellId outer = StateWindow(35, 40);
  RequestOfObject(RequestMode::Data, outer);
  EXPECT_EQ(modeAfterNested, RequestMode::Data);
  EXPECT_EQ(CurrentRequestMode(), RequestMode::Name);
  ReleaseCellIfAny(GetResultSlot());
  SetResultSlot(kNoCell);
}

TEST_F(KindRequests, SideBySideTitlesFromTheFirstAndLastArguments) {
  const std::string ellipsis = "\xC9";
  struct Case {
    std::vector<const char*> names;
    std::string title;
  };
  const Case cases[] = {{{"a"}, "a"}, {{"a", "b"}, "a" + ellipsis + "b"},
                        {{"a", "b", "c"}, "a" + ellipsis + "c"}};
  for (const Case& c : cases) {
    const CellId plot = StateWindow(24, 40);
    for (const char* name : c.names) {
      ASSERT_TRUE(AppendToFirstList(plot, NamedObjectForTest(name)));
    }
    EXPECT_EQ(KindName(plot), c.title);
  }
  // Without an argument list there is no title.
  EXPECT_EQ(KindName(StateWindow(24, 40)), "");
}

// Each name is cut to 36 pixels, ending in the ellipsis.
TEST_F(KindRequests, SideBySideNamesAreFittedTo36Pixels) {
  const CellId plot = StateWindow(24, 40);
  ASSERT_TRUE(AppendToFirstList(plot, NamedObjectForTest("weightinkilograms")));
  ASSERT_TRUE(AppendToFirstList(plot, NamedObjectForTest("heightincentimetres")));
  const std::string title = KindName(plot);
  const size_t middle = title.find('\xC9', title.find('\xC9') + 1);
  ASSERT_NE(middle, std::string::npos) << title;
  const std::string first = title.substr(0, middle);
  const std::string last = title.substr(middle + 1);
  for (const auto& [part, full] : {std::pair{first, std::string("weightinkilograms")},
                                   std::pair{last, std::string("heightincentimetres")}}) {
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(part.back(), '\xC9');
    EXPECT_EQ(full.compare(0, part.size() - 1, part, 0, part.size() - 1), 0) << part;
    EXPECT_LE(MeasurePascalText(fixtures::Counted(part)), kSideBySideNameWidth) << part;
  }
}

// The plot-info window is titled by the described object's tracked name: the window's
// name depends on that object's, so renaming the object reaches the window (its name
// context's links are used up by the propagation).
TEST_F(KindRequests, PlotInfoTitleFollowsTheDescribedObjectsName) {
  const CellId described = NamedObjectForTest("before", 23);
  const CellId info = ResultWindow(9);
  ASSERT_TRUE(AddProperty(info, -16, described));
  EXPECT_EQ(NameOfObjectForTest(info), "before");
  EXPECT_EQ(IdsOfChainForTest(described, kNameLinkKey).size(), 1U);
  EXPECT_TRUE(HasProperty(info, kNameContextKey));
  NameNewObject(described, fixtures::Counted("after"));
  EXPECT_FALSE(HasProperty(info, kNameContextKey));
  EXPECT_TRUE(IdsOfChainForTest(described, kNameLinkKey).empty());
  EXPECT_EQ(KindName(info), "after");
}

TEST_F(KindRequests, CorrelationTitledByTheObjectItHolds) {
  const CellId window = ResultWindow(1);
  ASSERT_TRUE(AddProperty(window, kSelectorKey, NamedObjectForTest("height")));
  EXPECT_EQ(KindName(window), "height");
}

void WriteSliderCell(CellId slider, int32_t value) {
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(slider, kWindowStateKey, &block));
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  for (int32_t i = 0; i < 4; ++i) ASSERT_TRUE(WriteBlockByte(block, kSliderValueCellOffset + i, bytes[i]));
}

// The value cell of the stored block is handed out retained once; an id that names no live
// cell, and a block too short for it, give no answer. The relation is the single-case one.
TEST_F(KindRequests, SliderDataIsItsLiveValueCellRetainedOnce) {
  const CellId slider = StateWindow(34, 40);
  const CellId value = IntegerCellForTest(3);
  WriteSliderCell(slider, value);
  const uint16_t before = FindLiveCell(value)->refCount;
  CellId data = kNoCell;
  ASSERT_TRUE(GetObjectData(slider, &data));
  EXPECT_EQ(data, value);
  // The cache (-96) holds one reference, the caller the other.
  EXPECT_EQ(FindLiveCell(value)->refCount, before + 2);
  ReleaseCell(data);
  CellId relation = kNoCell;
  ASSERT_TRUE(RelationOfObject(slider, &relation));
  EXPECT_EQ(relation, SingleCaseRelation());
  ReleaseCell(relation);

  for (int32_t bad : {-1, 999999, 3}) {
    const CellId other = StateWindow(34, 40);
    if (bad == 3) {
      const CellId freed = IntegerCellForTest(5);
      ReleaseCell(freed);
      bad = freed;
    }
    WriteSliderCell(other, bad);
    EXPECT_FALSE(GetObjectData(other, &data)) << bad;
    ResetErrorState();
  }
  const CellId shortSlider = StateWindow(34, 18);
  EXPECT_FALSE(GetObjectData(shortSlider, &data));
}

// The code record names the subkind, not the copy in the state block.
TEST_F(KindRequests, AResultWindowAnswersByItsCodeRecordsSubkind) {
  const CellId window = ResultWindow(13);
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(window, kWindowStateKey, &block));
  ASSERT_TRUE(WriteBlockByte(block, 14, 10));  // "Cross" by the state block
  EXPECT_EQ(KindName(window), "Test");
  EXPECT_EQ(GetAnalysisSubkind(window), 13);
}

}  // namespace
}  // namespace korvel
