// A layout's item popups and its cursor in whole runs of the program, by the user's hand: each
// choice of a window picture's popup (Hide and Show Title, Hide and Show Picture, Discard
// Picture and back, Update Picture with the window open and closed, Remove Link) and of a text
// item's (the four justifications), and the cursor over the item being edited, over other items
// and their handles, and while no item or a new field is edited.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_records.h"
#include "desktop/layout_windows.h"
#include "desktop/variable_relations.h"
#include "desktop/window_snapshots.h"
#include "os/headless/headless.h"
#include "platform/cursors.h"
#include "platform/event_queue.h"
#include "platform/frame_buffer.h"
#include "platform/pictures.h"
#include "platform/text_drawing.h"
#include "platform/text_records.h"
#include "platform/text_styles.h"
#include "platform/window_activation.h"
#include "platform/window_closing.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/layout_runs.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {
namespace {

constexpr CursorId kTextCursor = 1;
constexpr CursorId kArrow = 1039;
constexpr int64_t kCalendarStart = 1700000000;

// Steps take no arguments, so what one step finds out reaches the next through these file-level
// variables. MakeLayout sets layout, OpenVariable sets variable, and NoteOrigin sets the two
// origins that Press and MoveTo add to content coordinates; a step that points at something must
// therefore come after NoteOrigin.
CellId layout = kNoCell;
CellId variable = kNoCell;
int32_t originH = 0;
int32_t originV = 0;
// Steps add their complaints here instead of asserting on the spot, so one wrong detail does not
// end the run; LookNext also rewrites the entries of its own case to name the choice.
std::vector<std::string> failures;

void Check(bool ok, const std::string& what) {
  if (!ok) failures.push_back(what);
}

// ReadCurrentLayout and WriteCurrentLayout name no window and work on the current port's layout,
// so each use of them here goes through this wrapper.
template <typename Body>
void InLayout(Body body) {
  InWindowPortOf(layout, body);
}

// Reads the layout afresh at each call, so the result is a copy that later steps do not update. An
// unreadable item is noted as a failure and the caller still gets a LayoutItem, so a check on it
// may add a second failure for the same cause.
LayoutItem Item(int32_t index) {
  LayoutItem item;
  InLayout([&] {
    LayoutState state;
    if (!ReadCurrentLayout(&state) || !ReadLayoutItem(state, index, &item)) {
      Check(false, "item " + std::to_string(index));
    }
  });
  return item;
}

LayoutState State() {
  LayoutState state;
  InLayout([&] { ReadCurrentLayout(&state); });
  return state;
}

// The item under test is item 0 in every run: the window picture is the first item added to its
// layout, and the typed word is the first in the others.
WindowPictureRecord PictureRecord() {
  WindowPictureRecord record;
  Check(ReadWindowPictureRecord(Item(0), &record), "a window picture's record");
  return record;
}

LayoutTextRecord TextRecord() {
  LayoutTextRecord record;
  Check(ReadTextRecord(Item(0), &record), "a text item's record");
  return record;
}

PixelRect BoundsOf(BlockId picture) {
  PixelRect bounds;
  Check(GetPictureBounds(picture, &bounds), "a picture's bounds");
  return bounds;
}

void MakeLayout() { layout = NewQueuedLayoutForTest(); }

// Does nothing itself; as a step it gives the program a turn to handle what the step before it
// queued, such as the window update from OpenVariable, before the next step relies on it.
void Wait() {}

void NoteOrigin() {
  Check(WindowOriginForTest(layout, &originH, &originV), "the layout's window");
}

// A press at a point of the layout's content, apart in time from the last one.
void Press(int32_t h, int32_t v) {
  os::Headless().AdvanceClock(5000);
  QueueLeftClick(originH + h, originV + v);
}

// The texts of the popup shown last.
std::vector<std::string> LastPopupTexts() {
  const std::vector<os::PopupRecord>& log = os::Headless().PopupLog();
  std::vector<std::string> texts;
  // No popup yet, or one without menus, gives an empty list, which then fails the comparison with
  // the expected items instead of reading past the end of the log.
  if (log.empty() || log.back().popup.menus.empty()) return texts;
  for (const os::MenuItem& item : log.back().popup.menus.front().items) {
    texts.push_back(item.text);
  }
  return texts;
}

// The popup box's middle, above the item's top-left corner.
void PressPopupBox(int16_t answer) {
  const LayoutItem item = Item(0);
  // The answer is scripted before the press is queued, so it is waiting when the popup opens.
  // Answers count from 1 in the order of the items: 3 picks the third. For the word's item at (12,
  // 28) the press lands at (14, 16).
  os::Headless().ScriptPopupAnswer({answer});
  Press(item.left + 2, item.top - 12);
}

// Window pictures -----------------------------------------------------------------------------

CellId NewVariable(const char* name) { return ThreeCaseVariableForTest(name); }

void OpenVariable() {
  // The name matters later: LookUpdateRefused expects the alert to quote it.
  variable = NewVariable("v");
  QueueObjectUpdate(variable);
}

// A window picture of the open variable's window, the layout in front.
void AddWindowPicture() {
  Check(ObjectHasWindow(variable), "the variable's window open");
  BlockId picture = kNoBlock;
  // The first snapshot is taken at the calendar's start, so each later choice, made at least 60
  // seconds after it, can be told apart by its time.
  os::Headless().SetCalendarClock(kCalendarStart);
  Check(SnapshotObjectWindow(variable, &picture), "a snapshot");
  // The layout must be in front again before the origin is noted and the presses begin, since the
  // variable's window has been opened since the layout was made.
  SelectObjectWindow(layout);
  NoteOrigin();
  InLayout([&] {
    LayoutState state;
    ReadCurrentLayout(&state);
    Check(AddWindowPictureItem(layout, state, picture, 60, 80, true, variable, 3),
          "the window picture added");
    // The item is added to the local state, so it is the write that puts it into the layout; both
    // happen in the same visit to the layout's port.
    WriteCurrentLayout(state);
  });
}

// How things stood just before a choice. The look functions compare against it, so it must be
// filled after any preparation and before the press.
struct Seen {
  BlockId picture = kNoBlock;
  uint32_t time = 0;
  int16_t width = 0, height = 0;
  size_t popups = 0, boxes = 0;
};
Seen seen;

void NoteSeen() {
  const LayoutItem item = Item(0);
  seen.width = item.width;
  seen.height = item.height;
  seen.popups = os::Headless().PopupLog().size();
  seen.boxes = os::Headless().MessageBoxLog().size();
  WindowPictureRecord record;
  // After Remove Link the item is a plain picture with no such record. That is no failure here:
  // picture and time keep their earlier values, and the step that follows compares only the number
  // of popups.
  if (ReadWindowPictureRecord(item, &record)) {
    seen.picture = record.picture;
    seen.time = record.time;
  }
}

// A caption that is not shown is an empty rectangle, so its width alone decides.
bool CaptionShown() {
  const PixelRect caption = ItemCaptionRect(Item(0), State());
  return caption.right > caption.left;
}

// The order is part of the test: LastPopupTexts is compared with the whole list, and a case's
// answer is an entry's index plus 1.
const std::vector<std::string> kSnapshotItems = {"Update Picture", "Remove Link", "Hide Title",
                                                 "Hide Picture", "Discard Picture"};

// The index counts from 0, unlike the answers: index 2 replaces "Hide Title", which answer 3
// chooses.
std::vector<std::string> ItemsWith(size_t index, const char* text) {
  std::vector<std::string> items = kSnapshotItems;
  items[index] = text;
  return items;
}

// The size of a name label of the variable: its name in style 5 and 12 on each side, a label
// line and 4 above and below.
void LabelSize(int32_t* width, int32_t* height) {
  CountedString name;
  ObjectNameText(variable, &name);
  TextStatePair saved;
  SaveBoldState(&saved);
  ApplyTextStyle(5);
  *width = MeasurePascalText(name) + 24;
  RestoreBoldState(saved);
  *height = 21;
}

// One choice in the popup's run: before prepares it, items is what the popup must offer at that
// moment, and look checks the outcome once the choice has been handled.
struct PopupCase {
  const char* name;
  int16_t answer;
  void (*before)();
  std::vector<std::string> items;  // what the popup offered
  void (*look)();
  bool changes = true;  // the document marked changed, so that closing it asks to save
};

void Nothing() {}

// Its picture and size as they were, and a snapshot's flags.
void KeptPicture() {
  const LayoutItem item = Item(0);
  Check(PictureRecord().picture == seen.picture, "the picture kept");
  Check(item.width == seen.width && item.height == seen.height, "the size kept");
}

void LookTitleHidden() {
  // Compared for equality, not by testing a bit, so a flag that was set or lost by mistake fails
  // as well.
  Check(PictureRecord().flags == kPictureShown, "title hidden");
  Check(!CaptionShown(), "no caption");
  KeptPicture();
}
void LookTitleShown() {
  Check(PictureRecord().flags == (kTitleShown | kPictureShown), "title shown");
  Check(CaptionShown(), "the caption back");
  KeptPicture();
}
void LookPictureHidden() {
  Check(PictureRecord().flags == kTitleShown, "picture hidden");
  Check(CaptionShown(), "the caption stays");
  KeptPicture();
}
void LookPictureShown() {
  Check(PictureRecord().flags == (kTitleShown | kPictureShown), "picture shown");
  KeptPicture();
}
void LookDiscarded() {
  const WindowPictureRecord record = PictureRecord();
  Check(record.flags == (kTitleShown | kPictureShown | kPictureDiscarded), "discarded");
  // Both halves are needed: the record must name another picture, and the block of the old one
  // must be gone from the store, or each discard would leave a picture behind.
  Check(record.picture != seen.picture && !HoldsBlock(seen.picture), "the snapshot freed");
  int32_t width = 0;
  int32_t height = 0;
  LabelSize(&width, &height);
  const PixelRect bounds = BoundsOf(record.picture);
  const LayoutItem item = Item(0);
  Check(bounds.right - bounds.left == width && bounds.bottom - bounds.top == height &&
            item.width == width && item.height == height,
        "a name label's size");
  Check(IsButtonLikeItem(item), "button-like");
  Check(!CaptionShown(), "no caption over a label");
}
// A fresh snapshot of the open window, stamped later than the last.
void LookFreshSnapshot() {
  const WindowPictureRecord record = PictureRecord();
  Check(record.flags == (kTitleShown | kPictureShown), "title and picture shown");
  Check(record.picture != seen.picture && !HoldsBlock(seen.picture), "the old picture freed");
  Check(record.time > seen.time, "stamped now");
  const PixelRect bounds = BoundsOf(record.picture);
  const LayoutItem item = Item(0);
  Check(item.width == bounds.right - bounds.left && item.height == bounds.bottom - bounds.top,
        "the snapshot's size");
  Check(!IsButtonLikeItem(item), "a snapshot is no button");
  Check(CaptionShown(), "its caption");
}
// Closing the window takes away what Update Picture would draw from; the layout is then selected
// so that the press meets it in front.
void CloseVariable() {
  CloseObjectWindow(variable);
  SelectObjectWindow(layout);
}
void LookUpdateRefused() {
  const std::vector<os::MessageBoxRecord>& boxes = os::Headless().MessageBoxLog();
  // The size is tested first, so back() is not called on an empty log; the failure text guards
  // against the same thing.
  Check(boxes.size() == seen.boxes + 1 &&
            boxes.back().text ==
                "Please open the window \u201cv\u201d and choose \u201cUpdate "
                "Picture\u201d again.",
        "the stop alert naming the window: " + (boxes.empty() ? "" : boxes.back().text));
  Check(PictureRecord().time == seen.time, "not stamped");
  KeptPicture();
}
void LookLinkRemoved() {
  const LayoutItem item = Item(0);
  // The picture survives the loss of its link: the same block that the record named is now the
  // item's own data.
  Check(item.kind == kPictureItem && item.data == seen.picture, "a plain picture of its picture");
  // The layout held a single window picture, so with its link removed the list must be empty, not
  // just shorter.
  Check(IdsInProperty(layout, kFirstListKey).empty(), "no longer listed");
}

// The cases form one script, not independent tests: each starts from what the last one left. Hide
// Title comes before Show Title because the same position 3 then offers the opposite, and Remove
// Link must be last, as it leaves no popup to choose from. Moving or inserting a case changes the
// items expected by those after it.
const std::vector<PopupCase>& PopupCases() {
  static const std::vector<PopupCase> cases = {
      {"Hide Title", 3, Nothing, kSnapshotItems, LookTitleHidden},
      {"Show Title", 3, Nothing, ItemsWith(2, "Show Title"), LookTitleShown},
      {"Hide Picture", 4, Nothing, kSnapshotItems, LookPictureHidden},
      {"Show Picture", 4, Nothing, ItemsWith(3, "Show Picture"), LookPictureShown},
      {"Discard Picture", 5, Nothing, kSnapshotItems, LookDiscarded},
      {"Discard Picture again", 5, Nothing, kSnapshotItems, LookFreshSnapshot},
      {"Update Picture", 1, Nothing, kSnapshotItems, LookFreshSnapshot},
      {"Update Picture, the window closed", 1, CloseVariable, kSnapshotItems, LookUpdateRefused,
       false},
      {"Remove Link", 2, Nothing, kSnapshotItems, LookLinkRemoved},
  };
  return cases;
}

size_t popupCase = 0;

void ChooseNext() {
  const PopupCase& c = PopupCases()[popupCase];
  // A minute later on the calendar for each choice, which a new snapshot's time shows.
  os::Headless().SetCalendarClock(kCalendarStart + 60 * static_cast<int64_t>(popupCase + 1));
  // The preparation runs before NoteSeen, so any message boxes or changes it causes belong to the
  // starting point. The changed flag is cleared after both, which leaves the choice as the only
  // thing that can set it.
  c.before();
  NoteSeen();
  // As a save leaves it.
  MutableDocumentState().changed = false;
  PressPopupBox(c.answer);
}

void LookNext() {
  const PopupCase& c = PopupCases()[popupCase];
  const size_t before = failures.size();
  Check(os::Headless().PopupLog().size() == seen.popups + 1, "a popup shown");
  Check(LastPopupTexts() == c.items, "the popup's items");
  Check(GetDocumentState().changed == c.changes, "the document marked changed or not");
  c.look();
  // Only failures added by this case get its name in front; those before the remembered size
  // belong to earlier steps and stay as they are.
  for (size_t i = before; i < failures.size(); ++i) {
    failures[i] = std::string(c.name) + ": " + failures[i];
  }
  ++popupCase;
}

// A plain picture has no popup box: a press there shows nothing.
void PressFormerBox() {
  NoteSeen();
  Press(Item(0).left + 2, Item(0).top - 12);
}
void LookNoPopup() {
  Check(os::Headless().PopupLog().size() == seen.popups, "no popup over a plain picture");
}

class LayoutPopupsRun : public testing::Test {
 protected:
  // The variables outlive a test, so a second test in the same process would otherwise start with
  // the first one's cells, failures and position in the cases.
  void SetUp() override {
    layout = kNoCell;
    variable = kNoCell;
    failures.clear();
    popupCase = 0;
  }
  void Run(const std::vector<ScenarioStep>& steps) {
    RunLayoutSteps(steps, failures);
  }
};

TEST_F(LayoutPopupsRun, EachChoiceOfAWindowPicturesPopupDoesWhatItSays) {
  std::vector<ScenarioStep> steps = {MakeLayout, Wait, OpenVariable, Wait, AddWindowPicture, Wait};
  for (size_t i = 0; i < PopupCases().size(); ++i) {
    steps.push_back(ChooseNext);
    steps.push_back(LookNext);
  }
  steps.push_back(PressFormerBox);
  steps.push_back(LookNoPopup);
  Run(steps);
  // The counter moves only in LookNext, so this shows that the run got through every case and did
  // not stop early with no failure noted.
  EXPECT_EQ(popupCase, PopupCases().size());
}

// Text items ----------------------------------------------------------------------------------

void TypeWord() {
  NoteOrigin();
  for (char c : std::string("word")) QueueTypedCharacter(static_cast<unsigned char>(c));
}
// A press near the content's bottom-right corner, away from every item.
void CloseField() {
  const LayoutState state = State();
  // With more than 200 by 150 of content, the press lands beyond (180, 130). That clears the
  // largest arrangement used here, a 40 x 30 picture at (120, 90) that ends at (160, 120).
  Check(state.content.right > 200 && state.content.bottom > 150,
        "room for the items: " + std::to_string(state.content.right) + "x" +
            std::to_string(state.content.bottom));
  Press(state.content.right - 20, state.content.bottom - 20);
}

// The leftmost column of the picture that holds ink.
int32_t FirstInk(BlockId picture) {
  // A picture that cannot be converted gives -1, and one without ink gives its full width, so
  // neither passes for a real column. If every conversion failed, the strict comparisons at the
  // end of the test would still fail, since -1 is not less than -1.
  IndexedBitmap bitmap;
  if (!PictureToBitmap(picture, &bitmap)) return -1;
  const std::vector<uint32_t> rgb = IndexedBitmapRgb(bitmap);
  int32_t first = bitmap.width;
  for (int32_t v = 0; v < bitmap.height; ++v) {
    for (int32_t h = 0; h < bitmap.width; ++h) {
      if (rgb[static_cast<size_t>(v * bitmap.width + h)] != 0xFFFFFFu) first = std::min(first, h);
    }
  }
  return first;
}

// answer is the position in the popup and code the value stored in the text record; the two do not
// run in the same order, as answer 4 stores -1 and answer 3 stores -2. rerendered tells whether
// the choice should change anything.
struct JustificationCase {
  int16_t answer;
  int16_t code;
  bool rerendered;
};
// The second entry repeats the first: choosing the justification already set must neither render
// again nor mark the document changed. The test refers to the results by index: 0 centred, 2
// right, 3 left, 4 default.
const JustificationCase kJustifications[] = {
    {2, 1, true}, {2, 1, false}, {4, -1, true}, {3, -2, true}, {1, 0, true}};
size_t justification = 0;
struct TextSeen {
  BlockId picture = kNoBlock;
  int16_t width = 0, height = 0;
  int32_t ink = 0;
};
TextSeen textSeen;
std::vector<int32_t> inks;  // the first ink of each case's picture

void ChooseJustification() {
  const LayoutItem item = Item(0);
  textSeen = TextSeen{TextRecord().picture, item.width, item.height};
  MutableDocumentState().changed = false;
  seen.popups = os::Headless().PopupLog().size();
  PressPopupBox(kJustifications[justification].answer);
}

void LookJustification() {
  const JustificationCase& c = kJustifications[justification];
  const std::string name = "justification " + std::to_string(c.code) + ": ";
  Check(os::Headless().PopupLog().size() == seen.popups + 1, name + "a popup shown");
  Check(
      LastPopupTexts() == std::vector<std::string>{"Default Justification", "Center Justification",
                                                   "Left Justification", "Right Justification"},
      name + "the popup's items");
  const LayoutTextRecord record = TextRecord();
  const LayoutItem item = Item(0);
  Check(record.justification == c.code, name + "stored");
  Check(GetDocumentState().changed == c.rerendered, name + "the document marked changed or not");
  // Compared both ways: a new picture is required when the justification changes and forbidden
  // when it does not.
  Check((record.picture != textSeen.picture) == c.rerendered, name + "rendered again or not");
  Check(!c.rerendered || !HoldsBlock(textSeen.picture), name + "the old picture freed");
  Check(item.width == textSeen.width && item.height == textSeen.height, name + "the size kept");
  const PixelRect bounds = BoundsOf(record.picture);
  Check(bounds.right - bounds.left == item.width && bounds.bottom - bounds.top == item.height,
        name + "its picture the item's size");
  // Rendering opens the text, which leaves the item unselected.
  Check(!c.rerendered || item.selected == 0, name + "no longer selected");
  inks.push_back(FirstInk(record.picture));
  ++justification;
}

// A text item whose record is cut short offers no items, and so shows no popup.
void DamageTextRecord() {
  // Must stay the last choice of the run, because item 0 has no readable text record afterwards.
  // Only the popup count is compared then.
  seen.popups = os::Headless().PopupLog().size();
  Check(ResizeBlock(Item(0).data, 10), "the record cut short");
  PressPopupBox(1);
}
void LookNoTextPopup() {
  Check(os::Headless().PopupLog().size() == seen.popups, "no popup for a damaged record");
}

TEST_F(LayoutPopupsRun, EachJustificationChosenFromATextItemsPopupIsStoredAndRendered) {
  justification = 0;
  inks.clear();
  std::vector<ScenarioStep> steps = {MakeLayout, Wait, TypeWord, CloseField};
  for (size_t i = 0; i < std::size(kJustifications); ++i) {
    steps.push_back(ChooseJustification);
    steps.push_back(LookJustification);
  }
  steps.push_back(DamageTextRecord);
  steps.push_back(LookNoTextPopup);
  Run(steps);
  ASSERT_EQ(inks.size(), std::size(kJustifications));
  // Centred the word starts right of where it starts flush left and left of where it starts
  // flush right; default and left set it alike.
  EXPECT_LT(inks[4], inks[0]);
  EXPECT_LT(inks[0], inks[2]);
  EXPECT_EQ(inks[3], inks[4]);
  // The comparisons above are relative and would hold even if every word were shifted by the same
  // amount; this ties the default one to the left edge.
  EXPECT_LE(inks[4], 6);
}

// The cursor
// -----------------------------------------------------------------------------------

// The pointer moved to a point of the content with no button held; the next step reads the
// cursor it chose.
void MoveTo(int32_t h, int32_t v) {
  os::Event event;
  event.kind = os::EventKind::MouseMove;
  event.button = os::MouseButton::None;
  event.h = static_cast<int16_t>(originH + h);
  event.v = static_cast<int16_t>(originV + v);
  os::Headless().QueueHandEvent(event);
  SkipNudgeAfterThisStep();
}

struct CursorCase {
  const char* where;
  int16_t h, v;
  CursorId cursor;
};
// MoveNext and LookCursor share one index, and only LookCursor advances it, so the two must
// alternate in the steps and the cases must stand in the order in which the run reaches them.
std::vector<CursorCase> cursorCases;
size_t cursorCase = 0;

void MoveNext() {
  const CursorCase& c = cursorCases[cursorCase];
  MoveTo(c.h, c.v);
}
void LookCursor() {
  const CursorCase& c = cursorCases[cursorCase];
  Check(GetCursorState().lastCursorId == c.cursor,
        std::string(c.where) + ": cursor " + std::to_string(GetCursorState().lastCursorId));
  ++cursorCase;
}

// The word's item at (12, 28), 21 tall; a selected picture of 40 x 30 at (120, 90).
void AddPicture() {
  InLayout([] {
    LayoutState state;
    ReadCurrentLayout(&state);
    // 1200 pixels of one colour, 40 across and 30 down. The picture covers 120 to 160 by 90 to
    // 120, so (135, 105) lies well inside it and (120, 90) is its corner, where the selected item
    // has a handle.
    std::vector<uint32_t> pixels(40 * 30, 0x00336699u);
    BlockId picture = kNoBlock;
    BitmapToPicture(ImageView{40, 30, pixels, {}}, &picture);
    Check(AddPictureItem(state, picture, 120, 90, true), "a picture added");
    WriteCurrentLayout(state);
  });
}
void DoubleClickWord() {
  // The clock moves once, before the pair, to set it apart from the last press; the two clicks
  // then share the same time and place and count as a double click. Using Press twice would give
  // two single clicks.
  os::Headless().AdvanceClock(5000);
  QueueLeftClick(originH + 40, originV + 34);
  QueueLeftClick(originH + 40, originV + 34);
}
bool FieldOpen() {
  bool open = false;
  InLayout([&] { open = HasFrontTextRecord(); });
  return open;
}
// Both are checked because an open field alone could also be a new one, for which editedItem is
// -1.
void LookOpened() { Check(State().editedItem == 0 && FieldOpen(), "opened"); }
// Each return adds a line, which makes the field taller while the stored item keeps its height.
void TypeTwoReturns() {
  QueueTypedCharacter(13);
  QueueTypedCharacter(13);
}
void LookGrown() {
  InLayout([] {
    // The item ends at 28 + 21 = 49, so the field must reach below 62. This makes the later case
    // at (40, 60) meaningful: the point is inside the field but below the item, and the cursor
    // there must still be the arrow.
    PixelRect field;
    GetFrontTextVisibleRect(&field);
    Check(field.bottom > Item(0).top + Item(0).height + 13, "the field grown below its item");
  });
}
void TypeX() { QueueTypedCharacter('x'); }
void LookNewField() { Check(State().editedItem == -1 && FieldOpen(), "a new field"); }

TEST_F(LayoutPopupsRun, TheTextCursorShowsOnlyOverTheItemBeingEdited) {
  cursorCase = 0;
  // The first case runs before the word is opened, the next five while it is edited, two more
  // after the field has grown, one after it is closed and the last over a new field. The same
  // point (40, 34) comes back in four of them, so there only the editing state can change the
  // cursor.
  cursorCases = {
      {"no item edited", 40, 34, kArrow},
      {"the edited item", 40, 34, kTextCursor},
      {"the edited item's top-left corner", 12, 28, kTextCursor},
      {"another item", 135, 105, kArrow},
      {"another item's handle", 120, 90, kArrow},
      {"nothing", 60, 140, kArrow},
      {"the field grown below its item", 40, 60, kArrow},
      {"the edited item, its field grown", 40, 40, kTextCursor},
      {"the item once closed", 40, 34, kArrow},
      {"a new field over the item", 40, 34, kArrow},
  };
  std::vector<ScenarioStep> steps = {MakeLayout, Wait,     TypeWord,   CloseField,      AddPicture,
                                     Wait,       MoveNext, LookCursor, DoubleClickWord, LookOpened};
  for (int i = 0; i < 5; ++i) {
    steps.push_back(MoveNext);
    steps.push_back(LookCursor);
  }
  steps.insert(steps.end(), {TypeTwoReturns, LookGrown});
  for (int i = 0; i < 2; ++i) {
    steps.push_back(MoveNext);
    steps.push_back(LookCursor);
  }
  steps.insert(steps.end(),
               {CloseField, MoveNext, LookCursor, TypeX, LookNewField, MoveNext, LookCursor});
  Run(steps);
  EXPECT_EQ(cursorCase, cursorCases.size());
}

}  // namespace
}  // namespace korvel
