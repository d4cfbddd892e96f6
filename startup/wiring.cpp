#include "startup/wiring.h"

#include "action/interpreter.h"
#include "analyses/analysis_windows.h"
#include "analyses/model_iteration.h"
#include "desktop/command_arguments.h"
#include "desktop/command_modes.h"
#include "desktop/folder_windows.h"
#include "desktop/sockets.h"
#include "desktop/text_windows.h"
#include "desktop/trash.h"
#include "desktop/variable_objects.h"
#include "desktop/window_caches.h"
#include "foundation/memory_areas.h"
#include "foundation/preferences_file.h"
#include "foundation/shared_helpers.h"
#include "foundation/task_levels.h"
#include "lang/result_variables.h"
#include "platform/error_alerts.h"
#include "platform/event_pump.h"
#include "platform/event_queue.h"
#include "platform/menu_commands.h"
#include "platform/menu_state.h"
#include "platform/text_engine_state.h"
#include "platform/text_styles.h"
#include "plots/plot_display.h"
#include "plots/smoother_queue.h"
#include "startup/command_table.h"
#include "startup/module_lists.h"
#include "store/object_creators.h"
#include "store/object_events.h"

namespace korvel {

namespace {

// Objects by window kind and by type code: what makes them, what their records hold, what
// they answer when asked.
void WireObjectKindTables() {
  WindowKindCreatorTable& creators = WindowKindCreators();
  creators.Fill(11, CreateFolderOfType);  // Folder (codes 0, 2)
  // The text windows, given the type code: 29 a note, 21 and 10 the formulas, any other a
  // scratch pad (code 1, and every code of class 0).
  creators.Fill(13, CreateTextWindow);
  creators.Fill(14, CreateTextWindow);
  creators.Fill(15, CreateTextWindow);
  creators.Fill(20, CreateResultWindow);    // Result (the analysis codes)
  creators.Fill(21, CreateSocketWindow);    // Socket (code 30)
  creators.Fill(25, CreateVariableWindow);  // Variable (codes 3, 36)
  creators.Fill(28, CreateTextWindow);
  // 21: the result variable's companion variable icon, its main view. 28 the corkboard's
  // layout, 269 and 270 the XY plot's second argument and 271 the linear model's terms wait
  // for their owners.
  FillAfterCreateStep(21, GiveCompanionVariable);
}

void ClearObjectKindTables() { ResetObjectCreators(); }

// What the store tells of objects: the orphan check takes those nothing may hold, the
// window caches are written back before walks over the stored objects, and the update queue
// shows what changed.
void WireObjectEvents() {
  ObjectMayBeUnheldHook().Register(QueueObjectForDiscard);
  StoredStateNeededHook().Register(FlushWindowCaches);
  ObjectNeedsUpdateHook().Register(QueueObjectUpdate);
}

void ClearObjectEvents() { ResetObjectEvents(); }

// The foundation's and the shell's calls up: the areas of a new arena, the preferences
// file's slot of the text styles, the text engine's saved texts when text editing ends,
// the main loop's message pump, and what the error clean-up drops above the shell.
void WireFoundationAndShell() {
  AreaBuilderUpcall().Set(CreateModuleAreas);
  PreferenceSlotTables& slots = PreferenceSlotRoutines();
  slots.readers.Fill(kTextStylesSlot, ReadTextStylesSlot);
  slots.writers.Fill(kTextStylesSlot, WriteTextStylesSlot);
  slots.hasData.Fill(kTextStylesSlot, TextStylesSlotHasData);
  slots.defaults.Fill(kTextStylesSlot, DefaultTextStylesSlot);
  TextEditingEndedHook().Register(EmptySavedTexts);
  MessagePumpUpcalls& pump = MessagePump();
  pump.pollOncePerTick.Set(PollEventsOncePerTick);
  pump.idleUntilTaskPending.Set(IdleUntilTaskPending);
  pump.idleStep.Set(RunIdleStep);
  Hook<>& errorCleanUp = ErrorCleanUpHook();
  errorCleanUp.Register(ResetInterpreter);
  errorCleanUp.Register(CancelModelIteration);
  errorCleanUp.Register(FlushSmootherQueue);
}

void ClearFoundationAndShell() {
  ResetAreaBuilder();
  ResetPreferenceSlotTables();
  TextEditingEndedHook().Clear();
  MessagePump() = MessagePumpUpcalls{};
  ErrorCleanUpHook().Clear();
}

// The menu commands of every layer, how the decoder applies a target to the icon selection
// by its mode, and the facts of the menu bar that the desktop and the plots answer.
void WireMenuCommands() {
  HandCommandTable(CommandTableRows());
  CommandModeTable& modes = CommandModeRunners();
  modes.Fill(3, RunTransformTarget);
  modes.Fill(4, RunCombinedTarget);
  modes.Fill(5, RunListsTarget);
  modes.Fill(6, RunPairTarget);
  modes.Fill(7, RunEachTarget);
  modes.Fill(8, RunAllTarget);
  modes.Fill(9, RunInSelectedWindowsTarget);
  SelectionPairsUpUpcall().Set(AreYAndXCountsEqual);
  TrashHoldsSomethingUpcall().Set(TrashHoldsSomething);
  FrontPlotDisplayUpcall().Set(GatherPlotDisplayFacts);
}

void ClearMenuCommands() {
  ResetMenuCommandTables();
  ResetMenuFactUpcalls();
}

}  // namespace

void WireTablesAndHooks() {
  WireObjectKindTables();
  WireObjectEvents();
  WireFoundationAndShell();
  WireMenuCommands();
}

void ClearTablesAndHooks() {
  ClearObjectKindTables();
  ClearObjectEvents();
  ClearFoundationAndShell();
  ClearMenuCommands();
}

}  // namespace korvel
