// Corkboards hold the windows new notes make, keep their members over a save, and fit a
// member's saved rect inside them.

#include "desktop/corkboards.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "desktop/picture_windows.h"
#include "desktop/sockets.h"
#include "store/duplicate.h"
#include "store/object_types.h"
#include "testing/object_store.h"
#include "desktop/text_window_commands.h"
#include "foundation/handles.h"
#include "platform/pictures.h"
#include "foundation/file_system.h"
#include "platform/event_queue.h"
#include "platform/window_opening.h"
#include "platform/window_walks.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/document_for_test.h"

namespace korvel {
namespace {

// Drives the desktop's commands for notes, pictures and corkboards against a new document, then
// reads the outcome back from properties, window rects and picture bytes. Membership is stored
// twice, as a parent property on the member and as an id list on the board, so the tests compare
// both sides through BoardOf and Members. Making an object only queues its window; a test that
// needs real windows calls OpenQueuedWindows after the objects exist. Cell ids are found by
// scanning the cell space for a window kind, which also shows that no extra board or note was
// made.
constexpr uint16_t kNoteKind = 13;

class Corkboards : public DocumentTestBase {
 protected:
  // The base fixture is set up before the document is made. Windows queued by the new document are
  // opened here, so a test's first OpenQueuedWindows call deals with the objects that test made.
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    OpenQueuedWindows();
  }
  static void OpenQueuedWindows() {
    const std::span<const int32_t> queued = PendingUpdateIds();
    // The span only views the pending list, so the ids are copied out before the list is cleared.
    const std::vector<CellId> ids(queued.begin(), queued.end());
    // Clearing comes before opening: an id queued while a window opens then stays for the next
    // call instead of being wiped with the old ones.
    ClearPendingUpdates();
    for (CellId id : ids) OpenOrSelectObjectWindow(id, true);
  }
  // Walks the ids upward from 0, so the result is in ascending id order. The object check comes
  // first, and cells that are not objects are never asked for a window kind.
  static std::vector<CellId> ObjectsOfKind(uint16_t kind) {
    std::vector<CellId> found;
    for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
      if (IsObjectCell(id) && WindowKindOfObject(id) == kind) found.push_back(id);
    }
    return found;
  }
  // Gives the member's side of the link; an object without the parent property yields kNoCell.
  static CellId BoardOf(CellId object) {
    int32_t board = kNoCell;
    return GetProperty(object, kWindowParentKey, &board) ? board : kNoCell;
  }
  static std::vector<int32_t> Members(CellId board) {
    return IdsInProperty(board, kCorkboardMembersKey);
  }
};

TEST_F(Corkboards, ANoteWithNoCorkboardMakesOneAndLiesInIt) {
  ASSERT_TRUE(ObjectsOfKind(kCorkboardKind).empty());
  NewNote();
  const std::vector<CellId> boards = ObjectsOfKind(kCorkboardKind);
  const std::vector<CellId> notes = ObjectsOfKind(kNoteKind);
  ASSERT_EQ(boards.size(), 1u);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(BoardOf(notes[0]), boards[0]);
  // The board's list must name exactly this note, which is the other half of the link checked just
  // above.
  EXPECT_EQ(Members(boards[0]), std::vector<int32_t>{notes[0]});
  // A second note before the corkboard has opened joins the one waiting to open.
  NewNote();
  // OpenQueuedWindows has not run since the first note, so the board has no window yet and still
  // has to be found for the second note.
  EXPECT_EQ(ObjectsOfKind(kCorkboardKind).size(), 1u);
  EXPECT_EQ(Members(boards[0]).size(), 2u);
  OpenQueuedWindows();
  EXPECT_TRUE(ObjectHasWindow(boards[0]));
  for (CellId note : ObjectsOfKind(kNoteKind)) EXPECT_TRUE(ObjectHasWindow(note));
}

TEST_F(Corkboards, ANoteGoesIntoTheFrontmostOpenCorkboard) {
  CellId back = kNoCell;
  CellId front = kNoCell;
  ASSERT_TRUE(NewCorkboard(&back));
  // Each board is opened before the next is made, so the second one's window comes up last and
  // lies in front.
  OpenQueuedWindows();
  ASSERT_TRUE(NewCorkboard(&front));
  OpenQueuedWindows();
  ASSERT_TRUE(ObjectHasWindow(front));
  NewNote();
  const std::vector<CellId> notes = ObjectsOfKind(kNoteKind);
  ASSERT_EQ(notes.size(), 1u);
  // The note's own window is still queued here: its board is settled when the note is made, not
  // when it opens.
  EXPECT_EQ(BoardOf(notes[0]), front);
  EXPECT_TRUE(Members(back).empty());
}

TEST_F(Corkboards, MembersStayInTheirCorkboardOverASave) {
  NewNote();
  OpenQueuedWindows();
  const std::string path = folder_.PathOf("boards.kvl");
  ASSERT_TRUE(SaveDatafileCopy(path));
  // The document is closed before the file is read, so what the checks see can only have come from
  // the saved copy.
  CloseDocument();
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &file));
  ASSERT_TRUE(OpenDatafileAsDocument(file, false));
  // The ids are looked up afresh, so the test asks that the two sides of the link still agree, not
  // that the cells kept their numbers.
  const std::vector<CellId> boards = ObjectsOfKind(kCorkboardKind);
  const std::vector<CellId> notes = ObjectsOfKind(kNoteKind);
  ASSERT_EQ(boards.size(), 1u);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(BoardOf(notes[0]), boards[0]);
  EXPECT_EQ(Members(boards[0]), std::vector<int32_t>{notes[0]});
}

TEST_F(Corkboards, LayingOutFitsAMembersRectInsideTheCorkboard) {
  NewNote();
  OpenQueuedWindows();
  const CellId board = ObjectsOfKind(kCorkboardKind).at(0);
  const CellId note = ObjectsOfKind(kNoteKind).at(0);
  PixelRect boardRect;
  // The board's rect is taken before the layout, and the member is measured against that earlier
  // rect.
  GetOpenOrSavedWindowRect(board, &boardRect);
  ASSERT_TRUE(LayOutCorkboardObjects(board));
  PixelRect noteRect;
  GetOpenOrSavedWindowRect(note, &noteRect);
  EXPECT_GE(noteRect.left, boardRect.left);
  EXPECT_GE(noteRect.top, boardRect.top);
  // Equal edges pass: a member may touch the board's border but not cross it.
  EXPECT_LE(noteRect.right, boardRect.right);
  EXPECT_LE(noteRect.bottom, boardRect.bottom);
}

// A picture of the board: each member's own picture at its place inside the board, and none
// of the members' temporary pictures left behind, drawn or not.
MemHandle gBoardPicture = kNoMemHandle;
// This flag and the handle sit at namespace scope because the callbacks given to RunInObjectWindow
// capture nothing. They outlive a single test, so a test that receives a handle has to clear it
// again.
bool gBoardPictureMade = false;

TEST_F(Corkboards, ABoardsPictureShowsEachMemberAtItsPlaceAndKeepsNoTemporaries) {
  constexpr int32_t kWidth = 6;
  constexpr int32_t kHeight = 4;
  const std::vector<uint32_t> red(kWidth * kHeight, 0x00FF0000);
  BlockId picture = kNoBlock;
  ASSERT_TRUE(BitmapToPicture(ImageView{kWidth, kHeight, red, {}}, &picture));
  // The reference bytes come from a separate copy, made before the picture is handed to the new
  // object, and this test frees that copy itself.
  BlockId copy = kNoBlock;
  {
    const LockedBlock locked(picture, LockedBlock::Access::Read);
    ASSERT_TRUE(locked.ok());
    ASSERT_TRUE(NewBlockFromHandleCopy(locked.handle(), &copy));
  }
  // All 24 pixels have the same colour, so the first byte after the header gives the index to
  // expect anywhere in the member.
  const uint8_t redIndex = [&] {
    const LockedBlock locked(copy, LockedBlock::Access::Read);
    return locked.bytes()[kPictureHeaderBytes];
  }();
  CellId member = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(picture, &member));
  NewPicture();  // an empty one: it renders nothing, and the board is drawn all the same
  OpenQueuedWindows();
  // No board was made explicitly; the first picture brought one into being and the second joined
  // it, hence two members.
  const CellId board = BoardOf(member);
  ASSERT_NE(board, kNoCell);
  ASSERT_EQ(Members(board).size(), 2u);
  RunInObjectWindow(board, [] { gBoardPictureMade = CorkboardToPicture(&gBoardPicture); });
  ASSERT_TRUE(gBoardPictureMade);
  for (int32_t id : Members(board)) {
    EXPECT_FALSE(HasRuntimeAttribute(id, kCorkboardValueAttribute)) << id;
  }
  BlockId drawn = kNoBlock;
  ASSERT_TRUE(AdoptHandleAsBlock(gBoardPicture, &drawn));
  // The block has taken over the handle. The closed-board test expects the global to be
  // kNoMemHandle, so it must not keep the old value.
  gBoardPicture = kNoMemHandle;
  PictureHeader header;
  ASSERT_TRUE(ReadPictureHeader(drawn, &header));
  PixelRect boardRect;
  PixelRect memberRect;
  GetOpenOrSavedWindowRect(board, &boardRect);
  GetOpenOrSavedWindowRect(member, &memberRect);
  // Turns the member's place into a column of the drawn picture: with a board at 100, a member at
  // 120 and a frame starting at 5, the column is 120 - 100 - 5 = 15. The row below works the same
  // way.
  const int32_t left = memberRect.left - boardRect.left - header.frame.left;
  const int32_t top = memberRect.top - boardRect.top - header.frame.top;
  ASSERT_GE(left, 0);
  ASSERT_GE(top, 0);
  const LockedBlock locked(drawn, LockedBlock::Access::Read);
  ASSERT_TRUE(locked.ok());
  // Pixels are one byte each, and rows are stepped by rowBytes rather than by the width. With
  // rowBytes 8, row 1 and column 2 lie 10 bytes past the header.
  const auto pixel = [&](int32_t v, int32_t h) {
    return locked.bytes()[static_cast<size_t>(kPictureHeaderBytes + v * header.rowBytes + h)];
  };
  EXPECT_EQ(pixel(top, left), redIndex);
  EXPECT_EQ(pixel(top + kHeight - 1, left + kWidth - 1), redIndex);
  // The column just right of the member is read only if the picture reaches that far; otherwise
  // the index would run into the next row.
  if (left + kWidth < header.frame.right - header.frame.left) {
    EXPECT_NE(pixel(top, left + kWidth), redIndex);  // the picture at its own size
  }
  FreeBlock(copy);
  FreeBlock(drawn);
}

// Without a record there is nothing to draw, and nothing is rendered or kept.
TEST_F(Corkboards, AClosedBoardGivesNoPicture) {
  CellId board = kNoCell;
  ASSERT_TRUE(NewCorkboard(&board));
  // Dropping the queue leaves the board without a window, which is the closed state this test
  // needs.
  ClearPendingUpdates();
  RunInObjectWindow(board, [] { gBoardPictureMade = CorkboardToPicture(&gBoardPicture); });
  EXPECT_FALSE(gBoardPictureMade);
  EXPECT_EQ(gBoardPicture, kNoMemHandle);
}

// Duplicate: a corkboard comes with copies of its members, which lie in the copy; a picture
// with a picture block of its own; a link names its target's copy, a socket its variable.
TEST_F(Corkboards, DuplicateCopiesACorkboardWithItsMembers) {
  NewNote();
  OpenQueuedWindows();
  const CellId note = ObjectsOfKind(kNoteKind).at(0);
  const CellId board = BoardOf(note);
  ASSERT_NE(board, kNoCell);
  CellId copy = kNoCell;
  ASSERT_TRUE(DuplicateObject(board, &copy));
  ASSERT_NE(copy, board);
  EXPECT_TRUE(IsCorkboard(copy));
  const std::vector<int32_t> members = Members(copy);
  ASSERT_EQ(members.size(), 1u);
  // The copy's list must hold a new note, not a second reference to the original; the checks after
  // it follow the new note back to the copied board.
  EXPECT_NE(members[0], note);
  EXPECT_EQ(WindowKindOfObject(members[0]), kNoteKind);
  EXPECT_EQ(BoardOf(members[0]), copy);
  // Duplicating must leave the original pair linked as it was.
  EXPECT_EQ(Members(board), std::vector<int32_t>{note});
  EXPECT_EQ(BoardOf(note), board);
}

TEST_F(Corkboards, DuplicateCopiesAPictureALinkAndASocket) {
  const std::vector<uint32_t> pixels(4, 0x000000FF);
  BlockId block = kNoBlock;
  ASSERT_TRUE(BitmapToPicture(ImageView{2, 2, pixels, {}}, &block));
  CellId picture = kNoCell;
  ASSERT_TRUE(NewPictureFromPicture(block, &picture));
  CellId copy = kNoCell;
  ASSERT_TRUE(DuplicateObject(picture, &copy));
  // Property -132 holds the picture object's block. Two different ids show that the copy does not
  // share the original's block, and the bounds show that the new block is a readable 2 by 2
  // picture.
  const BlockId original = GetPropertyOr(picture, -132, kNoBlock);
  const BlockId copied = GetPropertyOr(copy, -132, kNoBlock);
  ASSERT_NE(copied, kNoBlock);
  EXPECT_NE(copied, original);
  PixelRect frame;
  ASSERT_TRUE(GetPictureBounds(copied, &frame));
  EXPECT_EQ(frame, (PixelRect{0, 0, 2, 2}));

  constexpr int32_t kLinkTypeCode = 267;
  CellId link = kNoCell;
  ASSERT_TRUE(NewObjectOfType(kLinkTypeCode, &link));
  ASSERT_TRUE(SetProperty(link, kLinkTargetKey, picture));
  ASSERT_TRUE(DuplicateObject(link, &copy));
  EXPECT_NE(copy, link);
  EXPECT_EQ(WindowKindOfObject(copy), 16);
  // A link out of the copied set is dropped; one inside it follows the copy.
  EXPECT_FALSE(HasProperty(copy, kLinkTargetKey));
  const CellId board = BoardOf(picture);
  ASSERT_NE(board, kNoCell);
  // The link is put on the board by hand, so both sides of the membership have to be written: the
  // id list here and the parent property next.
  ASSERT_TRUE(AddIdToProperty(board, kCorkboardMembersKey, link));
  ASSERT_TRUE(SetProperty(link, kWindowParentKey, board));
  CellId boardCopy = kNoCell;
  ASSERT_TRUE(DuplicateObject(board, &boardCopy));
  const std::vector<int32_t> members = Members(boardCopy);
  ASSERT_EQ(members.size(), 2u);
  // Copies keep the order of the original list: the picture was there first and the link was
  // appended, so members[1] is the link's copy and must point to members[0].
  EXPECT_EQ(GetPropertyOr(members[1], kLinkTargetKey, kNoCell), members[0]);
  EXPECT_EQ(WindowKindOfObject(members[0]), 33);

  const CellId variable = NamedObjectForTest("x");
  CellId socket = kNoCell;
  ASSERT_TRUE(NewObjectOfType(kSocketTypeCode, &socket));
  ASSERT_TRUE(PutObjectInSocket(socket, variable));
  ASSERT_TRUE(DuplicateObject(socket, &copy));
  EXPECT_NE(copy, socket);
  EXPECT_EQ(WindowKindOfObject(copy), 21);
  // The variable was not duplicated, yet the socket's copy keeps it, unlike the link above, which
  // lost a target outside the copied set.
  EXPECT_EQ(GetPropertyOr(copy, kFirstArgumentKey, kNoCell), variable);
}

}  // namespace
}  // namespace korvel
