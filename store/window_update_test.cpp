/*
 * Checks how the update state is read and written, what a change of inputs does to it, and how a
 * word of two bits is decoded. The fixture writes raw bytes into a window's state block and makes
 * that window current, so a test can compare stored bytes with the state answered. Most tests walk
 * a table of cases and enter a fresh window for each.
 */
#include "store/window_update.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

class WindowUpdate : public ObjectStoreTest {
 protected:
  // A window of the kind, made current, with the three bytes from offset 12 given.
  static void EnterWindow(uint16_t kind, uint8_t update, uint8_t automatic, uint8_t flags) {
    const CellId object = WindowObjectForTest(kind, 56);
    int32_t block = kNoBlock;
    // A failed ASSERT leaves only this function, not the calling test, which then goes on with
    // whatever window was current before.
    ASSERT_TRUE(GetProperty(object, kWindowStateKey, &block));
    ASSERT_TRUE(WriteBlockByte(block, kUpdateStateOffset, update));
    ASSERT_TRUE(WriteBlockByte(block, kAutomaticUpdateOffset, automatic));
    ASSERT_TRUE(WriteBlockByte(block, kPlotFlagsOffset, flags));
    EnterWindowPort(object);
  }
  // Indexes without a bounds check, so the current window needs a block longer than the offset.
  static uint8_t Byte(int32_t offset) {
    return GetCurrentWindowState()[static_cast<size_t>(offset)];
  }
};

// The rotating, XY, histogram and side-by-side plots keep the state in bits 6 and 7 of
// their plot flags.
TEST_F(WindowUpdate, TheStateIsReadFromTheUpdateByteOrThePlotFlags) {
  struct Case {
    uint16_t kind;
    uint8_t update;
    uint8_t flags;
    uint8_t state;
  };
  // In 0x41 and 0x81 bit 0 is an unrelated flag that must not matter. Kinds 20 and 27 carry update
  // bits too, yet answer from the update byte.
  const Case cases[] = {
      {22, 2, 0x41, 1}, {22, 2, 0x81, 0}, {22, 2, 0x01, 2}, {22, 2, 0xC0, 1},
      {22, 0, 0x41, 0},  // an update byte other than 2 is the state itself
      {22, 1, 0x00, 1}, {19, 2, 0x80, 0}, {23, 2, 0x40, 1}, {24, 2, 0x00, 2},
      {20, 2, 0x40, 2}, {20, 1, 0x80, 1}, {27, 0, 0x40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << int{c.update} << " " << int{c.flags});
    EnterWindow(c.kind, c.update, 0, c.flags);
    EXPECT_EQ(GetWindowUpdateState(), c.state);
  }
}

TEST_F(WindowUpdate, WritingTheStateKeepsTheOtherPlotFlags) {
  struct Case {
    uint16_t kind;
    uint8_t state;
    uint8_t update;
    uint8_t flags;
  };
  // From 0xFF, state 0 clears bit 6, state 1 clears bit 7 and state 2 clears both. Kind 26 keeps
  // its flags whole and takes the state in the update byte.
  const Case cases[] = {
      {22, 0, 2, 0xBF}, {22, 1, 2, 0x7F}, {22, 2, 2, 0x3F},
      {26, 0, 0, 0xFF}, {26, 1, 1, 0xFF}, {26, 2, 2, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << int{c.state});
    EnterWindow(c.kind, 0, 0, 0xFF);
    SetWindowUpdateState(c.state);
    EXPECT_EQ(Byte(kUpdateStateOffset), c.update);
    EXPECT_EQ(Byte(kPlotFlagsOffset), c.flags);
    EXPECT_EQ(GetWindowUpdateState(), c.state);
  }
}

TEST_F(WindowUpdate, ChangedInputsRequestAnUpdateOrWaitForTheUser) {
  struct Case {
    uint8_t automatic;
    uint8_t before;
    uint8_t after;
  };
  // Automatic update is on for both of its modes (1 and 2).
  const Case cases[] = {{0, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 0, 2}, {1, 1, 2}};
  // The row {0, 2, 1} shows that with automatic update off a pending request is overwritten by the
  // weaker state 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.automatic} << " " << int{c.before});
    EnterWindow(20, c.before, c.automatic, 0);
    NoteWindowInputsChanged();
    EXPECT_EQ(GetWindowUpdateState(), c.after);
  }
  EnterWindow(23, 2, 0, 0);  // a histogram already asked to update
  RequestWindowUpdate();
  // Flags of 0 beside an update byte of 2 already read as state 2, so the request returns early
  // and sets no bit.
  EXPECT_EQ(Byte(kPlotFlagsOffset), 0);
}

TEST_F(WindowUpdate, OnlyWindowsOfComputedContentTakeInputNotices) {
  for (const uint16_t kind : {uint16_t{11}, uint16_t{16}, uint16_t{30}, uint16_t{22}}) {
    SCOPED_TRACE(kind);
    EnterWindow(kind, 0, 0, 0);
    const CellId object = GetCurrentWindow();
    // With no window current, the notice has to enter the object's window itself and leave it
    // again.
    LeaveWindowPort();
    NoteObjectInputsChanged(object);
    EXPECT_EQ(GetCurrentWindow(), kNoCell);
    EnterWindowPort(object);
    // Kind 22 goes to 1 rather than 2 because automatic update is off.
    EXPECT_EQ(GetWindowUpdateState(), kind == 22 ? 1 : 0);
  }
}

TEST(UpdateStateBits, AWordOfTwoBits) {
  EXPECT_EQ(DecodeUpdateStateBits(0), 0);
  // Bit 1 counts only when bit 0 is set.
  EXPECT_EQ(DecodeUpdateStateBits(2), 0);
  EXPECT_EQ(DecodeUpdateStateBits(1), 1);
  EXPECT_EQ(DecodeUpdateStateBits(3), 2);
}

}  // namespace
}  // namespace korvel
