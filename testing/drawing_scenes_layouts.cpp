// The layouts' scenes: whole runs of the program in which a layout on a page of 200 x 150
// holds a picture, a text item, a name label and a variable window's picture with its
// caption, scrolled 20 down; selected with handles and popup boxes, locked, under dragged
// icons, and the picture of its two selected items.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/drop_hilite.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_drops.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_text_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "desktop/variable_relations.h"
#include "desktop/window_snapshots.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/floating_palettes.h"
#include "platform/frame_buffer.h"
#include "platform/frame_parts.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pictures.h"
#include "platform/print_setup.h"
#include "platform/shell_state.h"
#include "platform/text_drawing.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/object_types.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

// One size serves both the scenario run and the scene table, because Show replaces the whole
// client surface with the run's surface.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 400;
// Rectangles are top, left, bottom, right: the layout's content is 420 wide and 340 high, and the
// variable window starts at 460, clear of the layout's right edge at 430, so neither window covers
// the other.
constexpr PixelRect kLayoutWindow{30, 10, 370, 430};
constexpr PixelRect kVariableWindow{40, 460, 200, 620};

// The layout of the current run. Both opening steps store it here because scenario steps take no
// arguments; the later steps and the look of DrawPictureOfTwo find the layout through it, so an
// opening step must come first in each step table.
CellId layout = kNoCell;

bool AnyWindow(CellId) { return true; }

// A picture of one flat colour, given as 0xRRGGBB. The block stays kNoBlock unless BitmapToPicture
// fills it in.
BlockId PictureOf(int32_t width, int32_t height, uint32_t colour) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), colour);
  BlockId picture = kNoBlock;
  BitmapToPicture(ImageView{width, height, pixels, {}}, &picture);
  return picture;
}

// Drawing callback for RenderToPicture; the argument is the CountedString that PictureOfWords
// passes by address, so that string must outlive the rendering call.
void DrawWords(void* argument) {
  ErasePort();
  DrawPascalText(*static_cast<const CountedString*>(argument), 0, 10);
}

// The words as a text item draws them while not edited: their rendered picture.
BlockId PictureOfWords(const char* words) {
  CountedString text = fixtures::Counted(words);
  // The frame starts at 0, 0 and is 13 high and 2 wider than the measured text: words measuring 90
  // give a right edge of 92. AddTextItem relies on that origin when it takes the right and bottom
  // edges as width and height.
  const PixelRect frame{0, 0, 13, static_cast<int16_t>(MeasurePascalText(text) + 2)};
  MemHandle handle = kNoMemHandle;
  BlockId block = kNoBlock;
  // Adoption is tried only after the rendering succeeded, since the handle is not set before that.
  if (!RenderToPicture(frame, &text, DrawWords, &handle) || !AdoptHandleAsBlock(handle, &block)) {
    return kNoBlock;
  }
  return block;
}

CellId NewVariable(CellId relation, const char* name) {
  // The three values stand end to end and the ends are offsets just past each one: 3, 6 and 9 cut
  // the string into 152, 160 and 175, one for each case of the relation made with 3.
  const std::string items = "152160175";
  TextVector text;
  CellId made = kNoCell;
  const std::vector<int32_t> ends = {3, 6, 9};
  if (!NewTextVectorFromParts(std::vector<uint8_t>(items.begin(), items.end()), ends, &text) ||
      !MakeVariableFromText(relation, text, fixtures::Counted(name), &made)) {
    return kNoCell;
  }
  return made;
}

// Builds the item from the inside out: picture and text blocks first, then a record holding their
// ids, then the item whose data block is a byte copy of that record. Any failure returns before
// the append, so the layout never gets a half-built item. The append works on the caller's state,
// which the caller must still store with WriteCurrentLayout.
void AddTextItem(LayoutState& state, const char* words, int16_t left, int16_t top) {
  LayoutTextRecord record;
  record.picture = PictureOfWords(words);
  PixelRect bounds;
  if (!GetPictureBounds(record.picture, &bounds)) return;
  const std::string text(words);
  if (!NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                         static_cast<int32_t>(text.size()), &record.text)) {
    return;
  }
  LayoutItem item;
  item.kind = kTextItem;
  item.left = left;
  item.top = top;
  item.width = bounds.right;
  item.height = bounds.bottom;
  item.selected = 1;
  if (!NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(&record), sizeof(record)),
                         sizeof(record), &item.data)) {
    return;
  }
  AppendLayoutItem(state, item);
}

// The page is set before the layout opens, which measures its canvas in pages.
void OpenLayoutWithItems() {
  TogglePalettes();
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  os::Headless().SetDefaultPrinter(os::PrinterPage{200, 150, 96, 96, true});
  ForgetPrintSetup();
  const CellId relation = RelationObjectForTest(3);
  const CellId height = NewVariable(relation, "height");
  const CellId weight = NewVariable(relation, "weight");
  OpenOrSelectObjectWindow(weight, false);
  SetObjectWindowContentRect(weight, kVariableWindow);
  if (!NewObjectOfType(kLayoutTypeCode, &layout)) return;
  PlaceAndQueueNewObject(layout);
  OpenOrSelectObjectWindow(layout, true);
  SetObjectWindowContentRect(layout, kLayoutWindow);
  BlockId snapshot = kNoBlock;
  // A failed snapshot only drops the fourth item; the layout then shows the other three.
  const bool snapped = SnapshotObjectWindow(weight, &snapshot);
  // The callbacks are lambdas without captures, turned into plain function pointers by the plus
  // sign, so local values must travel through the argument; 0 is passed where none is needed. Each
  // callback reads the layout into its own state and has to write it back, or its additions are
  // lost.
  CallInObjectWindow(layout, 0, +[](int) {
    LayoutState state;
    if (!ReadCurrentLayout(&state)) return;
    ComputeLayoutRects(state);
    AddPictureItem(state, PictureOf(60, 40, 0xFF0000), 20, 30, true);
    AddTextItem(state, "Heights by group", 110, 44);
    WriteCurrentLayout(state);
  });
  CallInObjectWindow(layout, height, +[](CellId labelled) {
    LayoutState state;
    BlockId label = kNoBlock;
    if (!ReadCurrentLayout(&state) || !MakeNameLabel(labelled, &label)) return;
    AddWindowPictureItem(GetCurrentWindow(), state, label, 20, 110, true, labelled, 6);
    WriteCurrentLayout(state);
  });
  if (snapped) {
    CallInObjectWindow(layout, std::pair{weight, snapshot}, +[](std::pair<CellId, BlockId> shot) {
      LayoutState state;
      if (!ReadCurrentLayout(&state)) return;
      AddWindowPictureItem(GetCurrentWindow(), state, shot.second, 150, 120, true, shot.first, 3);
      WriteCurrentLayout(state);
    });
  }
  // Runs after all the additions because the items are added as selected. ReadLayoutItem fills a
  // local copy, so each changed item must be written back.
  CallInObjectWindow(layout, 0, +[](int) {
    LayoutState state;
    if (!ReadCurrentLayout(&state)) return;
    // Only the text item stays selected.
    for (int32_t i = 0; i < state.itemCount; ++i) {
      LayoutItem item;
      if (!ReadLayoutItem(state, i, &item)) continue;
      item.selected = item.kind == kTextItem ? 1 : 0;
      WriteLayoutItem(state, i, item);
    }
    // Stored first, because the two calls after it take no state and work on the current layout.
    WriteCurrentLayout(state);
    RecomputeCurrentLayoutExtent();
    ScrollLayoutBy(true, 20);
  });
}

void Wait() {}

// This is a toggle: it locks only a layout that is unlocked, so a second Lock step in the same run
// would unlock it again.
void Lock() { CallInObjectWindow(layout, 0, +[](int) { ToggleLayoutLock(); }); }

void DragOver() {
  CallInObjectWindow(layout, 0, +[](int) {
    // The click phase is shared state that tells ClickLayoutContent to treat the call as a drag
    // passing over. It is put back to mouse down afterwards so that later clicks are not taken for
    // drags.
    SetClickPhase(kDragOverPhase);
    ClickLayoutContent();
    SetClickPhase(kMouseDownPhase);
  });
}

// Keys typed into the layout as its window takes them.
void TypeIntoLayout(const char* words) {
  // Each character goes through the shared event record, where LayoutKeyPressed picks it up, so it
  // must be set before every call. The text field stays open afterwards until
  // EndLayoutTextEditing.
  CallInObjectWindow(layout, words, +[](const char* text) {
    for (const char* c = text; *c != 0; ++c) {
      MutableEventModifiers().keyCharacter = static_cast<uint8_t>(*c);
      LayoutKeyPressed();
    }
  });
}

void TypeWords() { TypeIntoLayout("Notes on height"); }
void EndEditing() { CallInObjectWindow(layout, 0, +[](int) { EndLayoutTextEditing(); }); }

// An empty layout without page boundaries in view, three texts typed one below the other and
// rendered flush left, centred and flush right.
void OpenLayoutWithJustifiedTexts() {
  TogglePalettes();
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  // A page of 600 by 600 is larger than the window's content of 420 by 340, which keeps its
  // boundaries out of view.
  os::Headless().SetDefaultPrinter(os::PrinterPage{600, 600, 96, 96, true});
  ForgetPrintSetup();
  if (!NewObjectOfType(kLayoutTypeCode, &layout)) return;
  PlaceAndQueueNewObject(layout);
  OpenOrSelectObjectWindow(layout, true);
  SetObjectWindowContentRect(layout, kLayoutWindow);
  CallInObjectWindow(layout, 0, +[](int) {
    LayoutState state;
    if (!ReadCurrentLayout(&state)) return;
    ComputeLayoutRects(state);
    WriteCurrentLayout(state);
  });
  const char* const texts[] = {"Flush left", "Centred line", "Flush right"};
  // Justification codes in step with the texts: -2 is flush left, 1 centred and -1 flush right.
  const int16_t codes[] = {-2, 1, -1};
  for (int32_t i = 0; i < 3; ++i) {
    TypeIntoLayout(texts[i]);
    CallInObjectWindow(layout, std::pair{i, codes[i]}, +[](std::pair<int32_t, int16_t> step) {
      LayoutState state;
      // Ending the editing turns the field into an item, so the state is read only afterwards. As
      // the layout began empty, text number i is then item i.
      EndLayoutTextEditing();
      ReadCurrentLayout(&state);
      LayoutItem item;
      LayoutTextRecord record;
      if (!ReadLayoutItem(state, step.first, &item) || !ReadTextRecord(item, &record)) return;
      // The texts are typed at the same place, so they are moved down by 0, 40 and 80 to lie
      // apart.
      item.top = static_cast<int16_t>(item.top + 40 * step.first);
      item.selected = 0;
      WriteLayoutItem(state, step.first, item);
      record.justification = step.second;
      WriteTextRecord(item, record);
      // Rendering is given only the state and an index, so the item and its record with the new
      // justification are written before it.
      RerenderItemText(state, step.first);
      WriteCurrentLayout(state);
      InvalidateLayoutContent(state);
    });
  }
}

constexpr ScenarioStep kItems[] = {OpenLayoutWithItems, Wait};
// The same steps as kTyped without EndEditing, so the picture is taken with the field still open.
constexpr ScenarioStep kField[] = {OpenLayoutWithItems, Wait, TypeWords, Wait};
constexpr ScenarioStep kTyped[] = {OpenLayoutWithItems, Wait, TypeWords, EndEditing, Wait};
constexpr ScenarioStep kJustified[] = {OpenLayoutWithJustifiedTexts, Wait};
constexpr ScenarioStep kLocked[] = {OpenLayoutWithItems, Lock, Wait};
constexpr ScenarioStep kDragged[] = {OpenLayoutWithItems, Wait, DragOver};

// The array's length is deduced, so a step table can grow without a count to keep in step. The
// optional look is handed to the scenario to examine the program's objects during the run.
template <size_t N>
os::Surface Run(const ScenarioStep (&steps)[N], const std::function<void()>& look = nullptr) {
  return RunProgramScenario(kWidth, kHeight, steps, N, {}, look);
}

void Show(const os::Surface& surface) { os::ClientSurface() = surface; }

void DrawItems() { Show(Run(kItems)); }
void DrawLocked() { Show(Run(kLocked)); }
void DrawDragged() { Show(Run(kDragged)); }
void DrawField() { Show(Run(kField)); }
void DrawTyped() { Show(Run(kTyped)); }
void DrawJustified() { Show(Run(kJustified)); }

// The picture and the text item selected: the layout's picture holds just those two.
void DrawPictureOfTwo() {
  std::vector<uint32_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
  // The surface returned by the run is ignored; only the pixels and size copied out by the look
  // are used. The block is converted and freed within it.
  Run(kItems, [&] {
    BlockId block = kNoBlock;
    CallInObjectWindow(layout, &block, +[](BlockId* out) {
      LayoutState state;
      if (!ReadCurrentLayout(&state)) return;
      LayoutItem item;
      // Item 0 is the red picture, the first one added. The text item is already selected by the
      // opening step, so this makes the two.
      if (ReadLayoutItem(state, 0, &item)) {
        item.selected = 1;
        WriteLayoutItem(state, 0, item);
      }
      MemHandle picture = kNoMemHandle;
      if (!RenderLayoutToPicture(&picture) || !AdoptHandleAsBlock(picture, out)) *out = kNoBlock;
    });
    IndexedBitmap bitmap;
    if (block < 0 || !PictureToBitmap(block, &bitmap)) return;
    pixels = IndexedBitmapRgb(bitmap);
    width = bitmap.width;
    height = bitmap.height;
    FreeBlock(block);
  });
  os::Surface& surface = os::ClientSurface();
  for (int32_t v = 0; v < kHeight; ++v) {
    for (int32_t h = 0; h < kWidth; ++h) {
      // Outside the picture the surface is filled with white. If the look returned early, width
      // and height are still 0, so nothing counts as inside and the empty pixel vector is never
      // indexed. Rows are stored one after another: with a width of 150, the pixel at h 10, v 2 is
      // number 310.
      const bool inside = h < width && v < height;
      os::SetSurfacePixel(surface, h, v,
                          inside ? pixels[static_cast<size_t>(v * width + h)] : 0x00FFFFFFu);
    }
  }
}

constexpr DrawingScene kLayoutScenes[] = {
    {"layout_items",
     "a layout on a 200 x 150 page scrolled 20 down: page boundaries shaded, a red picture, "
     "a selected text item with its handles and popup box, a name label in its rounded frame "
     "and a variable window's picture under its caption",
     kWidth, kHeight, DrawItems},
    {"layout_locked",
     "the same layout locked: no handles and no popup boxes, the rounded frame stays",
     kWidth, kHeight, DrawLocked},
    {"layout_drop_hilite",
     "the same layout with icons dragged over it: its content framed as the drop target",
     kWidth, kHeight, DrawDragged},
    {"layout_picture_of_two",
     "the layout's picture with the red picture and the text item selected: just those two, "
     "cut to their bounds, with no handles, popup boxes or page boundaries",
     kWidth, kHeight, DrawPictureOfTwo},
    {"layout_text_field",
     "the same layout with words typed into it: an open field 28 below and 12 right of the "
     "view's top-left over the items, its text drawn from the left with the caret after it",
     kWidth, kHeight, DrawField},
    {"layout_text_typed",
     "the same words after editing ends: a selected text item where the field stood, as wide "
     "as the field and as tall as its line, with its handles and popup box",
     kWidth, kHeight, DrawTyped},
    {"layout_text_justified",
     "three typed texts in an empty layout rendered flush left, centred and flush right in "
     "the field's width",
     kWidth, kHeight, DrawJustified},
};

}  // namespace

// The span points at a table with static storage, so it stays valid after the return.
std::span<const DrawingScene> LayoutDrawingScenes() { return kLayoutScenes; }

}  // namespace korvel
