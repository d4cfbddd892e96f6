// Links followed through the event queue: a press released inside a link's box brings its
// target's window up and blinks it; a target that is gone or cannot open ends the record.

#include <gtest/gtest.h>

#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/interchange_import.h"
#include "desktop/links.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "os/surface.h"
#include "platform/event_queue.h"
#include "platform/shell_state.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/object_store.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

class Links : public VariableWindowTest {
 protected:
  CellId NewLink(CellId target) {
    CellId link = kNoCell;
    EXPECT_TRUE(NewObjectCell(&link));
    EXPECT_TRUE(CreateLinkWindow(link, 0));
    PlaceNewObject(link);
    EXPECT_TRUE(SetProperty(link, kLinkTargetKey, target));
    return link;
  }
  // Turns of the event queue and the pending updates, as the task levels take them.
  static void RunTurns(int turns) {
    for (int i = 0; i < turns && !ErrorPending(); ++i) {
      RunQueuedEvents();
      RunPendingUpdates();
    }
  }
};

TEST_F(Links, OnlyALiveWindowObjectIsATarget) {
  const CellId variable = NewMember(NewRelation(3), 3);
  CellId freed = kNoCell;
  ASSERT_TRUE(NewObjectCell(&freed));
  ReleaseCell(freed);
  CellId plain = kNoCell;
  ASSERT_TRUE(NewObjectCell(&plain));  // an object, but no window object
  struct Case {
    CellId target;
    bool live;
  };
  for (const Case& c : {Case{variable, true}, Case{freed, false}, Case{plain, false},
                        Case{kNoCell, false}, Case{123456, false}}) {
    const CellId link = NewLink(c.target);
    CellId found = kNoCell;
    EXPECT_EQ(LiveLinkTarget(link, &found), c.live) << c.target;
    if (c.live) {
      EXPECT_EQ(found, c.target);
    }
  }
  // A link naming itself would blink itself for ever.
  CellId self = kNoCell;
  ASSERT_TRUE(NewObjectCell(&self));
  ASSERT_TRUE(CreateLinkWindow(self, 0));
  ASSERT_TRUE(SetProperty(self, kLinkTargetKey, self));
  CellId found = kNoCell;
  EXPECT_FALSE(LiveLinkTarget(self, &found));
}

TEST_F(Links, ALinkWhoseTargetWasThrownOutReports715) {
  CellId gone = kNoCell;
  ASSERT_TRUE(NewObjectCell(&gone));
  ReleaseCell(gone);
  ASSERT_TRUE(PostFollowLink(NewLink(gone)));
  RunQueuedEvents();
  ASSERT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().errorCode, 715);
}

TEST_F(Links, FollowingALinkOpensTheClosedTargetAndDropsTheRecord) {
  const CellId variable = NewMember(NewRelation(4), 4);
  MutableShellState().activationApplied = true;
  ASSERT_FALSE(ObjectHasWindow(variable));
  ASSERT_TRUE(PostFollowLink(NewLink(variable)));
  RunTurns(4);
  EXPECT_FALSE(ErrorPending());
  EXPECT_TRUE(ObjectHasWindow(variable));
  CellId active = kNoCell;
  ASSERT_TRUE(ActiveWindowObject(&active));
  EXPECT_EQ(active, variable);
  EXPECT_EQ(QueuedEventCount(), 0);
}

// Kind 32 is no kind a window opens for: the update runs and the target stays windowless.
// Kept, the record would queue the target again on every turn.
TEST_F(Links, ATargetThatNeverOpensEndsTheRecordOnceItsUpdateRan) {
  const CellId refusing = WindowObjectForTest(32, 36);
  ASSERT_NE(refusing, kNoCell);
  MutableShellState().activationApplied = true;
  ASSERT_TRUE(PostFollowLink(NewLink(refusing)));
  RunQueuedEvents();
  EXPECT_EQ(QueuedEventCount(), 1);
  EXPECT_TRUE(IsPendingUpdate(refusing));
  RunTurns(3);
  EXPECT_FALSE(ObjectHasWindow(refusing));
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_FALSE(PendingUpdatesWaiting());
}

// Six inversions 5 ticks (80 ms) apart: the content, as each wait shows it, alternates and
// is back as it was at the end.
TEST_F(Links, BlinkingInvertsTheContentSixTimesFiveTicksApart) {
  const CellId variable = NewMember(NewRelation(4), 4);
  const PixelRect content{60, 40, 160, 200};
  OpenAt(variable, content);
  const int32_t h = content.left + 50;
  const int32_t v = content.top + 70;
  const uint32_t before = os::SurfacePixel(os::Headless().ClientSurface(), h, v);
  std::vector<uint32_t> seen;
  std::vector<uint32_t> at;
  os::Headless().SetSleepHook([&] {
    const uint32_t pixel = os::SurfacePixel(os::Headless().ClientSurface(), h, v);
    if (seen.empty() || seen.back() != pixel) {
      seen.push_back(pixel);
      at.push_back(os::Headless().PeekClock());
    }
  });
  MutableShellState().activationApplied = true;
  ASSERT_TRUE(PostFollowLink(NewLink(variable)));
  RunQueuedEvents();
  os::Headless().SetSleepHook({});
  EXPECT_EQ(QueuedEventCount(), 0);
  ASSERT_EQ(seen.size(), 6u);
  for (size_t i = 0; i < seen.size(); i += 2) EXPECT_EQ(seen[i], before) << i;
  for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 5u * 16u) << i;
  EXPECT_EQ(os::SurfacePixel(os::Headless().ClientSurface(), h, v), before);
}

}  // namespace
}  // namespace korvel
