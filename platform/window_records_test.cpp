/*
 * Tests the front-to-back list of window records: its order, the groups made by corkboards, the
 * rects windows reopen at, the walks over window objects and the reuse of freed records. The fixed
 * tests build a short list with small helpers and compare the window manager's answers with lists
 * written out by hand. The random test instead keeps its own vector of records, changes it
 * alongside the real list and works out the same answers by plain search. Objects and records are
 * separate ids, joined by a lookup that has to fail once the record is freed. Two variables at
 * namespace scope carry data between a walk and the routine it calls, so they have to be set again
 * before each walk.
 */
#include "platform/window_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "foundation/error_state.h"
#include "platform/palette_records.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_walks.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/name_table.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using WindowList = WindowManagerTest;

// EXPECT does not end the test, so after a failed creation the caller goes on with whatever object
// then holds, kNoCell if the call left it alone.
CellId IconObject(uint16_t kind) {
  CellId object = kNoCell;
  EXPECT_TRUE(NewIconObjectCell(kind, &object));
  return object;
}

// The object id is streamed into the failure text because a failed lookup reports and carries on,
// and the comparison in the caller then fails as well.
WindowRecordId RecordOf(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  EXPECT_TRUE(GetObjectWindowRecord(object, &record)) << object;
  return record;
}

// A window shown inside the corkboard, directly in front of the corkboard's group.
WindowRecordId PinnedWindow(CellId object, WindowRecordId corkboard) {
  // The predecessor of a corkboard is the record in front of its whole group, so opening behind it
  // puts the new window ahead of the members already there. With the order front, m1, board, the
  // result is front, new, m1, board.
  const WindowRecordId record =
      OpenWindowRecordBehindForTest(object, PredecessorOfRecord(corkboard));
  // Position alone does not make a member. The group queries in the tests below depend on this
  // link, so a window standing in the same place without it would count as a neighbour.
  MutableWindowRecordOf(record)->enclosing = corkboard;
  return record;
}

// Openings of palettes and windows are interleaved on purpose: the second palette is opened after
// a window and the second window after both palettes, so the order of opening cannot pass for the
// expected order.
TEST_F(WindowList, PalettesStayInFrontAndTheDesktopLast) {
  const CellId desktop = OpenDesktopForTest();
  ASSERT_TRUE(OpenPaletteRecord(0, PixelRect{100, 500, 232, 552}));
  const WindowRecordId first = OpenWindowRecordForTest(IconObject(23));
  ASSERT_TRUE(OpenPaletteRecord(2, PixelRect{100, 600, 172, 636}));
  const WindowRecordId second = OpenWindowRecordForTest(IconObject(22));
  // The later palette stands before the earlier one, and the later window before the earlier one
  // but behind both palettes: 2, 0, second, first, then the desktop.
  const std::vector<WindowRecordId> expected = {PaletteRecord(2), PaletteRecord(0), second, first,
                                                DesktopRecord()};
  EXPECT_EQ(ListRecordsForTest(), expected);
  EXPECT_EQ(BackmostPaletteRecord(), PaletteRecord(0));
  // The desktop is not counted as the backmost window; the answer is the record just in front of
  // it.
  EXPECT_EQ(BackmostWindowRecord(), first);
  EXPECT_EQ(RecordOf(desktop), DesktopRecord());
  CellId owner = kNoCell;
  // A palette has no object behind it, so the lookup reports failure, while the desktop record
  // leads back to its own cell.
  EXPECT_FALSE(OwnerObjectOfRecord(PaletteRecord(2), &owner));
  EXPECT_TRUE(OwnerObjectOfRecord(DesktopRecord(), &owner));
  EXPECT_EQ(owner, desktop);
  // The root record lies outside the list.
  EXPECT_EQ(std::count(expected.begin(), expected.end(), RootRecord()), 0);
}

// A saved rect is kept relative to the desktop's top left: the window reopens where it was,
// or moved with the desktop; the sum is pinned rather than wrapped.
TEST_F(WindowList, ASavedRectComesBackMovedByTheDesktopOffset) {
  OpenDesktopForTest();
  const CellId plot = NamedObjectForTest("plot", 22);
  // SetObjectWindowRect is addressed by this index and not by the cell, so the test needs it
  // before it can save a rect.
  int32_t nameRecord = -1;
  ASSERT_TRUE(GetNameRecordIndex(plot, &nameRecord));
  struct Case {
    PixelPoint offset;  // {v, h}
    PixelRect saved;
    PixelRect expected;
  };
  // Rects are top, left, bottom, right. In the second case 30 + 20 = 50, 40 - 15 = 25, 130 + 20 =
  // 150 and 240 - 15 = 225. In the third, 800 + 32000 = 32800 is pinned to 32767, and in the
  // fourth, -800 - 32000 = -32800 is pinned to -32768 while the other sides keep their exact sums.
  const Case cases[] = {
      {{0, 0}, {30, 40, 130, 240}, {30, 40, 130, 240}},
      {{20, -15}, {30, 40, 130, 240}, {50, 25, 150, 225}},
      {{32000, 32000}, {30, 40, 800, 900}, {32030, 32040, 32767, 32767}},
      {{-32000, 0}, {-800, 0, 10, 20}, {-32768, 0, -31990, 20}},
      // Never placed: returned as it is.
      {{20, 20}, {0, 50, 0, 40}, {0, 50, 0, 40}},
  };
  for (const Case& c : cases) {
    OpenWindowRecord* desktop = MutableWindowRecordOf(DesktopRecord());
    // The offset is just the top left of the desktop's rect, so writing the field moves the
    // desktop for this purpose; 700 and 900 play no part in the expected sums.
    desktop->rect = PixelRect{c.offset.v, c.offset.h, 700, 900};
    EXPECT_EQ(DesktopOffset(), c.offset);
    SetObjectWindowRect(nameRecord, c.saved);
    PixelRect rect;
    GetOpenOrSavedWindowRect(plot, &rect);
    EXPECT_EQ(rect, c.expected) << c.offset.v << "," << c.offset.h;
  }
  // An open window's own rect, and its local rect.
  const WindowRecordId open = OpenWindowRecordForTest(plot, PixelRect{5, 6, 105, 206});
  PixelRect rect;
  GetOpenOrSavedWindowRect(plot, &rect);
  EXPECT_EQ(rect, (PixelRect{5, 6, 105, 206}));
  // The local rect is the same size moved to the origin: 105 - 5 = 100 high and 206 - 6 = 200
  // wide.
  GetWindowLocalRect(plot, &rect);
  EXPECT_EQ(rect, (PixelRect{0, 0, 100, 200}));
  EXPECT_NE(open, kNoWindowRecord);
  // Without a name record: the new-window rect for plots, empty after the reset.
  const CellId plain = IconObject(23);
  // rect still holds the local rect from the check above, so an empty result shows that the call
  // writes its output even when it has nothing to offer.
  GetOpenOrSavedWindowRect(plain, &rect);
  EXPECT_EQ(rect, PixelRect{});
  // The new-window rect is returned as set, although the desktop still stands at 20, 20: no offset
  // is added to it.
  SetNewPlotWindowRect(PixelRect{1, 2, 3, 4});
  GetOpenOrSavedWindowRect(plain, &rect);
  EXPECT_EQ(rect, (PixelRect{1, 2, 3, 4}));
}

// Builds a corkboard inside a corkboard, so that the group queries have to follow more than one
// level of enclosing links.
TEST_F(WindowList, AGroupIsTheCorkboardWithEveryRecordInsideIt) {
  OpenDesktopForTest();
  const WindowRecordId back = OpenWindowRecordForTest(IconObject(23));
  const WindowRecordId board = OpenWindowRecordForTest(IconObject(12));
  const WindowRecordId m1 = PinnedWindow(IconObject(22), board);
  const WindowRecordId inner = PinnedWindow(IconObject(12), board);
  // n1 belongs to inner and, through it, to board. Being pinned to inner puts it in front of
  // inner, which makes it the front of both groups.
  const WindowRecordId n1 = PinnedWindow(IconObject(13), inner);
  const WindowRecordId front = OpenWindowRecordForTest(IconObject(25));
  EXPECT_EQ(ListRecordsForTest(),
            (std::vector<WindowRecordId>{front, n1, inner, m1, board, back, DesktopRecord()}));
  // The record in front of the corkboard's front-most member, not of the board itself.
  EXPECT_EQ(PredecessorOfRecord(board), front);
  EXPECT_EQ(GroupFrontOfRecord(board), n1);
  EXPECT_EQ(GroupFrontOfRecord(inner), n1);
  EXPECT_EQ(PredecessorOfRecord(inner), front);
  // A record without members is a group of its own, so its predecessor is simply its neighbour in
  // the list, here inner.
  EXPECT_EQ(GroupFrontOfRecord(m1), m1);
  EXPECT_EQ(PredecessorOfRecord(m1), inner);
  EXPECT_EQ(PredecessorOfRecord(front), kNoWindowRecord);
  // The relation reaches through inner, from n1 to board, and holds in one direction only.
  EXPECT_TRUE(RecordLiesInside(n1, board));
  EXPECT_FALSE(RecordLiesInside(board, n1));
}

// A freed record is the next one handed out, and nothing of the window manager names it.
TEST_F(WindowList, AFreedRecordLeavesNoSlotNamingItAndIsHandedOutNext) {
  OpenDesktopForTest();
  const CellId plot = IconObject(22);
  const WindowRecordId board = OpenWindowRecordForTest(IconObject(12));
  const WindowRecordId record = OpenFrontWindowForTest(plot);
  // The member gives the record an incoming enclosing link, one more reference that freeing has to
  // clear besides the slots set below.
  const WindowRecordId member = PinnedWindow(IconObject(13), record);
  SetHitRecord(record);
  MutableWindowManagerState().framePassRecord = record;
  MutableWindowManagerState().waitingForActivation = record;
  SetPortToRecord(record);
  ASSERT_EQ(CurrentWindowRecord(), record);
  ASSERT_EQ(ActiveWindowRecord(), record);
  FreeOpenWindowRecord(record);
  const WindowManagerState& state = GetWindowManagerState();
  for (WindowRecordId slot : {state.currentRecord, state.activeRecord, state.hitRecord,
                              state.framePassRecord, state.waitingForActivation}) {
    EXPECT_EQ(slot, kNoWindowRecord);
  }
  // The port is the exception among the slots: it falls back to the root record instead of to
  // none.
  EXPECT_EQ(state.port, RootRecord());
  // Freeing a container does not free what it holds; the member stays a record and merely loses
  // its link.
  EXPECT_EQ(WindowRecordOf(member)->enclosing, kNoWindowRecord);
  EXPECT_FALSE(IsLiveWindowRecord(record));
  // The stale attribute no longer names a window.
  WindowRecordId named = kNoWindowRecord;
  EXPECT_FALSE(GetObjectWindowRecord(plot, &named));
  const WindowRecordId again = OpenWindowRecordForTest(IconObject(23));
  EXPECT_EQ(again, record);
  // The id is live again but belongs to another object. A lookup that checked only whether the
  // record is live would now hand plot somebody else's window.
  EXPECT_FALSE(GetObjectWindowRecord(plot, &named));
  EXPECT_NE(board, again);
}

// Each walk takes the objects first: a routine that closes a later window does not see it.
CellId closing = kNoCell;
// Holds the objects in the order they were visited. It outlives a single walk, so run clears it
// before starting the next.
std::vector<CellId> visited;
// Records the object first and then closes the chosen window. Since closing is reset afterwards,
// the closing happens during the first visit and not again in later ones.
void VisitAndClose(CellId object) {
  visited.push_back(object);
  if (closing != kNoCell) CloseWindowRecordForTest(closing);
  closing = kNoCell;
}
// Returning false keeps a search going to the end of its list and makes a collecting walk accept
// nothing, so the visits can be compared in full.
bool VisitAndCloseAccepts(CellId object) {
  VisitAndClose(object);
  return false;
}
bool VisitAndCloseWith(CellId object, int32_t /*argument*/) { return VisitAndCloseAccepts(object); }

TEST_F(WindowList, EveryWalkSkipsAWindowClosedWhileItRuns) {
  const CellId desktop = OpenDesktopForTest();
  const CellId board = IconObject(12);
  const CellId a = IconObject(22);
  const CellId b = IconObject(23);
  const CellId c = IconObject(25);
  // The containment is stored on both sides, as the parent of each member and as the member list
  // of the board. The enclosing links of the records are separate and are set again whenever run
  // reopens the windows.
  ASSERT_TRUE(SetProperty(b, kWindowParentKey, board) && SetProperty(c, kWindowParentKey, board));
  ASSERT_TRUE(AddIdToProperty(board, kCorkboardMembersKey, b) &&
              AddIdToProperty(board, kCorkboardMembersKey, c));
  // Each walk starts from the list a, c, b, board, desktop, with b and c in the corkboard.
  auto run = [&](CellId close, auto walk) {
    // Closes what the walk before left open, so that each run starts from the same list whichever
    // window was closed during it. The desktop stays open throughout.
    for (CellId object : {a, b, c, board}) CloseWindowRecordForTest(object);
    // The order of opening gives the list its shape: board, then a in front of it, then b and c
    // each placed directly behind a. That yields a, b, board and finally a, c, b, board.
    const WindowRecordId boardRecord = OpenWindowRecordForTest(board);
    OpenWindowRecordForTest(a);
    PinnedWindow(b, boardRecord);
    PinnedWindow(c, boardRecord);
    EXPECT_EQ(DocumentWindowObjects(), (std::vector<CellId>{a, c, b, board, desktop}));
    EXPECT_EQ(PlainWindowObjects(), (std::vector<CellId>{a, board}));
    visited.clear();
    // Set after the windows are open and immediately before the walk, so that the first visit is
    // what triggers the closing.
    closing = close;
    walk();
    return visited;
  };
  // c is closed while a is being visited, before its own turn, and therefore drops out.
  EXPECT_EQ(run(c, [] { ForEachWindowObject(VisitAndClose); }),
            (std::vector<CellId>{a, b, board, desktop}));
  CellId found = kNoCell;
  // Closing the board does not close its members: c and b are still visited, and the board alone
  // is missing.
  EXPECT_EQ(run(board, [&] { EXPECT_FALSE(FindWindowObject(VisitAndCloseAccepts, &found)); }),
            (std::vector<CellId>{a, c, b, desktop}));
  // Once the board is gone b and c are no longer enclosed, yet they do not turn up, because the
  // list of plain windows was taken before the closing.
  EXPECT_EQ(run(board, [] { ForEachPlainWindow(VisitAndClose); }), (std::vector<CellId>{a}));
  // Given a member of the corkboard, the walk visits b, which closes c, so c is skipped. Neither a
  // nor the board itself is visited.
  EXPECT_EQ(run(c, [&] { ForEachWindowInContainer(b, VisitAndClose); }),
            (std::vector<CellId>{b}));
  BlockId block = kNoBlock;
  // The windows without an enclosing record, the desktop among them.
  EXPECT_EQ(run(board, [&] { EXPECT_TRUE(CollectWindowObjects(0, VisitAndCloseWith, &block)); }),
            (std::vector<CellId>{a, desktop}));
  // The routine accepted nothing, yet the call succeeds and hands back a block with no ids, which
  // is freed here.
  EXPECT_TRUE(IdsInBlock(block).empty());
  FreeBlock(block);
  // Without a corkboard the container walk is the plain one.
  EXPECT_EQ(run(kNoCell, [&] { ForEachWindowInContainer(desktop, VisitAndClose); }),
            (std::vector<CellId>{a, board}));
  EXPECT_FALSE(IsNotInCorkboard(b));
  EXPECT_TRUE(IsNotInCorkboard(a));
}

TEST_F(WindowList, NthWindowCountsTheWindowsWithoutAnEnclosingRecord) {
  const CellId desktop = OpenDesktopForTest();
  const CellId board = IconObject(12);
  const WindowRecordId boardRecord = OpenWindowRecordForTest(board);
  const CellId a = IconObject(22);
  // This window stands between a and the board in the list but is enclosed, so the count passes
  // over it and the board stays number 2.
  PinnedWindow(IconObject(23), boardRecord);
  OpenWindowRecordForTest(a);
  const std::vector<CellId> expected = {a, board, desktop};
  for (int32_t n = 1; n <= 3; ++n) {
    CellId object = kNoCell;
    ASSERT_TRUE(NthWindowObject(n, &object)) << n;
    EXPECT_EQ(object, expected[static_cast<size_t>(n - 1)]) << n;
  }
  CellId object = kNoCell;
  // Counting starts at 1 and ends at 3 here; both numbers just outside that range are refused.
  EXPECT_FALSE(NthWindowObject(4, &object));
  EXPECT_FALSE(NthWindowObject(0, &object));
}

// The list against a plain model through seeded random openings (palettes, windows,
// corkboards and their members) and closings; after each step the order, the groups and the
// walks agree with brute force over the model.
struct ModelRecord {
  WindowRecordId id = kNoWindowRecord;
  CellId object = kNoCell;  // none for a palette
  // The palette's number, or -1 for a window; the sign is how the model tells the two apart.
  int32_t palette = -1;
  WindowRecordId enclosing = kNoWindowRecord;
  // Marks the records the random test may choose as a container for new members.
  bool corkboard = false;
};

class RandomWindowList : public WindowManagerTest {
 protected:
  std::vector<ModelRecord> model_;  // front to back, the desktop last

  // An absent id gives model_.size(), which callers have to rule out before they use the result as
  // an index.
  size_t IndexOf(WindowRecordId id) const {
    for (size_t i = 0; i < model_.size(); ++i) {
      if (model_[i].id == id) return i;
    }
    return model_.size();
  }
  // Follows the enclosing links outwards, so a record is not inside itself. The bound on the steps
  // ends the search even if the links formed a ring.
  bool Inside(WindowRecordId id, WindowRecordId container) const {
    for (size_t steps = 0; steps <= model_.size(); ++steps) {
      const size_t i = IndexOf(id);
      if (i == model_.size() || model_[i].enclosing == kNoWindowRecord) return false;
      if (model_[i].enclosing == container) return true;
      id = model_[i].enclosing;
    }
    return false;
  }
  // Scanning from the front means the first record that is the container or lies inside it is the
  // front of the group.
  WindowRecordId GroupFront(WindowRecordId id) const {
    for (const ModelRecord& r : model_) {
      if (r.id == id || Inside(r.id, id)) return r.id;
    }
    return kNoWindowRecord;
  }
  // An id not in the model falls through to an index equal to the size and gives none, the same
  // answer as for a group at the very front.
  WindowRecordId Predecessor(WindowRecordId id) const {
    const size_t front = IndexOf(GroupFront(id));
    return front == 0 || front >= model_.size() ? kNoWindowRecord : model_[front - 1].id;
  }
  // Palettes fill the start of the model, so their count is also the index where a new window goes
  // in: with two palettes, index 2.
  size_t PaletteCount() const {
    return static_cast<size_t>(std::count_if(model_.begin(), model_.end(),
                                             [](const ModelRecord& r) { return r.palette >= 0; }));
  }

  void Check(int step) {
    std::vector<WindowRecordId> ids;
    std::vector<CellId> documents;
    std::vector<CellId> plain;
    for (const ModelRecord& r : model_) {
      ids.push_back(r.id);
      if (r.palette < 0) documents.push_back(r.object);
      if (r.palette < 0 && r.enclosing == kNoWindowRecord && r.id != DesktopRecord()) {
        plain.push_back(r.object);
      }
    }
    // A wrong order ends Check at once, since the comparisons below would add nothing but noise.
    // It does not end the test by itself; the caller looks for the fatal failure.
    ASSERT_EQ(ListRecordsForTest(), ids) << step;
    EXPECT_EQ(DocumentWindowObjects(), documents) << step;
    EXPECT_EQ(PlainWindowObjects(), plain) << step;
    const size_t palettes = PaletteCount();
    EXPECT_EQ(BackmostPaletteRecord(), palettes == 0 ? kNoWindowRecord : model_[palettes - 1].id)
        << step;
    // The desktop is last, so the expected record is the one before it. With palettes but no
    // windows open, that is a palette.
    EXPECT_EQ(BackmostWindowRecord(),
              model_.size() < 2 ? kNoWindowRecord : model_[model_.size() - 2].id)
        << step;
    for (const ModelRecord& r : model_) {
      EXPECT_EQ(GroupFrontOfRecord(r.id), GroupFront(r.id)) << step << " " << r.id;
      EXPECT_EQ(PredecessorOfRecord(r.id), Predecessor(r.id)) << step << " " << r.id;
      EXPECT_EQ(WindowRecordOf(r.id)->enclosing, r.enclosing) << step << " " << r.id;
    }
  }

  void Insert(size_t at, const ModelRecord& record) {
    model_.insert(model_.begin() + static_cast<std::ptrdiff_t>(at), record);
  }

  // Every slot that can name a record is pointed at random live records.
  void AimSlots(std::mt19937& random) {
    if (model_.empty()) return;
    // The picks draw from the same generator as the steps, so adding or removing one changes the
    // whole sequence that a seed produces.
    auto pick = [&] { return model_[random() % model_.size()].id; };
    SetActiveRecord(pick());
    SetHitRecord(pick());
    MutableWindowManagerState().framePassRecord = pick();
    EnterRecord(pick());
    SetPortToRecord(pick());
  }

  // Has to run after the record has left the model and before its id is handed out again, because
  // the new owner may rightly be named by a slot.
  void ExpectNoSlotNames(WindowRecordId freed, int step) {
    const WindowManagerState& state = GetWindowManagerState();
    for (WindowRecordId slot : {state.currentRecord, state.activeRecord, state.hitRecord,
                                state.framePassRecord, state.port, state.desktopRecord}) {
      EXPECT_NE(slot, freed) << step;
    }
    for (WindowRecordId palette : state.palettes) EXPECT_NE(palette, freed) << step;
    for (const ModelRecord& r : model_) EXPECT_NE(WindowRecordOf(r.id)->enclosing, freed) << step;
  }
};

TEST_F(RandomWindowList, TheListFollowsAPlainModel) {
  const CellId desktop = OpenDesktopForTest();
  // The model is not reset between seeds: the second and third seed carry on from the list the one
  // before left behind.
  model_.push_back(ModelRecord{DesktopRecord(), desktop});
  for (uint32_t seed : {1u, 7u, 40u}) {
    std::mt19937 random(seed);
    WindowRecordId lastFreed = kNoWindowRecord;
    for (int step = 0; step < 150; ++step) {
      AimSlots(random);
      // Of ten values, two open a palette, three a window, two a member of a corkboard, and three
      // close something.
      const auto choice = static_cast<uint32_t>(random() % 10);
      WindowRecordId made = kNoWindowRecord;
      if (choice < 2) {
        const int32_t palette = static_cast<int32_t>(random() % kPaletteCount);
        // Skipped steps bypass Check, as the list has not changed.
        if (IsPaletteOpen(palette)) continue;
        ASSERT_TRUE(OpenPaletteRecord(palette, PixelRect{10, 10, 40, 40}));
        made = PaletteRecord(palette);
        Insert(0, ModelRecord{made, kNoCell, palette});
      } else if (choice < 5) {
        const bool corkboard = random() % 3 == 0;
        const CellId object = IconObject(corkboard ? 12 : 22);
        made = OpenWindowRecordForTest(object);
        Insert(PaletteCount(), ModelRecord{made, object, -1, kNoWindowRecord, corkboard});
      } else if (choice < 7) {
        std::vector<WindowRecordId> boards;
        for (const ModelRecord& r : model_) {
          if (r.corkboard) boards.push_back(r.id);
        }
        if (boards.empty()) continue;
        const WindowRecordId board = boards[random() % boards.size()];
        const bool corkboard = random() % 4 == 0;
        const CellId object = IconObject(corkboard ? 12 : 23);
        // The new member takes the place of the group's present front and pushes it back by one.
        // If that front is at index 1, the new record is inserted at index 1.
        const size_t at = IndexOf(GroupFront(board));
        made = PinnedWindow(object, board);
        Insert(at, ModelRecord{made, object, -1, board, corkboard});
      } else {
        if (model_.size() < 2) continue;
        const size_t at = random() % (model_.size() - 1);  // never the desktop
        // A copy, because the entry is still needed after it has been erased from the vector.
        const ModelRecord gone = model_[at];
        if (gone.palette >= 0) {
          ClosePaletteRecord(gone.palette);
        } else {
          CloseWindowRecordForTest(gone.object);
        }
        model_.erase(model_.begin() + static_cast<std::ptrdiff_t>(at));
        // Just the direct members lose their link; records nested deeper still point at their own
        // corkboard, which remains open.
        for (ModelRecord& r : model_) {
          if (r.enclosing == gone.id) r.enclosing = kNoWindowRecord;
        }
        ExpectNoSlotNames(gone.id, step);
        lastFreed = gone.id;
      }
      // Just the latest freed id is remembered. After closing 5 and then 3, the next opening has
      // to get 3, and the one after that is not checked.
      if (made != kNoWindowRecord && lastFreed != kNoWindowRecord) {
        EXPECT_EQ(made, lastFreed) << "the freed record is handed out next, step " << step;
        lastFreed = kNoWindowRecord;
      }
      Check(step);
      // Without this the loop would go on with a model that no longer matches the list and report
      // failures that follow from the first.
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_FALSE(ErrorPending());
}

TEST_F(WindowList, ThePoolRefusesARecordPastItsLimitWithOutOfMemory) {
  std::vector<WindowRecordId> records;
  WindowRecordId record = kNoWindowRecord;
  // Opens records until one is refused, so the test does not need to know how many are already in
  // use.
  while (NewOpenWindowRecord(PixelRect{0, 0, 10, 10}, kTitledFrame, 22, &record,
                             kNoWindowRecord)) {
    records.push_back(record);
    // Ends the test if the pool never refuses, where the loop would otherwise run on.
    ASSERT_LE(records.size(), kMaxWindowRecords);
  }
  // A refusal clears the output, which until then held the id of the last record opened.
  EXPECT_EQ(record, kNoWindowRecord);
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  EXPECT_EQ(records.size() + 1, kMaxWindowRecords);  // the root record is one of them
  ClearError();
  // Giving back one record is enough to make the next opening succeed, and it gets that same id.
  FreeOpenWindowRecord(records.back());
  EXPECT_TRUE(NewOpenWindowRecord(PixelRect{0, 0, 10, 10}, kTitledFrame, 22, &record,
                                  kNoWindowRecord));
  EXPECT_EQ(record, records.back());
}

}  // namespace
}  // namespace korvel
