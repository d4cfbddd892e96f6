// Sockets between a variable and its users: the users keep their values through the socket,
// follow another variable plugged in, return to the variable when the socket is thrown
// away; an empty socket answers nothing.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "desktop/drop_hilite.h"
#include "desktop/icon_selection.h"
#include "desktop/sockets.h"
#include "desktop/text_windows.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "lang/arithmetic.h"
#include "os/headless/headless.h"
#include "platform/colours.h"
#include "platform/graphics_state.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/popup_menus.h"
#include "platform/text_drawing.h"
#include "platform/window_operations.h"
#include "plots/socket_window.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_kinds.h"
#include "store/object_names.h"
#include "store/object_references.h"
#include "store/object_types.h"
#include "store/object_values.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/text_vectors.h"
#include "store/value_delivery.h"
#include "testing/counted_text.h"
#include "store/window_kinds.h"
#include "testing/scratch_folder.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/variable_windows_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kMultiplyFunction = 72;

class Sockets : public VariableWindowTest {
 protected:
  void SetUp() override {
    VariableWindowTest::SetUp();
    relation_ = NewRelation(5);
  }
  CellId Variable(const char* name, const std::vector<double>& values) {
    std::vector<uint8_t> characters;
    std::vector<int32_t> ends;
    for (double value : values) {
      const std::string text = std::to_string(static_cast<int>(value));
      characters.insert(characters.end(), text.begin(), text.end());
      ends.push_back(static_cast<int32_t>(characters.size()));
    }
    TextVector text;
    EXPECT_TRUE(NewTextVectorFromParts(characters, ends, &text));
    CellId variable = kNoCell;
    EXPECT_TRUE(MakeVariableFromText(relation_, text, fixtures::Counted(name), &variable));
    return variable;
  }
  // A derived variable of the call over the two arguments.
  static CellId Derived(uint16_t function, CellId a, CellId b, const char* name) {
    CellId call = kNoCell;
    EXPECT_TRUE(NewFunctionCallCell(function, &call));
    EXPECT_TRUE(LinkReference(call, a, kFirstArgumentKey));
    EXPECT_TRUE(LinkReference(call, b, kSecondArgumentKey));
    CellId derived = kNoCell;
    EXPECT_TRUE(MakeDerivedVariable(call, fixtures::Counted(name), &derived));
    return derived;
  }
  static std::string DataOf(CellId object) {
    CellId data = kNoCell;
    if (!GetObjectData(object, &data)) return "none";
    std::string text = fixtures::DescribeValue(data);
    ReleaseCell(data);
    return text;
  }
  // The values a plain loop gives, as DescribeValue writes numbers.
  static std::string Expected(const std::vector<double>& values) {
    std::string text = "d{";
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text += ",";
      text += std::to_string(static_cast<int>(values[i]));
    }
    return text + "}";
  }

  CellId relation_ = kNoCell;
};

const std::vector<double> kX = {1, 2, 3, 4, 5};
const std::vector<double> kZ = {10, 20, 30, 40, 50};

std::vector<double> Sum(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> out;
  for (size_t i = 0; i < a.size(); ++i) out.push_back(a[i] + b[i]);
  return out;
}
std::vector<double> Product(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> out;
  for (size_t i = 0; i < a.size(); ++i) out.push_back(a[i] * b[i]);
  return out;
}

std::vector<int32_t> UsersOf(CellId object) {
  int32_t users = kNoBlock;
  if (!GetProperty(object, kUsersListKey, &users)) return {};
  return IdsInBlock(users);
}

TEST_F(Sockets, UsersKeepTheirValuesThenFollowThePluggedVariableAndComeBack) {
  const CellId x = Variable("x", kX);
  const CellId y = Variable("y", {2, 2, 2, 2, 2});
  const CellId z = Variable("z", kZ);
  const CellId sum = Derived(kAddFunction, x, y, "s");
  const CellId product = Derived(kMultiplyFunction, x, x, "p");
  const std::vector<double> ys = {2, 2, 2, 2, 2};
  ASSERT_EQ(DataOf(sum), Expected(Sum(kX, ys)));
  ASSERT_EQ(DataOf(product), Expected(Product(kX, kX)));

  ASSERT_TRUE(SubstituteSocket(x));
  ASSERT_FALSE(ErrorPending());
  // x is used by the socket alone now.
  const std::vector<int32_t> users = UsersOf(x);
  ASSERT_EQ(users.size(), 1u);
  const CellId socket = users.front();
  EXPECT_EQ(WindowKindOfObject(socket), kSocketKind);
  EXPECT_EQ(GetPropertyOr(socket, kFirstArgumentKey, kNoCell), x);
  EXPECT_EQ(DataOf(socket), Expected(kX));
  EXPECT_EQ(DataOf(sum), Expected(Sum(kX, ys)));
  EXPECT_EQ(DataOf(product), Expected(Product(kX, kX)));
  EXPECT_EQ(NameOfObjectForTest(socket), "sx");

  {
    SavedWindowState saved;
    EnterWindowPort(socket);
    // z uses nothing of the socket: it goes in. The sum itself uses the socket: refused.
    PlugIntoSocket(sum);
    EXPECT_EQ(GetPropertyOr(socket, kFirstArgumentKey, kNoCell), x);
    PlugIntoSocket(z);
  }
  EXPECT_EQ(GetPropertyOr(socket, kFirstArgumentKey, kNoCell), z);
  EXPECT_EQ(DataOf(sum), Expected(Sum(kZ, ys)));
  EXPECT_EQ(DataOf(product), Expected(Product(kZ, kZ)));

  {
    SavedWindowState saved;
    EnterWindowPort(socket);
    ThrowAwaySocket();
  }
  // The users are z's now, as the socket held z when it went.
  EXPECT_EQ(DataOf(sum), Expected(Sum(kZ, ys)));
  EXPECT_EQ(DataOf(product), Expected(Product(kZ, kZ)));
  EXPECT_TRUE(UsersOf(x).empty());
  EXPECT_EQ(UsersOf(z).size(), 3u);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(Sockets, AnEmptySocketAnswersNothingUntilAVariableIsPluggedIn) {
  const CellId x = Variable("x", kX);
  const CellId y = Variable("y", kZ);
  const CellId sum = Derived(kAddFunction, x, y, "s");
  ASSERT_TRUE(SubstituteSocket(x));
  const CellId socket = UsersOf(x).front();
  {
    SavedWindowState saved;
    EnterWindowPort(socket);
    RemoveSocketVariable();
  }
  EXPECT_FALSE(HasProperty(socket, kFirstArgumentKey));
  CellId data = kNoCell;
  EXPECT_FALSE(GetObjectData(socket, &data));
  EXPECT_NE(DataOf(sum), Expected(Sum(kX, kZ)));
  ClearError();
  {
    SavedWindowState saved;
    EnterWindowPort(socket);
    PlugIntoSocket(x);
  }
  EXPECT_EQ(DataOf(sum), Expected(Sum(kX, kZ)));
}

// The socket popup's items, read off the popup the headless backend was shown.
std::vector<std::string> SocketPopupItems(CellId socket) {
  SavedWindowState saved;
  EnterWindowPort(socket);
  os::Headless().ScriptPopupAnswer({0});
  const size_t before = os::Headless().PopupLog().size();
  RunPopupAtPoint(10, 10, BuildSocketPopup);
  std::vector<std::string> texts;
  if (os::Headless().PopupLog().size() == before) return texts;
  for (const os::MenuItem& entry : os::Headless().PopupLog().back().popup.menus.front().items) {
    texts.push_back(entry.text);
  }
  return texts;
}

// Holding a variable, the popup starts with its items and "Remove Variable"; then, always,
// "Rename Socket" and the socket's select item, "Locate Socket" and "Close" only while it is
// shown in a folder, and "Throw away" last.
TEST_F(Sockets, ThePopupOffersTheHeldVariablesItemsOnlyWhileItHoldsOne) {
  const CellId x = Variable("x", kX);
  const CellId y = Variable("y", kZ);
  Derived(kAddFunction, x, y, "s");
  ASSERT_TRUE(SubstituteSocket(x));
  const CellId socket = UsersOf(x).front();
  const auto expectTail = [socket](const std::vector<std::string>& items, size_t rename) {
    ASSERT_LT(rename + 1, items.size());
    EXPECT_EQ(items[rename], "Rename Socket");
    EXPECT_NE(items[rename + 1].find("Socket"), std::string::npos) << items[rename + 1];
    const bool shown = HasProperty(socket, kShownInFolderKey);
    const bool locate = std::find(items.begin(), items.end(), "Locate Socket") != items.end();
    const bool close = std::find(items.begin(), items.end(), "Close") != items.end();
    EXPECT_EQ(locate, shown);
    EXPECT_EQ(close, shown);
    EXPECT_EQ(items.back(), "Throw away");
    EXPECT_EQ(items.size(), rename + 2 + (shown ? 2 : 0) + 1);
  };
  std::vector<std::string> items = SocketPopupItems(socket);
  const auto remove = std::find(items.begin(), items.end(), "Remove Variable");
  ASSERT_NE(remove, items.end());
  expectTail(items, static_cast<size_t>(remove - items.begin()) + 1);
  {
    SavedWindowState saved;
    EnterWindowPort(socket);
    RemoveSocketVariable();
  }
  items = SocketPopupItems(socket);
  EXPECT_EQ(std::find(items.begin(), items.end(), "Remove Variable"), items.end());
  expectTail(items, 0);
  ClearError();
}

// A new socket goes into a corkboard; over a save and reopen it still holds its variable
// (-36), and its corkboard (-22) still lists it among its members (-23).
TEST_F(Sockets, ASocketKeepsItsVariableAndItsCorkboardOverASave) {
  const CellId x = Variable("x", kX);
  const CellId y = Variable("y", kZ);
  Derived(kAddFunction, x, y, "s");
  ASSERT_TRUE(SubstituteSocket(x));
  const bool pinned = HasProperty(UsersOf(x).front(), kWindowParentKey);
  EXPECT_TRUE(pinned);
  ScratchFolderForTest folder;
  ASSERT_TRUE(SaveAsAndReopenForTest(folder.PathOf("sockets.kvl"))) << GetErrorState().errorCode;
  CellId socket = kNoCell;
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsObjectCell(id) && WindowKindOfObject(id) == 21) socket = id;
  }
  ASSERT_NE(socket, kNoCell);
  const CellId held = GetPropertyOr(socket, kFirstArgumentKey, kNoCell);
  ASSERT_TRUE(IsObjectCell(held));
  EXPECT_EQ(NameOfObjectForTest(held), "x");
  EXPECT_EQ(WindowKindOfObject(held), 25);
  EXPECT_EQ(HasProperty(socket, kWindowParentKey), pinned);
  if (pinned) {
    const CellId board = GetPropertyOr(socket, kWindowParentKey, kNoCell);
    EXPECT_EQ(WindowKindOfObject(board), 12);
    const std::vector<int32_t> members = IdsInProperty(board, kCorkboardMembersKey);
    EXPECT_NE(std::find(members.begin(), members.end(), socket), members.end());
  }
}

// A value an action statement assigns to a socket reaches the variable it holds; an empty
// socket takes nothing. What the socket cached of its variable goes when its data changes.
TEST_F(Sockets, AValueSentToTheSocketReachesItsVariable) {
  constexpr int32_t kActionVariableTypeCode = 36;
  CellId variable = kNoCell;
  ASSERT_TRUE(NewObjectOfType(kActionVariableTypeCode, &variable));
  CellId socket = kNoCell;
  ASSERT_TRUE(NewObjectOfType(kSocketTypeCode, &socket));
  const CellId number = NumberCellForTest(42);
  SendValueToObject(socket, number, kNoCell);  // empty: nothing to take it
  EXPECT_NE(GetPropertyOr(variable, kCachedDataKey, kNoCell), number);
  ClearError();
  ASSERT_TRUE(PutObjectInSocket(socket, variable));
  SendValueToObject(socket, number, kNoCell);
  EXPECT_EQ(GetPropertyOr(variable, kCachedDataKey, kNoCell), number);
  EXPECT_EQ(DataOf(socket), "n:42");
  ASSERT_TRUE(HasProperty(socket, kCachedDataKey));
  SocketDataChanged(socket);
  EXPECT_FALSE(HasProperty(socket, kCachedDataKey));
  EXPECT_EQ(DataOf(socket), "n:42");
  ReleaseCell(number);
}

// The socket's box: a background ring, a ring in the fill colour (black), one in colour 72,
// the face in colour 79, and the bar in colour 72, two pixels wide, 10 pixels past the end of
// the socket's name (which starts 5 pixels in); the held variable's name, or "Drag in a
// variable" when it is empty, starts 5 pixels past the bar.
TEST_F(Sockets, TheBoxShowsItsNameABarAndTheHeldVariableOrTheInvitation) {
  const CellId x = Variable("x", kX);
  const CellId y = Variable("y", kZ);
  Derived(kAddFunction, x, y, "s");
  ASSERT_TRUE(SubstituteSocket(x));
  const CellId socket = UsersOf(x).front();
  NameNewObject(socket, fixtures::Counted("sock"));
  const PixelRect rect{60, 40, 90, 260};
  const std::vector<uint32_t> rgbs = ColourIndexRgbs();
  const uint32_t white = rgbs[kWhite] & 0xFFFFFF;
  const uint32_t black = rgbs[kBlack] & 0xFFFFFF;
  const uint32_t edge = rgbs[72] & 0xFFFFFF;
  const uint32_t face = rgbs[79] & 0xFFFFFF;
  const auto inkEnd = [](const PixelRect& content, int32_t from, uint32_t background) {
    int32_t last = -1;
    for (int32_t h = from; h < content.right - content.left - 3; ++h) {
      for (int32_t v = 3; v < content.bottom - content.top - 3; ++v) {
        const uint32_t pixel =
            os::SurfacePixel(os::ClientSurface(), content.left + h, content.top + v) & 0xFFFFFF;
        if (pixel != background) last = h;
      }
    }
    return last;
  };
  for (const bool held : {true, false}) {
    if (!held) {
      SavedWindowState saved;
      EnterWindowPort(socket);
      RemoveSocketVariable();
    }
    OpenAt(socket, rect);
    const PixelRect content = ContentOf(socket);
    const int32_t width = content.right - content.left;
    const int32_t height = content.bottom - content.top;
    const auto pixel = [&](int32_t h, int32_t v) {
      return os::SurfacePixel(os::ClientSurface(), content.left + h, content.top + v) & 0xFFFFFF;
    };
    for (int32_t h = 2; h < width - 2; ++h) {
      EXPECT_EQ(pixel(h, 0), white) << h;
      EXPECT_EQ(pixel(h, 1), black) << h;
      EXPECT_EQ(pixel(h, 2), edge) << h;
      EXPECT_EQ(pixel(h, height - 3), edge) << h;
    }
    const int32_t bar = 5 + MeasurePascalText(fixtures::Counted("sock")) + 10;
    for (int32_t v = 3; v < height - 3; ++v) {
      EXPECT_EQ(pixel(bar - 1, v), face) << v;
      EXPECT_EQ(pixel(bar, v), edge) << v;
      EXPECT_EQ(pixel(bar + 1, v), edge) << v;
      EXPECT_EQ(pixel(bar + 2, v), face) << v;
    }
    EXPECT_EQ(pixel(width - 4, 3), face);
    // The name's ink lies between the left edge and the bar, the held text's past the bar.
    EXPECT_GT(inkEnd(content, 0, face), 5);
    const int32_t text = bar + 2 + 3;
    const int32_t last = inkEnd(content, bar + 2, face);
    const int32_t expected = bar + 5 +
        MeasurePascalText(fixtures::Counted(held ? "x" : "Drag in a variable"));
    EXPECT_GT(last, text) << held;
    EXPECT_LE(last, expected) << held;
    EXPECT_GT(last, expected - 4) << held;
  }
}

// A drop plugs in the one selected icon; with none selected it beeps, and a variable built on
// the socket is refused. A press shows the popup 8 pixels right of and above the point.
TEST_F(Sockets, ADropPlugsInTheSelectedVariableAndAPressShowsThePopup) {
  const CellId x = Variable("x", kX);
  const CellId y = Variable("y", kZ);
  ASSERT_TRUE(SubstituteSocket(x));
  const CellId socket = UsersOf(x).front();
  const CellId sum = Derived(kAddFunction, socket, y, "s");
  OpenAt(socket, PixelRect{60, 40, 90, 260});
  const auto drop = [socket] {
    EnterWindowPort(socket);
    ResetDropHiliteState();
    SetClickPhase(kDropPhase);
    ClickCurrentWindowContent();
    SetClickPhase(kMouseDownPhase);
    return WasDropTaken();
  };
  DeselectAllIcons();
  const int beeps = os::Headless().BeepCount();
  drop();
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_EQ(GetPropertyOr(socket, kFirstArgumentKey, kNoCell), x);
  SelectIconAsY(sum);
  drop();
  EXPECT_EQ(GetPropertyOr(socket, kFirstArgumentKey, kNoCell), x);
  DeselectAllIcons();
  SelectIconAsY(y);
  EXPECT_TRUE(drop());
  EXPECT_EQ(GetPropertyOr(socket, kFirstArgumentKey, kNoCell), y);
  EXPECT_EQ(DataOf(sum), Expected(Sum(kZ, kZ)));
  DeselectAllIcons();
  ClearError();

  EnterWindowPort(socket);
  os::Headless().ScriptPopupAnswer({0});
  const size_t before = os::Headless().PopupLog().size();
  Press(30, 12);
  ASSERT_EQ(os::Headless().PopupLog().size(), before + 1);
  const PixelRect content = ContentOf(socket);
  const os::PopupPlacement& placement = os::Headless().PopupLog().back().placement;
  // The popup's top left lies 1 pixel up and left of the point it is shown at.
  EXPECT_EQ(placement.h, content.left + 30 + 8 - 1);
  EXPECT_EQ(placement.v, content.top + 12 - 8 - 1);
}

}  // namespace
}  // namespace korvel
