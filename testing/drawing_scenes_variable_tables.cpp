// The variable tables' scenes: whole runs of the program in which three variables of eight
// cases, some coloured and two selected, show side by side in a table scrolled one column;
// with and without colours, a table that cannot be computed, and the picture of the
// scrolled table.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_tables/variable_table_state.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/floating_palettes.h"
#include "platform/frame_buffer.h"
#include "platform/pictures.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "plots/variable_table_window.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_types.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

// Builds small relations with their variables, gathers the variables into a table object and
// pictures the table's window after a run of the program. The opening steps leave the table's id
// in a shared variable. Three scenes show the surface the run returns; the fourth hands the run a
// callback that turns the table into a picture while its window is still open, and paints the
// pixels once the run is over. Case colours and selection live in the relation's flag words, not
// in the variables, so they are set once for the three columns.
constexpr int32_t kWidth = 360;
constexpr int32_t kHeight = 200;
constexpr PixelRect kTableWindow{40, 20, 170, 240};

// Set by the opening steps and read again by DrawPictureOfScrolled during the same run.
CellId table = kNoCell;
// Holds the picture between its making and its conversion to a bitmap. It is a global because the
// function that fills it is a lambda without captures.
BlockId sceneBlock = kNoBlock;

bool AnyWindow(CellId) { return true; }

// The items are stored end to end with the running end of each: "51", "60", "72" become "516072"
// with ends 2, 4, 6, and an empty item would repeat the end before it. Callers pass one item for
// each case of the relation. Returns kNoCell on failure.
CellId Variable(CellId relationObject, const char* name, const std::vector<std::string>& items) {
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  for (const std::string& item : items) {
    characters.insert(characters.end(), item.begin(), item.end());
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  TextVector text;
  CellId variable = kNoCell;
  if (!NewTextVectorFromParts(characters, ends, &text) ||
      !MakeVariableFromText(relationObject, text, fixtures::Counted(name), &variable)) {
    return kNoCell;
  }
  return variable;
}

// Cases 0 to 7: colours 3, none, 10, none, 20, 3, none, 40; cases 2 and 5 selected.
void ColourAndSelect(CellId relationObject) {
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  // The count has to be 8 because the colour list below has eight entries and the loop writes
  // eight words.
  if (!GetCachedRelation(relationObject, relation.out()) ||
      !OpenCaseFlagsForChange(relation.id(), &states, &count) || count != 8) {
    return;
  }
  {
    // The inner scope ends the write lock before the change is announced, so whoever answers the
    // notice can open the block.
    LockedBlock locked(states, LockedBlock::Access::Write);
    if (!locked.ok()) return;
    const std::span<uint16_t> words = ElementsOf<uint16_t>(locked.bytes());
    const uint16_t colours[8] = {3, 63, 10, 63, 20, 3, 63, 40};
    for (size_t i = 0; i < 8; ++i) {
      // The low six bits hold the colour, with 63 for none; the mask keeps the upper ten. Case 2
      // gets colour 10 and then the selection bit, so a word of 0 becomes 0x010A.
      words[i] = static_cast<uint16_t>((words[i] & 0xFFC0) | colours[i]);
      if (i == 2 || i == 5) words[i] = static_cast<uint16_t>(words[i] | 0x0100);
    }
  }
  // Both kinds of flag are named because the loop changed both.
  NotifyCaseFlagChange(relation.id(), kSelectionFlags | kColourFlags, states, count);
}

CellId NewTable(const std::vector<CellId>& variables, CellId selector) {
  BlockId list = kNoBlock;
  // The list starts empty and grows with each id; the order of the ids is the order of the
  // columns.
  if (!NewCellIdBlock(0, &list)) return kNoCell;
  for (CellId variable : variables) AppendIdToBlock(list, variable);
  CellId object = kNoCell;
  if (!NewObjectWithList(kVariableTableTypeCode, list, selector, &object)) return kNoCell;
  PlaceAndQueueNewObject(object);
  return object;
}

void OpenThreeVariables(bool colours) {
  TogglePalettes();
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  const CellId relation = RelationObjectForTest(8);
  const CellId height = Variable(relation, "height",
                                 {"1.52", "1.60", "1.75", "1.81", "1.66", "1.90", "1.58", "1.70"});
  const CellId weight = Variable(relation, "weight", {"51", "60", "72", "80", "64", "95", "55", "70"});
  const CellId group = Variable(relation, "group", {"a", "b", "a", "c", "b", "a", "c", "b"});
  // The flags are in place before the table exists, so it opens with them already set.
  ColourAndSelect(relation);
  table = NewTable({height, weight, group}, kNoCell);
  OpenOrSelectObjectWindow(table, true);
  SetObjectWindowContentRect(table, kTableWindow);
  // The flag travels as the call's argument, since the lambda has to convert to a plain function
  // pointer and cannot capture it.
  CallInObjectWindow(table, colours, +[](bool on) {
    // A new table shows no colours, so a single toggle turns them on, and the other scene leaves
    // it alone.
    if (on) ToggleVariableTableColours();
    ScrollVariableTableTo(0, 1);
  });
}

void OpenWithColours() { OpenThreeVariables(true); }
void OpenWithoutColours() { OpenThreeVariables(false); }

// A selector of another relation: the table cannot be computed.
void OpenUncomputable() {
  TogglePalettes();
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  const CellId relation = RelationObjectForTest(3);
  // Five cases against the three of x, so the selector's values cannot be matched with the table's
  // rows.
  const CellId other = RelationObjectForTest(5);
  const CellId x = Variable(relation, "x", {"1", "2", "3"});
  const CellId selector = Variable(other, "s", {"1", "1", "1", "1", "1"});
  table = NewTable({x}, selector);
  OpenOrSelectObjectWindow(table, true);
  SetObjectWindowContentRect(table, kTableWindow);
}

// Does nothing itself but counts as a step, so the main loop gets another turn after the opening
// before the surface is taken.
void Wait() {}

constexpr ScenarioStep kColours[] = {OpenWithColours, Wait};
constexpr ScenarioStep kNoColours[] = {OpenWithoutColours, Wait};
constexpr ScenarioStep kUncomputable[] = {OpenUncomputable, Wait};

template <size_t N>
os::Surface Run(const ScenarioStep (&steps)[N], const std::function<void()>& look = nullptr) {
  return RunProgramScenario(kWidth, kHeight, steps, N, {}, look);
}

void Show(const os::Surface& surface) { os::ClientSurface() = surface; }

void DrawColours() { Show(Run(kColours)); }
void DrawNoColours() { Show(Run(kNoColours)); }
void DrawUncomputable() { Show(Run(kUncomputable)); }

// The scrolled table's picture, drawn on a white surface from its top left.
void DrawPictureOfScrolled() {
  std::vector<uint32_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
  // The returned surface is dropped; what counts is the callback, which copies the pixels and size
  // into locals that outlive the run.
  Run(kColours, [&] {
    bool made = false;
    CallInObjectWindow(table, &made, +[](bool* done) {
      MemHandle picture = kNoMemHandle;
      *done = VariableTableToPicture(&picture) && AdoptHandleAsBlock(picture, &sceneBlock);
    });
    IndexedBitmap bitmap;
    // On failure width and height stay 0, so the loop below finds no point inside the picture,
    // never indexes the empty pixels and paints plain white.
    if (!made || !PictureToBitmap(sceneBlock, &bitmap)) return;
    pixels = IndexedBitmapRgb(bitmap);
    width = bitmap.width;
    height = bitmap.height;
    FreeBlock(sceneBlock);
    sceneBlock = kNoBlock;
  });
  os::Surface& surface = os::ClientSurface();
  for (int32_t v = 0; v < kHeight; ++v) {
    for (int32_t h = 0; h < kWidth; ++h) {
      // A picture larger than the scene is cut off at the right and bottom, a smaller one is
      // surrounded by white. Pixels lie row by row: in a picture 200 wide, row 2, column 5 is
      // element 405.
      const bool inside = h < width && v < height;
      os::SetSurfacePixel(surface, h, v,
                          inside ? pixels[static_cast<size_t>(v * width + h)] : 0x00FFFFFFu);
    }
  }
}

constexpr DrawingScene kVariableTableScenes[] = {
    {"variable_table_colours",
     "three variables side by side, cases coloured and cases 2 and 5 selected, scrolled one "
     "column: weight and group show, coloured cells filled, selected ones inverted",
     kWidth, kHeight, DrawColours},
    {"variable_table_no_colours",
     "the same table with Don't Use Colors: coloured cases on the background, the selected "
     "ones still inverted",
     kWidth, kHeight, DrawNoColours},
    {"variable_table_cannot_plot",
     "a table whose selector lies in another relation: the cannot-plot message",
     kWidth, kHeight, DrawUncomputable},
    {"variable_table_picture",
     "the scrolled table's picture: every column and row from the first, header included",
     kWidth, kHeight, DrawPictureOfScrolled},
};

}  // namespace

std::span<const DrawingScene> VariableTableDrawingScenes() { return kVariableTableScenes; }

}  // namespace korvel
