#include "desktop/file_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/layout_records.h"
#include "desktop/layout_windows.h"
#include "desktop/library_objects.h"
#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "os/headless/headless.h"
#include "platform/event_queue.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/interchange_reader.h"
#include "store/name_table.h"
#include "store/object_names.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/interchange_documents.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

constexpr PropertyKey kContents = -6;
constexpr PropertyKey kHolder = -2;

std::vector<uint8_t> Fixture(const std::string& name) {
  const char* source = std::getenv("KORVEL_SOURCE_DIR");
  return ReadWholeFileForTest(std::string(source != nullptr ? source : ".") +
                              "/testdata/interchange/" + name);
}

std::string Name(CellId object) {
  CountedString name;
  ObjectNameText(object, &name);
  return fixtures::TextOf(name);
}

class InterchangeImport : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenInterchangeDocument());
    ClearError();
  }
  void TearDown() override { CloseInterchangeDocument(); }

  bool Import(const std::string& path) {
    FileHandle file = kNoFile;
    if (!OpenFileForReading(path, &file)) return false;
    const bool read = ImportInterchangeFile(file);
    CloseFileHandle(file);
    return read;
  }

  ScratchFolderForTest folder_;
};

TEST_F(InterchangeImport, TheSendIsFiledAndOnlyTheGroupOpens) {
  const std::string path = folder_.Make("two.vsk", Fixture("send_two_columns.vsk"));
  ClearPendingUpdates();
  ASSERT_TRUE(Import(path));
  EXPECT_FALSE(ErrorPending());
  // "Data" takes role 14, left unset, and is filed as role folders are: in "File".
  CellId data = kNoCell;
  CellId file = kNoCell;
  ASSERT_TRUE(GetRoleObject(kDataFolderRole, &data));
  ASSERT_TRUE(GetRoleObject(kFileFolderRole, &file));
  EXPECT_EQ(Name(data), "Data");
  EXPECT_EQ(GetPropertyOr(data, kHolder, kNoCell), file);
  const std::vector<int32_t> groups = IdsInProperty(data, kContents);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(GetPropertyOr(groups[0], kHolder, kNoCell), data);
  EXPECT_EQ(std::vector<int32_t>(PendingUpdateIds().begin(), PendingUpdateIds().end()),
            std::vector<int32_t>{groups[0]});

  // A second send finds role 14 taken: its "Data" is an ordinary folder, filed in "Results".
  ASSERT_TRUE(Import(path));
  CellId results = kNoCell;
  ASSERT_TRUE(GetRoleObject(kResultsFolderRole, &results));
  const std::vector<int32_t> filed = IdsInProperty(results, kContents);
  ASSERT_EQ(filed.size(), 1u);
  EXPECT_EQ(Name(filed[0]), "Data");
  EXPECT_NE(filed[0], data);

  // A damaged file delivers nothing and says so.
  ClearError();
  EXPECT_FALSE(Import(folder_.Make("bad.vsk", Fixture("damaged_09.vsk"))));
  EXPECT_EQ(GetErrorState().errorCode, kInterchangeDamagedError);
}

TEST_F(InterchangeImport, LibraryTemplatesAreReadIntoAFolderOfTheirName) {
  ScratchFolderForTest program;
  program.Make("Library/Two.vsk", Fixture("send_two_columns.vsk"));
  os::Headless().SetProgramFolder(program.Path());
  CellId found = kNoCell;
  ASSERT_TRUE(FindLibraryObject(fixtures::Counted("Two"), &found));
  EXPECT_EQ(Name(found), "Two");
  CellId library = kNoCell;
  ASSERT_TRUE(GetRoleObject(kLibraryFolderRole, &library));
  EXPECT_EQ(GetPropertyOr(found, kHolder, kNoCell), library);
  const std::vector<int32_t> contents = IdsInProperty(found, kContents);
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_EQ(Name(contents[0]), "Data");
  // Found again without reading; a template that is not there gives nothing and no message.
  CellId again = kNoCell;
  ASSERT_TRUE(FindLibraryObject(fixtures::Counted("TWO"), &again));
  EXPECT_EQ(again, found);
  ClearError();
  EXPECT_FALSE(FindLibraryObject(fixtures::Counted("Missing"), &again));
  EXPECT_FALSE(ErrorPending());
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

std::string CommittedTextOf(CellId window) {
  TextWindowState state;
  CallInObjectWindow(window, &state, +[](TextWindowState* out) { ReadCurrentTextState(out); });
  if (!IsLiveCell(state.textCell)) return "<none>";
  LockedBlock locked(GetCellFcar(state.textCell), LockedBlock::Access::Read);
  return {locked.bytes().begin(), locked.bytes().end()};
}

TEST_F(InterchangeImport, ANoteAndAScratchPadTakeTheirTextFromProperty0) {
  const InterchangeReading reading = ReadInterchangeBytesAsBlock(Fixture("text_windows.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.posted, 0);
  ASSERT_EQ(reading.objects.size(), 2u);
  const CellId note = reading.objects[0];
  const CellId pad = reading.objects[1];
  EXPECT_EQ(GetCellSubtype(note), kNoteWindowKind);
  EXPECT_EQ(GetCellSubtype(pad), kScratchPadKind);
  EXPECT_EQ(Name(note), "memo");
  EXPECT_EQ(CommittedTextOf(note), "first\rline\rtwo\rthree");
  EXPECT_EQ(CommittedTextOf(pad), "x = 1\ry");
}

TEST(InterchangeTextWindows, TheRecountAndValidationFindTheTextCellsWhereTheyAre) {
  EXPECT_EQ(CheckInterchangeInput(Fixture("text_windows.vsk")), nullptr);
}

// A corkboard holding a socket and a link, and a link at the top, each link to the socket
// "a" of the stream: the members name their corkboard, the links their target.
TEST_F(InterchangeImport, ACorkboardTakesItsMembersAndALinkItsTarget) {
  constexpr uint16_t kCorkboardKind = 12;
  constexpr uint16_t kLinkKind = 16;
  const InterchangeReading reading = ReadInterchangeBytesAsBlock(Fixture("small_windows.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.posted, 0);
  ASSERT_EQ(reading.objects.size(), 3u);
  const CellId socket = reading.objects[0];
  const CellId board = reading.objects[1];
  const CellId solo = reading.objects[2];
  EXPECT_EQ(Name(socket), "a");
  ASSERT_EQ(GetCellSubtype(board), kCorkboardKind);
  ASSERT_EQ(GetCellSubtype(solo), kLinkKind);
  EXPECT_EQ(GetPropertyOr(solo, kLinkTargetKey, kNoCell), socket);
  const std::vector<int32_t> members = IdsInProperty(board, kCorkboardMembersKey);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(Name(members[0]), "inside");
  EXPECT_EQ(Name(members[1]), "ln");
  EXPECT_EQ(GetPropertyOr(members[1], kLinkTargetKey, kNoCell), socket);
  for (int32_t member : members) EXPECT_EQ(GetPropertyOr(member, kWindowParentKey, kNoCell), board);
}

// Members given as references and a link's target given as a block are skipped, and the read
// says it ignored something (753); the rest of each object is read.
TEST_F(InterchangeImport, SmallWindowsOfADamagedStreamSkipWhatTheyCannotTake) {
  const InterchangeReading reading =
      ReadInterchangeBytesAsBlock(Fixture("small_windows_damaged.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.posted, kInterchangeIgnoredError);
  ASSERT_EQ(reading.objects.size(), 3u);
  EXPECT_EQ(Name(reading.objects[1]), "board");
  EXPECT_EQ(IdCountInProperty(reading.objects[1], kCorkboardMembersKey), 0);
  EXPECT_EQ(Name(reading.objects[2]), "solo");
  EXPECT_FALSE(HasProperty(reading.objects[2], kLinkTargetKey));
}

TEST(InterchangeSmallWindows, TheRecountAndValidationFindNoDamage) {
  EXPECT_EQ(CheckInterchangeInput(Fixture("small_windows.vsk")), nullptr);
  EXPECT_EQ(CheckInterchangeInput(Fixture("small_windows_damaged.vsk")), nullptr);
}

// A layout in a stream is made with its common properties, an empty canvas, and the stream
// goes on behind it.
TEST_F(InterchangeImport, ALayoutIsMadeWithItsCommonPropertiesAndNoItems) {
  const InterchangeReading reading = ReadInterchangeBytesAsBlock(Fixture("layouts.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.posted, 0);  // an unknown common property is passed over unsaid
  ASSERT_EQ(reading.objects.size(), 2u);
  const CellId layout = reading.objects[0];
  EXPECT_EQ(GetCellSubtype(layout), kLayoutWindowKind);
  EXPECT_EQ(Name(layout), "pages");
  EXPECT_EQ(GetPropertyOr(layout, kFlagWordKey, 0), 0x1);
  EXPECT_EQ(Name(reading.objects[1]), "after");
  int32_t record = -1;
  PixelRect frame;
  ASSERT_TRUE(GetNameRecordIndex(layout, &record));
  ASSERT_TRUE(GetObjectWindowRect(record, &frame));
  // The frame {40, 30, 240, 330} is a document window's: its content lies below the 15 pixels
  // of the title bar and inside the one-pixel outline.
  EXPECT_EQ(std::vector<int32_t>({frame.top, frame.left, frame.bottom, frame.right}),
            std::vector<int32_t>({55, 31, 239, 329}));
  LayoutState state;
  CallInObjectWindow(layout, &state, +[](LayoutState* out) { ReadCurrentLayout(out); });
  EXPECT_EQ(state.head.kind, kLayoutWindowKind);
  EXPECT_EQ(state.itemCount, 0);
  ASSERT_TRUE(HoldsBlock(state.items));
  EXPECT_EQ(BlockSize(state.items), 0);
  EXPECT_EQ(state.editedItem, -1);
}

TEST(InterchangeLayouts, TheRecountAndValidationFindNoDamage) {
  EXPECT_EQ(CheckInterchangeInput(Fixture("layouts.vsk")), nullptr);
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

constexpr PropertyKey kPictureKey = -132;
constexpr PropertyKey kLibraryNameKey = -110;
constexpr uint16_t kPictureKind = 33;

std::vector<uint8_t> PropertyBytes(CellId object, PropertyKey key) {
  int32_t block = kNoBlock;
  if (!GetProperty(object, key, &block)) return {};
  const LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return {};
  return {locked.bytes().begin(), locked.bytes().end()};
}

// The picture's block as the picture format lays it out: the header's eight big-endian words
// (tag, kind, variant, row bytes, top, left, bottom, right), then the rows, each padded to a
// multiple of 4 with the transparent 0xFF.
std::vector<uint8_t> PictureBytes(std::vector<uint16_t> header, std::vector<uint8_t> rows) {
  std::vector<uint8_t> out;
  for (uint16_t word : header) {
    out.push_back(static_cast<uint8_t>(word >> 8));
    out.push_back(static_cast<uint8_t>(word & 0xFF));
  }
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// A corkboard holding a picture in pixels, a Library picture and a link to the first; at the
// top a picture given a name and then pixels. The bytes expected are worked out in
// testdata/interchange/README.md from the picture format, not from the reader.
TEST_F(InterchangeImport, PicturesTakeTheirPixelsOrLibraryNameFromTheirCalls) {
  const InterchangeReading reading = ReadInterchangeBytesAsBlock(Fixture("pictures.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.posted, 0);
  ASSERT_EQ(reading.objects.size(), 2u);
  const CellId board = reading.objects[0];
  const CellId both = reading.objects[1];
  const std::vector<int32_t> members = IdsInProperty(board, kCorkboardMembersKey);
  ASSERT_EQ(members.size(), 3u);
  const CellId pix = members[0];
  const CellId lib = members[1];
  EXPECT_EQ(Name(pix), "pix");
  EXPECT_EQ(Name(lib), "lib");
  EXPECT_EQ(GetCellSubtype(pix), kPictureKind);
  EXPECT_EQ(GetCellSubtype(lib), kPictureKind);
  EXPECT_EQ(PropertyBytes(pix, kPictureKey),
            PictureBytes({0xFFFF, 0x58E1, 0, 4, 0, 0, 2, 3}, {5, 6, 7, 0xFF, 8, 9, 10, 0xFF}));
  EXPECT_FALSE(HasProperty(pix, kLibraryNameKey));
  EXPECT_EQ(PropertyBytes(lib, kLibraryNameKey),
            (std::vector<uint8_t>{6, 'F', 'l', 'o', 'w', 'e', 'r'}));
  EXPECT_FALSE(HasProperty(lib, kPictureKey));
  EXPECT_EQ(GetPropertyOr(members[2], kLinkTargetKey, kNoCell), pix);
  for (int32_t member : members) EXPECT_EQ(GetPropertyOr(member, kWindowParentKey, kNoCell), board);
  EXPECT_EQ(Name(both), "both");
  EXPECT_EQ(PropertyBytes(both, kPictureKey),
            PictureBytes({0xFFFF, 0x58E1, 0, 4, 1, 2, 2, 4}, {3, 4, 0xFF, 0xFF}));
  EXPECT_FALSE(HasProperty(both, kLibraryNameKey));
}

// A frame with a side past 32767 or below 0, pixels short of the frame, a frame that is not
// four words and a sub-object that is no picture call are each skipped, and the read says it
// ignored something; the picture after them is read.
TEST_F(InterchangeImport, PicturesOfUntrustedFramesAndPixelsAreSkipped) {
  const InterchangeReading reading = ReadInterchangeBytesAsBlock(Fixture("pictures_damaged.vsk"));
  ASSERT_TRUE(reading.read);
  EXPECT_EQ(reading.posted, kInterchangeIgnoredError);
  const std::vector<std::string> skipped = {"wide", "tall", "backward", "short",
                                            "vast", "three", "other"};
  ASSERT_EQ(reading.objects.size(), skipped.size() + 1);
  for (size_t i = 0; i + 1 < reading.objects.size(); ++i) {
    const CellId picture = reading.objects[i];
    EXPECT_EQ(Name(picture), skipped[i]);
    EXPECT_EQ(GetCellSubtype(picture), kPictureKind);
    EXPECT_FALSE(HasProperty(picture, kPictureKey)) << Name(picture);
    EXPECT_FALSE(HasProperty(picture, kLibraryNameKey)) << Name(picture);
  }
  EXPECT_EQ(Name(reading.objects.back()), "good");
  EXPECT_EQ(PropertyBytes(reading.objects.back(), kPictureKey),
            PictureBytes({0xFFFF, 0x58E1, 0, 4, 0, 0, 1, 1}, {7, 0xFF, 0xFF, 0xFF}));
}

TEST(InterchangePictures, TheRecountAndValidationFindNoDamage) {
  EXPECT_EQ(CheckInterchangeInput(Fixture("pictures.vsk")), nullptr);
  EXPECT_EQ(CheckInterchangeInput(Fixture("pictures_damaged.vsk")), nullptr);
}

}  // namespace
}  // namespace korvel
