#pragma once
// The scenes of the drawing layer's golden pictures: each draws on a fresh headless client
// area through the renders, clips and kernels, and its picture is compared pixel for pixel
// with platform/testdata/<name>.png. The golden test and tools/drawing_goldens (which
// rewrites the pictures when asked and draws a magnified sheet of them) share this list;
// a new scene is one more entry.

#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

struct DrawingScene {
  const char* name;         // the picture's file name, without ".png"
  const char* description;  // the picture's line in the folder's README
  int32_t width;            // the client area
  int32_t height;
  void (*draw)();
};

std::span<const DrawingScene> DrawingScenes();
// The buttons (testing/drawing_scenes_buttons.cpp), listed last.
std::span<const DrawingScene> ButtonDrawingScenes();
// The corkboard and its small windows (testing/drawing_scenes_small_windows.cpp), listed
// after the buttons.
std::span<const DrawingScene> SmallWindowDrawingScenes();
// The scenes of the shapes, symbols, icons and cursors (testing/drawing_scenes_shapes.cpp),
// which DrawingScenes lists after the first ones.
std::span<const DrawingScene> ShapeDrawingScenes();
// The scenes of window frames (testing/drawing_scenes_frames.cpp), listed after those.
std::span<const DrawingScene> FrameDrawingScenes();
// The scenes of the window manager's passes, whole runs of the program through its main loop
// (testing/drawing_scenes_windows.cpp), listed after those.
std::span<const DrawingScene> WindowDrawingScenes();
// The scenes of scroll bars (testing/drawing_scenes_scroll_bars.cpp), listed after those.
std::span<const DrawingScene> ScrollBarDrawingScenes();
// The scenes of the desktop's icons (testing/drawing_scenes_icons.cpp), listed after those.
std::span<const DrawingScene> IconDrawingScenes();
// The scenes of pictures and the clipboard's content (testing/drawing_scenes_pictures.cpp),
// listed after those.
std::span<const DrawingScene> PictureDrawingScenes();
// The pictures scenes' 24 by 16 picture with a transparent hole, a new block.
BlockId PictureOfScenes();
// The scenes of text records (testing/drawing_scenes_text_records.cpp), listed after those.
std::span<const DrawingScene> TextRecordDrawingScenes();
// The scenes of variable windows (testing/drawing_scenes_variable_windows.cpp), listed after
// those.
std::span<const DrawingScene> SliderDrawingScenes();
std::span<const DrawingScene> VariableWindowDrawingScenes();
// The floating palettes (testing/drawing_scenes_palettes.cpp), listed after those.
std::span<const DrawingScene> PaletteDrawingScenes();
// Typing into variable windows (testing/drawing_scenes_variable_typing.cpp), listed after
// those.
std::span<const DrawingScene> VariableTypingDrawingScenes();
// The desktop and folder windows in the running program
// (testing/drawing_scenes_icon_windows.cpp), listed after those.
std::span<const DrawingScene> IconWindowDrawingScenes();
// Random and patterned data, the transforms, Substitute and New Derived Variable worked step
// by step as their GTK twin works them (testing/drawing_scenes_icon_windows.cpp), listed
// after those.
std::span<const DrawingScene> TransformProgramDrawingScenes();
// An icon's name edited in place (testing/drawing_scenes_name_editing.cpp), listed after
// those.
std::span<const DrawingScene> NameEditingDrawingScenes();
// The trash and the selector role in the running program on a datafile
// (testing/drawing_scenes_program_runs.cpp), listed after those.
std::span<const DrawingScene> TrashDrawingScenes();
// Its title and close-box popups taken open (testing/drawing_scenes_trash_popups.cpp), listed
// after those.
std::span<const DrawingScene> TrashPopupDrawingScenes();
// A variable window clicked, scrolled and sent to a case in the running program on a datafile
// (testing/drawing_scenes_program_runs.cpp), listed after those.
std::span<const DrawingScene> VariableWindowProgramDrawingScenes();
// Icons dragged and dropped in the running program (testing/drawing_scenes_icon_drags.cpp),
// listed last.
std::span<const DrawingScene> IconDragDrawingScenes();
// Scratch pads, notes and formula windows in the running program
// (testing/drawing_scenes_text_windows.cpp), listed last.
std::span<const DrawingScene> TextWindowDrawingScenes();
// Variable tables in the running program (testing/drawing_scenes_variable_tables.cpp), listed
// after those.
std::span<const DrawingScene> VariableTableDrawingScenes();
// Two variable icons selected, Manip > Make Variable Table and a press on the table's bar in
// the running program on a datafile (testing/drawing_scenes_program_runs.cpp), listed after
// those.
std::span<const DrawingScene> VariableTableProgramDrawingScenes();
// Sort, Rank and their options worked on a datafile (testing/drawing_scenes_program_runs.cpp),
// listed after those.
std::span<const DrawingScene> SortRankProgramDrawingScenes();
// Repeat, Replicate, both Appends, Split and Transpose chosen from the Manip menu on a
// datafile (testing/drawing_scenes_program_runs.cpp), listed after those.
std::span<const DrawingScene> ReshapeProgramDrawingScenes();
// A systematic sample drawn three times from the Manip menu on a datafile, and a sample opened
// (testing/drawing_scenes_program_runs.cpp), listed after those.
std::span<const DrawingScene> SampleProgramDrawingScenes();
// Layouts in the running program (testing/drawing_scenes_layouts.cpp), listed last.
std::span<const DrawingScene> LayoutDrawingScenes();
// A layout made, filled from the keyboard and a folder, locked and clicked on a datafile
// (testing/drawing_scenes_program_runs.cpp), listed after those.
std::span<const DrawingScene> LayoutProgramDrawingScenes();
// The desktop worked step by step as its GTK twin works it
// (testing/drawing_scenes_desktop_program.cpp), listed last.
std::span<const DrawingScene> DesktopProgramDrawingScenes();
// Typing and the clipboard in two variable windows, and the palettes and a slider, worked
// step by step as their GTK twins work them (testing/drawing_scenes_hand_runs.cpp), listed
// last.
std::span<const DrawingScene> TypingProgramDrawingScenes();
std::span<const DrawingScene> PalettesProgramDrawingScenes();
// Corkboards, pictures and the slide show, a socket and a link, worked step by step as their
// GTK twins work them (testing/drawing_scenes_hand_runs.cpp), listed last.
std::span<const DrawingScene> SmallWindowsProgramDrawingScenes();
std::span<const DrawingScene> SocketProgramDrawingScenes();
std::span<const DrawingScene> LinkProgramDrawingScenes();
// Split's group folder in the running program (testing/drawing_scenes_reshape.cpp), listed
// after those.
std::span<const DrawingScene> ReshapeDrawingScenes();

// The titled windows' scene: a started program, then unnamed windows that the kinds title
// themselves, each with another update mark. Its step, which opens them, is shared with the
// desktop backend's twin of the scene; the screen is the start-up picture's size.
inline constexpr const char* kTitledWindowsScene = "titled_windows";
inline constexpr int32_t kTitledWindowsWidth = 640;
inline constexpr int32_t kTitledWindowsHeight = 400;
void OpenTitledWindowsOfScene();
// A window object of the kind with no name of its own and a zeroed state block of 56 bytes
// (the kind in its first word), to open at the place.
CellId UnnamedWindowOfScene(uint16_t kind, const PixelRect& place);

// The scene drawn from fresh module states on a fresh headless backend, with the
// interface palette made as start-up makes it: the client area afterwards.
os::Surface RenderDrawingScene(const DrawingScene& scene);

// The folder of the golden pictures: platform/testdata under KORVEL_SOURCE_DIR, or under
// the working folder when that is not set.
std::string GoldenFolder();
std::string GoldenPath(const std::string& folder, const DrawingScene& scene);

// Korvel started on a text file (testing/drawing_scenes_text_import.cpp), listed last, and
// the file: a header and two rows, one field quoted around the delimiter.
inline constexpr const char* kTextImportSceneCsv =
    "height,weight,name\n1.5,60,ab\n-2,72.5,\"c,d\"\n";
std::span<const DrawingScene> TextImportDrawingScenes();

}  // namespace korvel
