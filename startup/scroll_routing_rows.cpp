/*
 * Connects window kinds to the routines that scroll their content and take their clicks. Constant
 * lists pair groups of kinds with a routine, and FillScrollRoutingRows hands each list to
 * FillRows, which enters the routine kind by kind in the shared tables behind ScrollRouting(). A
 * kind absent from a list is not touched in that table.
 */
#include "startup/scroll_routing_rows.h"

#include <array>
#include <cstdint>
#include <span>

#include "desktop/icon_clicks.h"
#include "desktop/icon_windows.h"
#include "desktop/layout_drops.h"
#include "desktop/layout_view.h"
#include "desktop/text_window_clicks.h"
#include "desktop/text_window_display.h"
#include "desktop/variable_window_clicks.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_sequence.h"
#include "platform/scroll_bars.h"
#include "plots/variable_table_window.h"

namespace korvel {

namespace {

// The kinds that share one routine of a table; the list ends at the first 0. None: the
// owner is not built yet, and the default answers.
template <typename Routine>
struct Row {
  // Unused places are zero from the initializer, so {13, 14, 15, 17, 28} ends at its sixth place.
  // A row with all eight filled ends with the array, and kind 0 can never be given a routine.
  std::array<uint16_t, 8> kinds{};
  Routine routine = nullptr;
};

template <typename Routine>
void FillRows(WindowKindTable<Routine>& table, std::span<const Row<Routine>> rows) {
  for (const Row<Routine>& row : rows) {
    for (uint16_t kind : row.kinds) {
      if (kind == 0) break;
      table.Fill(kind, row.routine);
    }
  }
}

constexpr StepScrollRoutine kUnbuiltStep = nullptr;
constexpr ScrollToValueRoutine kUnbuiltScrollTo = nullptr;
constexpr WindowRoutine kUnbuiltClick = nullptr;

// The first three lists group the kinds alike; a kind added to one needs its row in the others too
// if it is to scroll both ways and take clicks.
constexpr Row<StepScrollRoutine> kStepScroll[] = {
    {{11}, FolderStepScroll},
    {{13, 14, 15, 17, 28}, ScrollTextWindow},
    {{18}, StepScrollVariableTable},
    {{20}, kUnbuiltStep},                  // analysis window
    {{25}, StepScrollVariableWindow},
    {{31}, StepLayoutScrollRow},
};

constexpr Row<ScrollToValueRoutine> kScrollToValue[] = {
    {{11}, FolderScrollToValue},
    {{13, 14, 15, 17, 28}, ScrollTextWindowToBarValue},
    {{18}, ScrollVariableTableToValue},
    {{20}, kUnbuiltScrollTo},
    {{25}, ScrollVariableWindowToBarValue},
    {{31}, ScrollLayoutToBarValue},
};

constexpr Row<WindowRoutine> kContentClick[] = {
    {{11}, ClickFolderContent},
    {{13, 14, 15, 17, 28}, ClickTextWindow},
    {{18}, ClickVariableTableContent},
    {{20}, kUnbuiltClick},  // the analysis window's
    {{25}, VariableWindowClick},
    {{31}, ClickLayoutContent},
};

constexpr Row<WindowRoutine> kNumberBoxClick[] = {
    {{25}, SequenceNumberBoxClick},
};

}  // namespace

void FillScrollRoutingRows() {
  ScrollRoutingTables& tables = ScrollRouting();
  // The routine type is spelled out because it cannot be deduced from a plain array passed as a
  // span.
  FillRows<StepScrollRoutine>(tables.stepScroll, kStepScroll);
  FillRows<ScrollToValueRoutine>(tables.scrollToValue, kScrollToValue);
  FillRows<WindowRoutine>(tables.contentClick, kContentClick);
  FillRows<WindowRoutine>(tables.numberBoxClick, kNumberBoxClick);
}

}  // namespace korvel
