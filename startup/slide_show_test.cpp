// The slide show: the stepping rules, new slides and their folder, and windows joining and
// leaving slides.

#include "desktop/slide_show.h"
#include "desktop/slide_strip.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/text_window_commands.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/hooks.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "platform/kind_switchboard.h"
#include "platform/window_opening.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"

namespace korvel {
namespace {

// Each row: the step, the position p, the count n and the index shown, read off the rules:
// First alerts at p = 0 and else shows 0; Next shows p + 1 while it is below n, wraps to 0
// from n >= 2, alerts for n = 1 and does nothing for n = 0; Previous from p = -1 shows n - 1
// (nothing for n = 0), from p >= 1 shows p - 1, and from p = 0 wraps to n - 1 or alerts when
// n <= 1; Last shows n - 1 while p is below it, else alerts.
struct StepCase {
  SlideStep step;
  int32_t p;
  int32_t n;
  int32_t index;
};
constexpr int32_t A = kSlideAlertStep;
constexpr int32_t N = kNoSlideStep;
constexpr StepCase kStepCases[] = {
    {SlideStep::kFirst, -1, 0, 0}, {SlideStep::kFirst, -1, 1, 0}, {SlideStep::kFirst, 0, 1, A},
    {SlideStep::kFirst, -1, 2, 0}, {SlideStep::kFirst, 0, 2, A},  {SlideStep::kFirst, 1, 2, 0},
    {SlideStep::kFirst, -1, 3, 0}, {SlideStep::kFirst, 0, 3, A},  {SlideStep::kFirst, 1, 3, 0},
    {SlideStep::kFirst, 2, 3, 0},
    {SlideStep::kNext, -1, 0, N},  {SlideStep::kNext, -1, 1, 0},  {SlideStep::kNext, 0, 1, A},
    {SlideStep::kNext, -1, 2, 0},  {SlideStep::kNext, 0, 2, 1},   {SlideStep::kNext, 1, 2, 0},
    {SlideStep::kNext, -1, 3, 0},  {SlideStep::kNext, 0, 3, 1},   {SlideStep::kNext, 1, 3, 2},
    {SlideStep::kNext, 2, 3, 0},
    {SlideStep::kPrevious, -1, 0, N}, {SlideStep::kPrevious, -1, 1, 0},
    {SlideStep::kPrevious, 0, 1, A},  {SlideStep::kPrevious, -1, 2, 1},
    {SlideStep::kPrevious, 0, 2, 1},  {SlideStep::kPrevious, 1, 2, 0},
    {SlideStep::kPrevious, -1, 3, 2}, {SlideStep::kPrevious, 0, 3, 2},
    {SlideStep::kPrevious, 1, 3, 0},  {SlideStep::kPrevious, 2, 3, 1},
    {SlideStep::kLast, -1, 0, A},  {SlideStep::kLast, -1, 1, 0},  {SlideStep::kLast, 0, 1, A},
    {SlideStep::kLast, -1, 2, 1},  {SlideStep::kLast, 0, 2, 1},   {SlideStep::kLast, 1, 2, A},
    {SlideStep::kLast, -1, 3, 2},  {SlideStep::kLast, 0, 3, 2},   {SlideStep::kLast, 1, 3, 2},
    {SlideStep::kLast, 2, 3, A},
};

TEST(SlideSteps, EveryStepFromEveryPositionOfShowsOfNoneToThreeSlides) {
  for (const StepCase& c : kStepCases) {
    EXPECT_EQ(SlideStepIndex(c.step, c.p, c.n), c.index)
        << "step " << static_cast<int>(c.step) << " p " << c.p << " n " << c.n;
  }
}

class SlideShow : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    OpenQueuedWindows();
  }
  static void OpenQueuedWindows() {
    const std::span<const int32_t> queued = PendingUpdateIds();
    const std::vector<CellId> ids(queued.begin(), queued.end());
    ClearPendingUpdates();
    for (CellId id : ids) OpenOrSelectObjectWindow(id, true);
  }
  static CellId Current() {
    CellId slide = kNoCell;
    return GetRoleObject(kCurrentSlideRole, &slide) ? slide : kNoCell;
  }
  static CellId MakeSlide() {
    const CellId before = Current();
    NewSlide();
    EXPECT_NE(Current(), before);
    ApplySlideChange();
    return Current();
  }
  static CellId MakePad(const char* name) {
    CellId pad = kNoCell;
    EXPECT_TRUE(NewScratchPadObject(kNoCell, fixtures::Counted(name), &pad));
    OpenQueuedWindows();
    EXPECT_TRUE(ObjectHasWindow(pad));
    return pad;
  }
  static CellId Holder(CellId object, PropertyKey key) {
    int32_t holder = kNoCell;
    return GetProperty(object, key, &holder) ? holder : kNoCell;
  }
};

TEST_F(SlideShow, NewSlidesGoIntoTheSlideShowFolderAndNextWrapsToTheFirst) {
  const CellId first = MakeSlide();
  ASSERT_TRUE(IsSlide(first));
  CellId folder = kNoCell;
  ASSERT_TRUE(GetRoleObject(kSlideShowFolderRole, &folder));
  EXPECT_EQ(Holder(first, kShownInFolderKey), folder);
  const CellId second = MakeSlide();
  EXPECT_EQ(Holder(second, kShownInFolderKey), folder);
  SlideList list;
  ASSERT_TRUE(GetSlideList(&list));
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.position, 1);
  NextSlide();
  EXPECT_EQ(Current(), first);
  PreviousSlide();
  EXPECT_EQ(Current(), second);
}

TEST_F(SlideShow, ShowingWhatIsNoSlideLeavesTheCurrentSlide) {
  const CellId slide = MakeSlide();
  const CellId pad = MakePad("Pad");
  ShowSlideShow(pad);
  EXPECT_EQ(Current(), slide);
  ClearError();
}

TEST_F(SlideShow, AWindowOnAnotherSlideClosesAndOpensAgainWithItsSlide) {
  const CellId first = MakeSlide();
  const CellId pad = MakePad("Pad");
  EXPECT_NE(Holder(pad, kShownInFolderKey), kNoCell);
  AddWindowToSlide(pad, first);
  EXPECT_EQ(Holder(pad, kSlideKey), first);
  EXPECT_EQ(Holder(pad, kShownInFolderKey), kNoCell);
  EXPECT_EQ(IdsInProperty(first, -99), std::vector<int32_t>{pad});
  EXPECT_TRUE(ObjectHasWindow(pad));
  MakeSlide();
  EXPECT_FALSE(ObjectHasWindow(pad));
  SetCurrentSlide(first);
  ApplySlideChange();
  EXPECT_TRUE(IsPendingUpdate(pad));
}

TEST_F(SlideShow, ToggledTwiceAWindowIsFiledAgainAndStaysOpen) {
  const CellId slide = MakeSlide();
  const CellId pad = MakePad("Pad");
  EnterWindowPort(pad);
  ToggleWindowOnSlide();
  EXPECT_EQ(Holder(pad, kSlideKey), slide);
  ToggleWindowOnSlide();
  EXPECT_EQ(Holder(pad, kSlideKey), kNoCell);
  EXPECT_TRUE(IdsInProperty(slide, -99).empty());
  EXPECT_NE(Holder(pad, kShownInFolderKey), kNoCell);
  EXPECT_TRUE(ObjectHasWindow(pad));
}

TEST_F(SlideShow, ASlideWithNoRoomLeavesTheWindowInItsFolder) {
  const CellId slide = MakeSlide();
  const CellId pad = MakePad("Pad");
  const CellId folder = Holder(pad, kShownInFolderKey);
  ASSERT_NE(folder, kNoCell);
  FailNextAllocations(1);
  AddWindowToSlide(pad, slide);
  ClearAllocationFailures();
  ClearError();
  EXPECT_EQ(Holder(pad, kShownInFolderKey), folder);
  EXPECT_EQ(Holder(pad, kSlideKey), kNoCell);
  EXPECT_FALSE(HasProperty(slide, -99));
}

TEST_F(SlideShow, ReturnGoesBackAndForthBetweenTwoSlides) {
  const CellId first = MakeSlide();
  ToggleSlideMark();
  const CellId second = MakeSlide();
  ReturnToMarkedSlide();
  EXPECT_EQ(Current(), first);
  ReturnToMarkedSlide();
  EXPECT_EQ(Current(), second);
}

TEST_F(SlideShow, ANewSlideJoinsTheFolderOfTheCurrentSlide) {
  const CellId first = MakeSlide();
  CellId folder = kNoCell;
  ASSERT_TRUE(MakeFolder(fixtures::Counted("Talk"), &folder));
  MoveObjectToFolder(first, folder);
  ASSERT_EQ(Holder(first, kShownInFolderKey), folder);
  const CellId pad = MakePad("Pad");
  AddWindowToSlide(pad, first);
  const CellId second = MakeSlide();
  EXPECT_EQ(Holder(second, kShownInFolderKey), folder);
  EXPECT_FALSE(ObjectHasWindow(pad));
}

std::string StripText() {
  CountedString text;
  SlideStripText(&text);
  const std::span<const uint8_t> bytes = CountedText(text);
  return {bytes.begin(), bytes.end()};
}

TEST_F(SlideShow, TheStripReadsWhereTheShowStands) {
  EXPECT_EQ(StripText(), "No Slide Show");
  std::vector<CellId> slides;
  for (int i = 0; i < 5; ++i) slides.push_back(MakeSlide());
  SetCurrentSlide(slides[1]);
  ApplySlideChange();
  EXPECT_EQ(StripText(), "#2 of 5");
  ToggleSlideMark();
  EXPECT_EQ(StripText(), "#2 of 5 (m)");
  EndSlideShow();
  ApplySlideChange();
  EXPECT_EQ(StripText(), "None of 5");
}

TEST_F(SlideShow, TheDiscardedCurrentSlideLeavesTheShowWithoutClosingWindows) {
  const CellId slide = MakeSlide();
  const CellId pad = MakePad("Pad");
  AddWindowToSlide(pad, slide);
  LeaveSlideShow();
  EXPECT_EQ(Current(), kNoCell);
  EXPECT_TRUE(ObjectHasWindow(pad));
}

// Queuing a window that lies on a slide switches the show to that slide; one on no slide, or
// whose -98 names no slide, leaves the show where it is.
TEST_F(SlideShow, QueuingAWindowOnASlideMakesItsSlideCurrent) {
  const CellId first = MakeSlide();
  const CellId pad = MakePad("Pad");
  AddWindowToSlide(pad, first);
  const CellId second = MakeSlide();
  ASSERT_EQ(Current(), second);
  QueueObjectUpdate(pad);
  EXPECT_EQ(Current(), first);
  const CellId loose = MakePad("Loose");
  SetCurrentSlide(second);
  QueueObjectUpdate(loose);
  EXPECT_EQ(Current(), second);
  ASSERT_TRUE(SetProperty(loose, kSlideKey, loose));
  QueueObjectUpdate(loose);
  EXPECT_EQ(Current(), second);
  RemoveProperty(loose, kSlideKey);
}

// A window whose kind refuses to close stops the closing walk of level 20: the windows of the
// slide left stay open, the new slide is current all the same and the level is done.
bool RefuseToClose() { return false; }

TEST_F(SlideShow, AKindRefusingToCloseStopsTheClosingWalk) {
  constexpr uint16_t kScratchPadKind = 28;
  const CellId first = MakeSlide();
  const CellId pad = MakePad("Pad");
  const CellId other = MakePad("Other");
  AddWindowToSlide(pad, first);
  AddWindowToSlide(other, first);
  const SwappedRow refuse(Switchboard().commitBeforeClose, kScratchPadKind, RefuseToClose);
  const CellId second = MakeSlide();
  EXPECT_EQ(Current(), second);
  EXPECT_TRUE(ObjectHasWindow(pad));
  EXPECT_TRUE(ObjectHasWindow(other));
  EXPECT_FALSE(TaskIsPending(20));
  ClearError();
}

// Go To Slide # on a show of five: the field starts at the current slide, 1-based; 6 is
// refused inside the prompt and 2 shows the second slide. With no slide current the field
// starts empty, and Cancel leaves the show as it was.
TEST_F(SlideShow, GoToSlideTakesOneToTheCountAndShowsThatSlide) {
  std::vector<CellId> slides;
  for (int i = 0; i < 5; ++i) slides.push_back(MakeSlide());
  os::HeadlessDialogs& dialogs = os::Headless().Dialogs();
  dialogs.Script(kEntryPromptTemplate, {os::DialogAction::Type(4, "6"), os::DialogAction::Click(1),
                                        os::DialogAction::Type(4, "2"), os::DialogAction::Click(1)});
  GoToSlideNumber();
  EXPECT_EQ(dialogs.LastRun(kEntryPromptTemplate)->snapshots.front().Item(4).text, "5");
  EXPECT_EQ(LastProblemAlertText(), "The slide number must be less than or equal to 5.");
  ApplySlideChange();
  EXPECT_EQ(Current(), slides[1]);

  SetCurrentSlide(kNoCell);
  ApplySlideChange();
  dialogs.Script(kEntryPromptTemplate, {os::DialogAction::Escape()});
  GoToSlideNumber();
  EXPECT_EQ(dialogs.LastRun(kEntryPromptTemplate)->snapshots.front().Item(4).text, "");
  EXPECT_EQ(Current(), kNoCell);
}

// Over a save and reopen a slide keeps its windows (-99), each window its slide (-98), and
// the show its current and marked slides (roles 3 and 4).
TEST_F(SlideShow, SlidesKeepTheirWindowsAndTheShowItsSlidesOverASave) {
  const CellId first = MakeSlide();
  const CellId pad = MakePad("Pad");
  AddWindowToSlide(pad, first);
  ToggleSlideMark();
  const CellId second = MakeSlide();
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("slides.kvl"))) << GetErrorState().errorCode;
  EXPECT_EQ(Current(), second);
  CellId marked = kNoCell;
  ASSERT_TRUE(GetRoleObject(kMarkedSlideRole, &marked));
  EXPECT_EQ(marked, first);
  EXPECT_TRUE(IsSlide(first));
  EXPECT_EQ(IdsInProperty(first, -99), std::vector<int32_t>{pad});
  EXPECT_EQ(Holder(pad, kSlideKey), first);
  EXPECT_TRUE(IdsInProperty(second, -99).empty());
}

}  // namespace
}  // namespace korvel
