// The golden scenes of the desktop's icons: DrawIcon and DrawIconAndLabel of real objects of
// a fresh object store, every picture, the looks of the drawn word, without colour and on a
// screen of 16 colours, and icons lying on the desktop's pattern with their labels.

#include <string>
#include <string_view>
#include <vector>

#include "desktop/icon_drawing.h"
#include "desktop/trash.h"
#include "os/headless/headless.h"
#include "platform/colours.h"
#include "platform/desktop_pattern.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/interface_palette.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "store/block_content.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"

namespace korvel {

namespace {

constexpr int32_t kCellWidth = 50;
constexpr int32_t kRowHeight = 60;

// A window object of the kind with a block, so that result windows have their subkind.
CellId IconObject(uint16_t kind, std::string_view name, int32_t subkind = -1) {
  const CellId object = NamedObjectForTest(name, kind);
  if (subkind >= 0) {
    BlockId block = kNoBlock;
    if (NewBlockOfBytes(56, &block) && SetProperty(object, kWindowStateKey, block)) {
      WriteBlockWord(block, 7, subkind);
    }
  }
  return object;
}

CellId RoleFolder(int32_t role, std::string_view name) {
  const CellId folder = IconObject(11, name);
  SetRoleObject(role, folder);
  return folder;
}

void DrawCell(CellId object, int32_t column, int32_t row) {
  DrawIconAndLabel(object, 9 + kCellWidth * column, 6 + kRowHeight * row);
}

void WhitePort() {
  const SavedFillColour saved;
  SetFillColour(kWhite);
  FillRectWithFillColour(GetPortGeometry().portRect);
}

// Every picture, in the order of the pictures' table, each in a cell of 50 by 60 pixels.
void DrawEveryPictureInRender() {
  WhitePort();
  std::vector<CellId> icons;
  const CellId relation = IconObject(11, "Relation");
  SetProperty(relation, -63, -1);
  icons.push_back(relation);
  icons.push_back(IconObject(20, "Var list", 25));
  icons.push_back(IconObject(11, "Folder"));
  const CellId trash = RoleFolder(kTrashRole, "Trash");
  icons.push_back(trash);
  icons.push_back(RoleFolder(kResultsFolderRole, "Results"));
  icons.push_back(RoleFolder(kDataFolderRole, "Data"));
  icons.push_back(RoleFolder(kSlideShowFolderRole, "Slides"));
  icons.push_back(RoleFolder(kDerivedFolderRole, "Derived"));
  icons.push_back(RoleFolder(kActionsFolderRole, "Actions"));
  icons.push_back(RoleFolder(kFileFolderRole, "File"));
  icons.push_back(RoleFolder(kLibraryFolderRole, "Library"));
  icons.push_back(IconObject(12, "Cork"));
  icons.push_back(IconObject(13, "Note"));
  icons.push_back(IconObject(14, "Result f"));
  icons.push_back(IconObject(15, "Derived f"));
  const CellId variable = IconObject(25, "Height");
  SetProperty(variable, -62, relation);
  icons.push_back(variable);
  icons.push_back(IconObject(25, "Loose"));
  icons.push_back(IconObject(16, "Link"));
  icons.push_back(IconObject(34, "Slider"));
  icons.push_back(IconObject(18, "Table"));
  icons.push_back(IconObject(19, "Rotate"));
  icons.push_back(IconObject(20, "Slide show", 12));
  icons.push_back(IconObject(20, "Commands", 16));
  icons.push_back(IconObject(20, "Summary", 5));
  icons.push_back(IconObject(22, "Plot"));
  icons.push_back(IconObject(23, "Histogram"));
  icons.push_back(IconObject(24, "Box plot"));
  icons.push_back(IconObject(26, "Pie"));
  icons.push_back(IconObject(27, "Bar"));
  icons.push_back(IconObject(29, "Cluster"));
  icons.push_back(IconObject(31, "Layout"));
  icons.push_back(IconObject(20, "Crossed", 10));
  icons.push_back(IconObject(21, "Socket"));
  icons.push_back(IconObject(33, "Picture"));
  icons.push_back(IconObject(35, "Button"));
  int32_t at = 0;
  for (const CellId icon : icons) {
    DrawCell(icon, at % 9, at / 9);
    ++at;
  }
  // The trash once more, holding something.
  AddIdToProperty(trash, -6, icons.back());
  DrawCell(trash, at % 9, at / 9);
}

void DrawEveryPicture() {
  NewTestObjectStore();
  DrawViaOffscreenBuffer(PixelRect{0, 0, 240, 450}, DrawEveryPictureInRender);
  FreeTestObjectStore();
}

// Rows: a variable of a relation, a plain folder, a relation, a histogram; columns: plain,
// selected as Y, as X, open, open and selected as Y, shared, highlighted as a drop target
// (bit 0 of the drawn word alone).
void DrawLooksInRender() {
  WhitePort();
  const CellId relation = IconObject(11, "Relation");
  SetProperty(relation, -63, -1);
  const CellId variable = IconObject(25, "Height");
  SetProperty(variable, -62, relation);
  const CellId objects[] = {variable, IconObject(11, "Folder"), relation,
                            IconObject(23, "Histogram")};
  const uint16_t words[] = {0, 0x5, 0x3, 0x10, 0x15, 0, 0x1};
  for (int32_t row = 0; row < 4; ++row) {
    for (int32_t column = 0; column < 7; ++column) {
      const CellId object = objects[row];
      SetDrawnIconFlags(object, words[column]);
      if (column == 5) SetRuntimeAttribute(object, kSharedIconAttribute, 1);
      DrawCell(object, column, row);
      RemoveRuntimeAttribute(object, kSharedIconAttribute);
    }
  }
}

void DrawLooks() {
  NewTestObjectStore();
  DrawViaOffscreenBuffer(PixelRect{0, 0, 240, 350}, DrawLooksInRender);
  FreeTestObjectStore();
}

const std::vector<uint32_t> kTwoColours = {0x000000, 0xFFFFFF};
const std::vector<uint32_t> kSixteenColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// A screen of two colours drawn through buffers of one bit per pixel: no colour at all.
void DrawLooksWithoutColour() {
  os::Headless().SetScreenFormat(1, kTwoColours);
  BuildSystemPaletteMap();
  MutableGraphicsState().screenBufferDepth = 0;
  DrawLooks();
}

void DrawLooksOnFourBits() {
  os::Headless().SetScreenFormat(4, kSixteenColours);
  BuildSystemPaletteMap();
  DrawLooks();
}

// Icons lying on the desktop, each on the pattern anchored at the desktop's top left, with
// a short label, one fitted with an ellipsis, and labels of one character (even and odd
// width), one of them selected.
void DrawOnDesktopInRender() {
  FillDesktopPattern(GetPortGeometry().portRect);
  const CellId desktop = IconObject(10, "");
  SetRoleObject(kRootFolderRole, desktop);
  struct Placed {
    uint16_t kind;
    std::string_view name;
    int32_t h, v;
    uint16_t drawn;
  };
  const Placed placed[] = {
      {11, "Data", 13, 9, 0},
      {25, "A variable of a long name", 77, 9, 0x5},
      {23, "W", 141, 9, 0},
      {22, "i", 205, 9, 0x3},
      {27, "Bars", 13, 75, 0x10},
      {13, "Notes", 77, 83, 0},
  };
  for (const Placed& p : placed) {
    const CellId object = IconObject(p.kind, p.name);
    SetProperty(object, -2, desktop);
    SetDrawnIconFlags(object, p.drawn);
    DrawIconAndLabel(object, p.h, p.v);
  }
}

void DrawOnDesktop() {
  NewTestObjectStore();
  DrawViaOffscreenBuffer(PixelRect{0, 0, 140, 260}, DrawOnDesktopInRender);
  FreeTestObjectStore();
}

// The trash on the desktop's pattern holding a folder with a variable in it and a derived
// variable that uses it (left), and the same trash after Empty Trash (right).
void DrawTrashBeforeAndAfterEmptyInRender() {
  FillDesktopPattern(GetPortGeometry().portRect);
  const CellId desktop = IconObject(10, "");
  SetRoleObject(kRootFolderRole, desktop);
  const CellId trash = RoleFolder(kTrashRole, "Trash");
  SetProperty(trash, -2, desktop);
  const CellId folder = IconObject(11, "Old data");
  const CellId variable = IconObject(25, "x");
  const CellId derived = IconObject(14, "log x");
  SetProperty(derived, kFirstArgumentKey, variable);
  AddIdToProperty(variable, kUsersListKey, derived);
  for (CellId object : {variable, derived}) {
    SetProperty(object, -2, folder);
    AddIdToProperty(folder, -6, object);
  }
  SetProperty(folder, -2, trash);
  AddIdToProperty(trash, -6, folder);
  DrawIconAndLabel(trash, 13, 9);
  EmptyTrash();
  DrawIconAndLabel(trash, 77, 9);
}

void DrawTrashBeforeAndAfterEmpty() {
  NewTestObjectStore();
  DrawViaOffscreenBuffer(PixelRect{0, 0, 70, 130}, DrawTrashBeforeAndAfterEmptyInRender);
  FreeTestObjectStore();
}

constexpr DrawingScene kIconScenes[] = {
    {"icon_pictures",
     "DrawIconAndLabel of real objects for every picture in the pictures' order, in cells of "
     "50 by 60 (the full trash last), on white",
     450, 240, DrawEveryPicture},
    {"icon_looks",
     "a relation's variable, a folder, a relation and a histogram (rows) plain, selected as Y, "
     "as X, open, open and selected as Y, shared, and highlighted by bit 0 alone (columns)",
     350, 240, DrawLooks},
    {"icon_looks_without_colour", "the icons of icon_looks drawn without colour, through buffers of one bit per pixel", 350, 240,
     DrawLooksWithoutColour},
    {"icon_looks_four_bit", "the icons of icon_looks on a screen of 16 colours", 350, 240,
     DrawLooksOnFourBits},
    {"icons_on_desktop",
     "icons on the desktop's pattern anchored at its top left: labels short, fitted with an "
     "ellipsis, and of one character of even and odd width; selected as Y and X, one open",
     260, 140, DrawOnDesktop},
    {"trash_before_and_after_empty",
     "the trash on the desktop's pattern holding a folder of a variable and a derived variable "
     "that uses it (left), and after Empty Trash discarded them (right)",
     130, 70, DrawTrashBeforeAndAfterEmpty},
};

}  // namespace

std::span<const DrawingScene> IconDrawingScenes() { return kIconScenes; }

}  // namespace korvel
