#include "startup/window_kind_rows.h"

#include <array>
#include <cstdint>
#include <span>

#include "desktop/buttons.h"
#include "desktop/corkboards.h"
#include "desktop/icon_clicks.h"
#include "desktop/icon_window_passes.h"
#include "desktop/icon_windows.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_view.h"
#include "desktop/links.h"
#include "desktop/name_editing.h"
#include "desktop/picture_windows.h"
#include "desktop/sliders.h"
#include "desktop/sockets.h"
#include "desktop/text_window_display.h"
#include "desktop/text_window_editing.h"
#include "desktop/variable_window_drawing.h"
#include "desktop/variable_window_edit_commands.h"
#include "desktop/variable_window_opening.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_typing.h"
#include "platform/scroll_bars.h"
#include "platform/text_records.h"
#include "platform/window_operations.h"
#include "plots/button_window.h"
#include "plots/frame_popups.h"
#include "plots/link_window.h"
#include "plots/note_popups.h"
#include "plots/small_window_popups.h"
#include "plots/slider_window.h"
#include "plots/socket_window.h"
#include "plots/variable_table_window.h"
#include "plots/window_recompute.h"
#include "store/case_flags.h"

namespace korvel {

namespace {

// The kinds that share one routine of a table; the list ends at the first 0.
template <typename Routine>
struct KindRow {
  std::array<uint16_t, 12> kinds{};
  Routine routine = nullptr;  // none: the owner is not built yet, the table's default answers
};

template <typename Routine>
void FillRows(WindowKindTable<Routine>& table, std::span<const KindRow<Routine>> rows) {
  for (const KindRow<Routine>& row : rows) {
    for (uint16_t kind : row.kinds) {
      if (kind == 0) break;
      table.Fill(kind, row.routine);
    }
  }
}

using Row = KindRow<WindowRoutine>;
constexpr WindowRoutine kUnbuilt = nullptr;
// "Text" below is the notes, the formula windows, text and the scratch pad: 13, 14, 15, 17, 28.

constexpr Row kDrawContent[] = {
    {{10}, DrawDesktop},
    {{11}, DrawFolderContent},
    {{12}, DrawCorkboard},
    {{16}, DrawLink},
    {{18}, DrawVariableTable},
    {{21}, DrawSocket},
    {{33}, DrawPictureWindow},
    {{35}, DrawButtonWindow},
    {{13, 14, 15, 17, 28}, DrawTextWindow},
    {{25}, DrawVariableWindowContent},
    {{31}, DrawLayoutContent},
    {{34}, DrawSliderContent},
    {{19, 22, 23, 24, 26, 27, 29}, kUnbuilt},  // the plot's draw
    {{20}, kUnbuilt},                      // the result window's draw
};

constexpr Row kClickContent[] = {
    {{11, 14, 15, 18, 20, 25, 28, 31}, ClickScrollingWindow},  // a bar tracked or the kind's click
    {{10}, ClickDesktop},
    {{13, 17}, ClickNoteContent},
    {{12}, ClickCorkboard},
    {{16}, ClickLink},
    {{21}, ClickSocket},
    {{33}, ClickPictureWindow},
    {{35}, ClickButton},
    {{34}, ClickSliderContent},
    {{19, 22, 23, 24, 26, 27, 29}, kUnbuilt},      // plot clicks
};

using ResizeRow = KindRow<ContentResizedRoutine>;
constexpr ContentResizedRoutine kUnbuiltResize = nullptr;
constexpr ResizeRow kContentResized[] = {
    {{10}, DesktopContentResized},
    {{11}, FolderContentResized},
    {{12, 21, 33, 35}, InvalidateSmallWindowContent},
    {{13, 14, 15, 17, 28}, ResizeTextWindow},
    {{18}, VariableTableResized},
    {{25}, VariableWindowResized},
    {{31}, ResizeLayout},
    {{34}, SliderContentResized},
    {{19, 22, 23, 24, 26, 27, 29}, kUnbuiltResize},  // plots
    {{20}, kUnbuiltResize},                          // result window
};

constexpr Row kFrameClick[] = {
    {{12}, CorkboardFrameClick},
    {{14, 15, 28}, ShowTextWindowPopup},
    {{18}, VariableTablePopup},
    {{25}, VariableWindowFrameClick},
    {{31}, ShowLayoutPopup},
    {{34}, SliderFrameClick},
    {{19, 22, 23, 24, 26, 27, 29}, kUnbuilt},  // plots
    {{20}, kUnbuilt},                          // result window
};

// One shared routine: recompute when an update was requested. The variable window's numbers
// views have their compute; the other kinds join its row as theirs are built.
constexpr Row kRecompute[] = {
    {{14, 15, 18, 25, 28, 31}, RecomputeIfRequested},
    {{19, 20, 22, 23, 24, 26, 27}, kUnbuilt},
    {{29}, kUnbuilt},
};

// Before a window opens it computes what an update was asked for: a numbers view has no
// lines to show until then.
constexpr Row kRecomputeBeforeOpen[] = {
    {{13, 14, 15, 17, 18, 25, 28, 31}, RecomputeIfRequested},
    {{19, 20, 22, 23, 24, 26, 27}, kUnbuilt},
    {{29}, kUnbuilt},
};

// These kinds load no scratch record; the variable window copies its own into its working
// state.
constexpr Row kPortEnter[] = {
    {{12, 16, 21, 33, 35}, DoNothing},
    {{25}, EnterVariableWindowPort},
};

constexpr Row kPortLeave[] = {
    {{25}, LeaveVariableWindowPort},
};

constexpr Row kIdleTick[] = {
    {{10, 11}, FetchFrontTextRecord},  // the current window's text record
    {{13, 14, 15, 17, 28}, FetchFrontTextRecord},  // the same, with the text windows
    {{25}, VariableWindowIdleTick},
    {{31}, LayoutIdleTick},
    {{34}, SliderIdleTick},
    {{19, 22, 23, 24, 27}, kUnbuilt},         // plots
};

constexpr Row kKeyPressed[] = {
    {{10, 11}, IconWindowKey},
    {{13, 14, 15, 17, 28}, TextWindowKeyPressed},
    {{25}, VariableWindowKey},
    {{31}, LayoutKeyPressed},
    {{34}, SliderKeyPressed},
    {{19, 22}, kUnbuilt},             // plots
};

constexpr Row kKeyReleased[] = {
    {{19}, kUnbuilt},  // rotating plot
};

constexpr Row kApplyAxisSettings[] = {
    {{19, 22, 23, 24, 26, 27}, kUnbuilt},  // plots
    {{34}, LayoutSlider},
};

using OpenCloseRow = KindRow<OpenCloseRoutine>;
constexpr OpenCloseRoutine kUnbuiltOpenClose = nullptr;
constexpr OpenCloseRow kOpenCloseHook[] = {
    {{11}, OpenCloseFolderWindow},
    {{13, 14, 15, 17, 28}, OpenCloseTextWindow},
    {{18}, AttachVariableTableScrollBars},
    {{25}, VariableWindowOpenClose},
    {{31}, OpenCloseLayout},
    {{34}, SliderOpenClose},
    {{19, 22, 23, 26, 27}, kUnbuiltOpenClose},  // plots
    {{24, 29}, kUnbuiltOpenClose},              // one routine of the two plots
    {{20}, kUnbuiltOpenClose},                  // result window
};

constexpr Row kActivateContent[] = {
    {{11, 18, 20}, ActivateWindowScrollBars},  // scroll bars drawn active
    {{13, 14, 15, 17, 28}, ActivateTextWindow},  // caret on
    {{16}, InvertLinkFrame},          // the link's thick frame
    {{19, 22}, kUnbuilt},             // plots
    {{25}, ActivateVariableWindow},
    {{31}, ActivateLayout},
    {{34}, ActivateSliderWindow},
};

constexpr Row kDeactivateContent[] = {
    {{10}, DeactivateDesktop},
    {{11}, DeactivateFolderWindow},
    {{18, 20}, DeactivateWindowScrollBars},  // scroll bars inactive
    {{13, 14, 15, 17, 28}, DeactivateTextWindow},  // caret off
    {{16}, InvertLinkFrame},          // the routine of its activation
    {{19, 22}, kUnbuilt},             // plots
    {{25}, DeactivateVariableWindow},
    {{31}, DeactivateLayout},
};

constexpr Row kSelectAll[] = {
    {{10, 11}, SelectAllInIconWindow},  // an edited name's text, or a folder's icons
    {{13, 14, 15, 17, 28}, SelectAllTextWindow},                      // all text
    {{19, 20, 22, 23, 24, 26, 27, 29}, SelectAllFrontRelationCases},  // the relation's cases
    {{25}, VariableWindowSelectAll},
    {{31}, LayoutSelectAll},
};

// Undo by the undo owner: 1 text editing, 2 icons, 3 the variable window, 4 the layout's
// command routine with code 1.
constexpr std::array<WindowRoutine, kUndoOwnerTableSize> kUndoByOwner = {
    nullptr, UndoTextWindowEdit, UndoNameEditing, VariableWindowUndo, LayoutUndo};

}  // namespace

void FillWindowKindRows() {
  WindowKindRoutineTables& tables = WindowKindRoutines();
  WindowOperations& operations = tables.operations;
  FillRows<WindowRoutine>(operations.drawContent, kDrawContent);
  FillRows<WindowRoutine>(operations.clickContent, kClickContent);
  FillRows<ContentResizedRoutine>(operations.contentResized, kContentResized);
  FillRows<WindowRoutine>(operations.frameClick, kFrameClick);
  FillRows<WindowRoutine>(operations.recompute, kRecompute);
  FillRows<WindowRoutine>(operations.portEnter, kPortEnter);
  FillRows<WindowRoutine>(operations.portLeave, kPortLeave);
  FillRows<WindowRoutine>(operations.idleTick, kIdleTick);
  FillRows<WindowRoutine>(operations.keyPressed, kKeyPressed);
  FillRows<WindowRoutine>(operations.keyReleased, kKeyReleased);
  FillRows<WindowRoutine>(operations.applyAxisSettings, kApplyAxisSettings);
  FillRows<OpenCloseRoutine>(tables.openCloseHook, kOpenCloseHook);
  FillRows<WindowRoutine>(tables.activateContent, kActivateContent);
  FillRows<WindowRoutine>(tables.deactivateContent, kDeactivateContent);
  FillRows<WindowRoutine>(tables.selectAll, kSelectAll);
  FillRows<WindowRoutine>(tables.recomputeBeforeOpen, kRecomputeBeforeOpen);
  for (size_t owner = 0; owner < kUndoByOwner.size(); ++owner) {
    tables.undoByOwner.Fill(static_cast<int64_t>(owner), kUndoByOwner[owner]);
  }
}

}  // namespace korvel
