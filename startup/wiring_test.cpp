/*
 * Checks which routine sits in which table row, hook and upcall once the modules are reset, and
 * that shut-down takes these routines out again. Some tests compare the wiring that
 * ResetAllModulesForTest leaves with literal lists of rows, listeners and routines. Others run
 * StartUp and ShutDown, then ask the same accessors for empty rows, zero counts and unwired
 * upcalls, and call some of them to see that nothing happens. The accessors hand out state shared
 * by the whole process, so each test begins with a reset, and each one that shuts down resets
 * again at its end. A change to the wiring therefore needs a matching change in the lists here.
 */
#include "startup/wiring.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "action/interface_statements.h"
#include "action/interpreter.h"
#include "action/statement_executors.h"
#include "analyses/analysis_windows.h"
#include "analyses/model_caches.h"
#include "analyses/model_iteration.h"
#include "desktop/buttons.h"
#include "desktop/command_arguments.h"
#include "desktop/command_modes.h"
#include "desktop/computed_object_queue.h"
#include "desktop/convert_file_dialog.h"
#include "desktop/convert_file_open.h"
#include "desktop/corkboards.h"
#include "desktop/desktop.h"
#include "desktop/desktop_roles.h"
#include "desktop/document_commands.h"
#include "desktop/document_imports.h"
#include "desktop/document_title.h"
#include "desktop/document_windows.h"
#include "desktop/duplicate_icons.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_clicks.h"
#include "desktop/icon_drags.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_redraw_queue.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_window_passes.h"
#include "desktop/icon_windows.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_text_items.h"
#include "desktop/layout_view.h"
#include "desktop/library_objects.h"
#include "desktop/links.h"
#include "desktop/locate_commands.h"
#include "desktop/locate_requests.h"
#include "desktop/name_editing.h"
#include "desktop/object_release.h"
#include "desktop/patterned_data_dialog.h"
#include "desktop/picture_windows.h"
#include "desktop/random_numbers_dialog.h"
#include "desktop/role_folder_refiling.h"
#include "desktop/sample_command.h"
#include "desktop/show_plot_info.h"
#include "desktop/slide_show.h"
#include "desktop/slide_strip.h"
#include "desktop/sockets.h"
#include "desktop/syntax_error_dialogs.h"
#include "desktop/template_steps.h"
#include "desktop/text_window_display.h"
#include "desktop/text_window_editing.h"
#include "desktop/text_windows.h"
#include "desktop/trash.h"
#include "desktop/variable_commands.h"
#include "desktop/variable_requests.h"
#include "desktop/variable_undo_state.h"
#include "desktop/variable_window_edit_commands.h"
#include "desktop/variable_window_find.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrap.h"
#include "desktop/variable_window_state.h"
#include "desktop/variable_window_typing.h"
#include "desktop/window_caches.h"
#include "foundation/error_state.h"
#include "foundation/memory_areas.h"
#include "foundation/preferences_file.h"
#include "foundation/shared_helpers.h"
#include "foundation/task_levels.h"
#include "foundation/windows_text.h"
#include "lang/cached_values.h"
#include "lang/language_services.h"
#include "lang/result_variables.h"
#include "os/headless/headless.h"
#include "platform/colour_marks.h"
#include "platform/content_resets.h"
#include "platform/error_alerts.h"
#include "platform/event_pump.h"
#include "platform/event_queue.h"
#include "platform/floating_palettes.h"
#include "platform/kind_switchboard.h"
#include "platform/menu_commands.h"
#include "platform/menu_handlers.h"
#include "platform/menu_state.h"
#include "platform/message_boxes.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/palette_drawing.h"
#include "platform/queued_update_slides.h"
#include "platform/record_placement.h"
#include "platform/scrap.h"
#include "platform/scroll_bars.h"
#include "platform/shell_time.h"
#include "platform/special_commands.h"
#include "platform/text_engine_state.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/text_styles.h"
#include "platform/window_closing.h"
#include "platform/window_corkboards.h"
#include "platform/window_frames.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_opening.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "platform/window_walks.h"
#include "plots/button_window.h"
#include "plots/case_selection.h"
#include "plots/frame_popups.h"
#include "plots/link_window.h"
#include "plots/note_popups.h"
#include "plots/palette_case_commands.h"
#include "plots/plot_display.h"
#include "plots/slider_window.h"
#include "plots/small_window_popups.h"
#include "plots/smoother_queue.h"
#include "plots/smoother_results.h"
#include "plots/socket_window.h"
#include "plots/variable_table_window.h"
#include "plots/window_recompute.h"
#include "startup/command_table.h"
#include "startup/module_lists.h"
#include "startup/startup.h"
#include "store/case_flags.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/clean_datafile_events.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/document_events.h"
#include "store/duplicate.h"
#include "store/interchange_reader.h"
#include "store/locate_walkers.h"
#include "store/object_creators.h"
#include "store/object_events.h"
#include "store/object_kinds.h"
#include "store/record_walker.h"
#include "store/store_passes.h"
#include "store/window_update.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// The rows of a table by kind that start-up fills, and the rows left to owners not built
// yet; every other row has no routine by design.
struct TableRows {
  // The list must be exact. A row outside it that has a routine fails just as a listed row without
  // one does.
  std::set<int64_t> filled;
  // These rows must be empty too. Listing them separately tells a row still waiting for its owner
  // from one that is empty by design, and once the owner is wired the kind has to move to filled.
  std::set<int64_t> unbuilt;
};

// Walks the rows from 0 to kSize - 1 and compares each with the two sets. Table can be any type
// with a kSize constant and a Filled(kind) method. The checks are EXPECTs, so one run reports all
// the wrong rows of a table, each with the table's name and the row number.
template <typename Table>
void ExpectRows(const Table& table, const TableRows& rows, const char* name) {
  // The cast gives both sides of the comparison the same signed type, whatever type kSize has.
  for (int64_t kind = 0; kind < static_cast<int64_t>(Table::kSize); ++kind) {
    // A set's count is 0 or 1, so the right-hand side is the plain answer to whether the kind is
    // listed. A kind in neither set, such as 30 among the creators, is expected to be empty here.
    EXPECT_EQ(table.Filled(kind), rows.filled.count(kind) == 1) << name << " row " << kind;
    // For a kind listed as unbuilt alone, this adds a message that says why the row should be
    // empty. It also catches a kind put into both sets by mistake: a filled row then fails here
    // and an empty one fails the check above, so one of the two must fail.
    if (rows.unbuilt.count(kind) == 1) {
      EXPECT_FALSE(table.Filled(kind)) << name << " row " << kind << " is an unbuilt kind's";
    }
  }
}

// Follows the three button routines through a whole cycle: wired by the reset, still expected in
// place when start-up begins, and gone after shut-down.
TEST(Wiring, AButtonRunsAndMakesItsActionThroughTheStatementLanguage) {
  ResetAllModulesForTest();
  // The reference is taken once and read again after ShutDown, so the accessor has to return one
  // lasting object that is cleared in place.
  const ButtonStatementRoutines& buttons = ButtonStatements();
  EXPECT_EQ(buttons.run.Get(), RunActionStatement);
  EXPECT_EQ(buttons.insert.Get(), InsertInterfaceStatement);
  EXPECT_EQ(buttons.open.Get(), NewInterfaceStatement);
  // If start-up fails, the ASSERT leaves the test before its last reset. The reset that opens the
  // next test makes up for that.
  ASSERT_TRUE(StartUp());
  ShutDown();
  EXPECT_FALSE(buttons.run.Wired());
  EXPECT_FALSE(buttons.insert.Wired());
  EXPECT_FALSE(buttons.open.Wired());
  // Shut-down has cleared the wiring, so the reset puts it back and the next test does not inherit
  // empty tables.
  ResetAllModulesForTest();
}

// Covers the creators by window kind, then the steps run after creation, which are looked up by
// type code through AfterCreateStepOf.
TEST(Wiring, EveryBuiltKindsCreatorIsFilled) {
  ResetAllModulesForTest();
  // 10 the desktop is made with the document; 17, 30 and 32 have no type code.
  ExpectRows(WindowKindCreators(),
             {{11, 12, 13, 14, 15, 16, 18, 20, 21, 25, 28, 31, 33, 34, 35},
              {19, 22, 23, 24, 26, 27, 29}},
             "creators");
  // AfterCreateStepOf returns the step and reports through this flag whether it knows the code. A
  // null step is thus not an error in itself.
  bool known = false;
  // For 21 the test asks just that a step exists, while for 28 it also names the routine.
  EXPECT_NE(AfterCreateStepOf(21, &known), nullptr);
  EXPECT_EQ(AfterCreateStepOf(28, &known), LayOutCorkboardObjects);
  EXPECT_EQ(PlotInfoWindowMaker().Get(), MakePlotInfoWindowBlock);
  // These three codes are known but need no step after creation: the answer is null and the flag
  // is true.
  for (ObjectTypeCode code : {269, 270, 271}) {
    EXPECT_EQ(AfterCreateStepOf(code, &known), nullptr) << code;
    EXPECT_TRUE(known) << code;
  }
}

// Compares a hook's listeners with a list, in the order they are told. The list's element type
// comes from HookType, which is deduced from the first argument alone, so callers can pass plain
// function names in braces. Two listeners in the wrong order fail even though both are present.
template <typename HookType>
void ExpectListeners(const HookType& hook,
                     std::initializer_list<typename HookType::Listener> listeners,
                     const char* name) {
  // The count is an ASSERT because the loop below reads one listener for each expected entry; with
  // a shorter hook it would read past the end. A failed ASSERT returns from this helper only, so
  // the calling test goes on to its next hook.
  ASSERT_EQ(hook.Count(), listeners.size()) << name;
  size_t i = 0;
  // The index is advanced inside the comparison and printed afterwards, so the number in a failure
  // message counts from one: a mismatch at index 0 is reported as 1.
  for (auto listener : listeners) EXPECT_EQ(hook.At(i++), listener) << name << " " << i;
}

// Lists the hooks that objects, icons and windows tell, each with its complete set of listeners.
// Adding a listener anywhere in the wiring fails here until it is entered at its place in the
// order.
TEST(Wiring, EveryHookHasItsListenersInOrder) {
  ResetAllModulesForTest();
  ExpectListeners(ObjectMayBeUnheldHook(), {QueueObjectForDiscard}, "ObjectMayBeUnheldHook");
  ExpectListeners(ObjectDiscardedHook(), {ForgetInterpreterNode}, "ObjectDiscardedHook");
  // Five listeners in a fixed order, with FlushWindowCaches told last. The same routine is also
  // the sole listener of the next hook, so the caches can be flushed without the four steps before
  // it.
  ExpectListeners(StoredStateNeededHook(),
                  {StoreOpenVariableWindowLines, CommitOpenTextWindows, EndTextEditingInOpenLayouts,
                   SaveOpenWindowPlacements, FlushWindowCaches},
                  "StoredStateNeededHook");
  ExpectListeners(CachedValuesFlushingHook(), {FlushWindowCaches}, "CachedValuesFlushingHook");
  ExpectListeners(ObjectNeedsUpdateHook(), {QueueObjectUpdate}, "ObjectNeedsUpdateHook");
  ExpectListeners(ObjectRenamedHook(), {ShowRenamedObject}, "ObjectRenamedHook");
  // Name editing of the icon ends before the icon is erased. The reverse order would fail here.
  ExpectListeners(ObjectLeavingFolderHook(), {EndNameEditingOfIcon, EraseLeavingIcon},
                  "ObjectLeavingFolderHook");
  ExpectListeners(ObjectLeftFolderHook(), {NoteObjectLeftFolder}, "ObjectLeftFolderHook");
  ExpectListeners(IconFlagsChangedHook(), {TellIconWindowsOfFlags}, "IconFlagsChangedHook");
  ExpectListeners(WindowOpenedOrClosedHook(), {ShowOpenLookOfView}, "WindowOpenedOrClosedHook");
  // These two are upcalls, which hold a single routine, so there is no order to check and Get is
  // compared directly.
  EXPECT_EQ(CorkboardRemovalUpcall().Get(), RemoveFromCorkboard);
  EXPECT_EQ(SlideRemovalUpcall().Get(), UnlinkWindowFromSlide);
}

// A new object is queued for the orphan check while the listeners are wired; after shut-down
// the event reaches nobody, and no freed queue is touched.
TEST(Wiring, AnEventToldAfterShutDownReachesNobody) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  // The count is read after start-up and later compared as before + 1, so the test does not depend
  // on whether start-up itself queued anything.
  const int32_t before = GetTrashState().queueCount;
  CellId object = kNoCell;
  ASSERT_TRUE(NewCodedObjectCell(1, &object));
  // Making the cell raises the queue by exactly one, which proves that the event really reaches
  // the queue while wired. Without this the unchanged count further down would prove nothing.
  EXPECT_EQ(GetTrashState().queueCount, before + 1);
  ShutDown();
  // Read again after ShutDown, since shut-down may itself change the count. The comparison then
  // covers just the three events told below.
  const int32_t queued = GetTrashState().queueCount;
  // Telling a hook without listeners is allowed and does nothing. The object's id is merely passed
  // in, and with nobody listening nothing looks it up.
  ObjectMayBeUnheldHook().Tell(object);
  StoredStateNeededHook().Tell();
  ObjectNeedsUpdateHook().Tell(object);
  EXPECT_EQ(GetTrashState().queueCount, queued);
  ResetAllModulesForTest();
}

// The counterpart of the creators' and the first hooks' tests: what they find wired must be gone
// after a full start and shut-down.
TEST(Wiring, AfterShutDownNoTableOrHookReachesAModule) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  // Walks all the rows instead of the kinds that have creators, so a routine left behind in any
  // row is found.
  for (int64_t kind = 0; kind < static_cast<int64_t>(WindowKindCreatorTable::kSize); ++kind) {
    EXPECT_FALSE(WindowKindCreators().Filled(kind)) << kind;
  }
  bool known = false;
  // Code 21 has a step while the wiring is in place, so a null answer here shows that the step was
  // taken away and is not built into the lookup.
  EXPECT_EQ(AfterCreateStepOf(21, &known), nullptr);
  EXPECT_FALSE(PlotInfoWindowMaker().Wired());
  EXPECT_EQ(ObjectMayBeUnheldHook().Count(), 0u);
  EXPECT_EQ(ObjectDiscardedHook().Count(), 0u);
  // Two rows are sampled from this table; it is not walked from end to end like the creators.
  EXPECT_FALSE(StatementExecutorByKind().Filled(33));
  EXPECT_FALSE(StatementExecutorByKind().Filled(49));
  EXPECT_EQ(StoredStateNeededHook().Count(), 0u);
  EXPECT_EQ(CachedValuesFlushingHook().Count(), 0u);
  EXPECT_EQ(ObjectNeedsUpdateHook().Count(), 0u);
  EXPECT_EQ(ObjectRenamedHook().Count(), 0u);
  EXPECT_EQ(ObjectLeavingFolderHook().Count(), 0u);
  EXPECT_EQ(ObjectLeftFolderHook().Count(), 0u);
  EXPECT_EQ(IconFlagsChangedHook().Count(), 0u);
  EXPECT_EQ(WindowOpenedOrClosedHook().Count(), 0u);
  EXPECT_FALSE(CorkboardRemovalUpcall().Wired());
  EXPECT_FALSE(SlideRemovalUpcall().Wired());
  ResetAllModulesForTest();
}

// Goes through what the lowest layers call upwards: building memory areas, pumping events,
// preference slots, the scrap and the handling of errors. Upcalls are compared by routine, tables
// by row and hooks by ordered list.
TEST(Wiring, TheFoundationAndTheShellReachUpThroughTheirUpcallsTablesAndHooks) {
  ResetAllModulesForTest();
  EXPECT_EQ(AreaBuilderUpcall().Get(), CreateModuleAreas);
  const MessagePumpUpcalls& pump = MessagePump();
  EXPECT_EQ(pump.pollOncePerTick.Get(), PollEventsOncePerTick);
  EXPECT_EQ(pump.idleUntilTaskPending.Get(), IdleUntilTaskPending);
  EXPECT_EQ(pump.idleStep.Get(), RunIdleStep);
  // Slot 1 is the text styles'; the other slots are the preferences file's own.
  const PreferenceSlotTables& slots = PreferenceSlotRoutines();
  // Reader, writer, has-data routine and defaults must all be filled for the same single slot. A
  // slot wired in just some of the four tables fails in the one that was forgotten.
  ExpectRows(slots.readers, {{kTextStylesSlot}, {}}, "slot readers");
  ExpectRows(slots.writers, {{kTextStylesSlot}, {}}, "slot writers");
  ExpectRows(slots.hasData, {{kTextStylesSlot}, {}}, "slot has-data routines");
  ExpectRows(slots.defaults, {{kTextStylesSlot}, {}}, "slot defaults");
  // The reader is also compared by name; for the other three tables the check stops at which rows
  // are filled.
  EXPECT_EQ(slots.readers.Lookup(kTextStylesSlot), ReadTextStylesSlot);
  ExpectListeners(TextEditingEndedHook(), {EmptySavedTexts}, "TextEditingEndedHook");
  // The text scrap's conversions are the text engine's; the cases' the variable windows'.
  const ScrapOwnerRoutines& scrap = ScrapOwnerConversions();
  EXPECT_EQ(scrap.casesToTextBlock.Get(), CasesToTextBlock);
  EXPECT_EQ(scrap.textToCases.Get(), TextToCases);
  EXPECT_EQ(ApplyCaseSelectionUpcall().Get(), ApplyCaseSelection);
  EXPECT_EQ(scrap.publishTextScrapAsBlock.Get(), PublishTextScrapAsBlock);
  EXPECT_EQ(scrap.takeClipboardTextIntoScrap.Get(), TakeClipboardTextIntoScrap);
  EXPECT_EQ(scrap.textScrapLength.Get(), TextScrapLength);
  EXPECT_EQ(scrap.textScrapAsCountedString.Get(), TextScrapAsCountedString);
  // The interpreter is reset first, then the model iteration is cancelled, then the smoother queue
  // is flushed. A new step for errors has to be entered at its place in this order.
  ExpectListeners(ErrorCleanUpHook(), {ResetInterpreter, CancelModelIteration, FlushSmootherQueue},
                  "ErrorCleanUpHook");
  EXPECT_EQ(ShowErrorAtOnceUpcall().Get(), ShowPendingError);
}

// Checks the command table, the runners by command mode and the upcalls through which the menus
// ask for facts about selection, trash, names, plots, undo and icons.
TEST(Wiring, TheMenuDecoderAndTheMenuBarReachUpThroughTheirTablesAndUpcalls) {
  ResetAllModulesForTest();
  // Comparing the data pointers shows that the wired table refers to the very rows of
  // CommandTableRows and not to a copy. The size check on the next line makes sure that none are
  // cut off.
  EXPECT_EQ(CommandTable().data(), CommandTableRows().data());
  EXPECT_EQ(CommandTable().size(), CommandTableRows().size());
  // Modes 1 and 2 the decoder runs itself.
  ExpectRows(CommandModeRunners(), {{3, 4, 5, 6, 7, 8, 9}, {}}, "command modes");
  // Rows 3 to 9 are checked for being filled; of these, mode 5 is also checked for the routine it
  // runs.
  EXPECT_EQ(CommandModeRunners().Lookup(5), RunListsTarget);
  EXPECT_EQ(SelectionPairsUpUpcall().Get(), AreYAndXCountsEqual);
  EXPECT_EQ(TrashHoldsSomethingUpcall().Get(), TrashHoldsSomething);
  EXPECT_EQ(EditingIconNameUpcall().Get(), IsEditingIconName);
  EXPECT_EQ(FrontPlotDisplayUpcall().Get(), GatherPlotDisplayFacts);
  EXPECT_EQ(VariableUndoCodeUpcall().Get(), CurrentVariableUndoCode);
  EXPECT_EQ(IconsAndRolesUpcall().Get(), GatherIconAndRoleFacts);
}

// After shut-down a poll pumps nothing, and the clean-up of an error and the end of text
// editing reach no module above.
TEST(Wiring, AfterShutDownTheFoundationAndTheShellReachNobodyAbove) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  EXPECT_FALSE(AreaBuilderUpcall().Wired());
  EXPECT_FALSE(MessagePump().pollOncePerTick.Wired());
  EXPECT_FALSE(MessagePump().idleUntilTaskPending.Wired());
  EXPECT_FALSE(MessagePump().idleStep.Wired());
  const PreferenceSlotTables& slots = PreferenceSlotRoutines();
  // Two empty sets mean that each row must be empty, including the text styles' row, which is
  // filled while the wiring is in place.
  ExpectRows(slots.readers, {{}, {}}, "slot readers");
  ExpectRows(slots.writers, {{}, {}}, "slot writers");
  ExpectRows(slots.hasData, {{}, {}}, "slot has-data routines");
  ExpectRows(slots.defaults, {{}, {}}, "slot defaults");
  EXPECT_EQ(TextEditingEndedHook().Count(), 0u);
  EXPECT_FALSE(ScrapOwnerConversions().publishTextScrapAsBlock.Wired());
  EXPECT_FALSE(ScrapOwnerConversions().takeClipboardTextIntoScrap.Wired());
  EXPECT_FALSE(ScrapOwnerConversions().textScrapLength.Wired());
  EXPECT_FALSE(ScrapOwnerConversions().textScrapAsCountedString.Wired());
  EXPECT_FALSE(ScrapOwnerConversions().casesToTextBlock.Wired());
  EXPECT_FALSE(ScrapOwnerConversions().textToCases.Wired());
  EXPECT_FALSE(ApplyCaseSelectionUpcall().Wired());
  EXPECT_EQ(ErrorCleanUpHook().Count(), 0u);
  EXPECT_FALSE(ShowErrorAtOnceUpcall().Wired());
  EXPECT_TRUE(CommandTable().empty());
  ExpectRows(CommandModeRunners(), {{}, {}}, "command modes");
  EXPECT_FALSE(SelectionPairsUpUpcall().Wired());
  EXPECT_FALSE(TrashHoldsSomethingUpcall().Wired());
  EXPECT_FALSE(EditingIconNameUpcall().Wired());
  EXPECT_FALSE(FrontPlotDisplayUpcall().Wired());
  EXPECT_FALSE(VariableUndoCodeUpcall().Wired());
  EXPECT_FALSE(IconsAndRolesUpcall().Wired());

  // The event exists to be left alone. A poll that still pumped events would take it from the
  // queue, and the count would drop.
  os::Event command;
  command.kind = os::EventKind::Command;
  command.command = 8003;
  os::Headless().QueueEvent(command);
  // Taken after the event is queued, so the baseline includes it. The comparison after the polls
  // is for equality and does not assume that the queue was empty before.
  const size_t queued = os::Headless().QueuedEventCount();
  os::Headless().SetClockStep(16);  // every poll is in a new tick
  // Both polls must return without reaching the pump, whose upcalls are unwired by now.
  PollErrorPending();
  PollTaskPreemption();
  EXPECT_EQ(os::Headless().QueuedEventCount(), queued);
  // There is nothing to compare for these three calls: they pass by returning, although the hooks
  // behind them have no listeners.
  ErrorCleanUp();
  // A non-zero edit state is set first so that clearing it ends something.
  SetEditState(1);
  ClearEditState();
  ResetAllModulesForTest();
}

// The document's hooks in the order their listeners are told: the queues are emptied before
// the discard queue, what runs stops before the clipboard lets go.
TEST(Wiring, TheDocumentsHooksHaveTheirListenersInOrder) {
  // Goes through a document's life in hooks, from the reset of its ids to its being discarded. The
  // lists are compared position by position, so a new listener must be put where its work is safe
  // in relation to the others, and then entered here at the same place.
  ResetAllModulesForTest();
  ExpectListeners(DocumentIdsResetHook(), {ForgetNewObjectFolder, DropFrontTextRecord},
                  "DocumentIdsResetHook");
  ExpectListeners(DocumentNameChangedHook(), {SetMainWindowTitle}, "DocumentNameChangedHook");
  ExpectListeners(DocumentContentsReplacedHook(), {ForceTrashIconRefresh},
                  "DocumentContentsReplacedHook");
  ExpectListeners(DocumentLoadedHook(), {RefreshPalettes, ResetDocumentWindowStates},
                  "DocumentLoadedHook");
  ExpectListeners(NewDocumentShownHook(), {OpenFileFolder, RedrawSlideStrip},
                  "NewDocumentShownHook");
  // Three steps run while the document is closing, and CloseDesktop listens to the next hook,
  // DocumentTablesFreeingHook. Work that still needs the document's tables belongs here and not in
  // DocumentDiscardedHook.
  ExpectListeners(DocumentClosingHook(), {ErrorCleanUp, AbandonNameEditing, ReleaseScrapHandles},
                  "DocumentClosingHook");
  ExpectListeners(DocumentTablesFreeingHook(), {CloseDesktop}, "DocumentTablesFreeingHook");
  ExpectListeners(DocumentDiscardedHook(),
                  {DropAllQueuedEvents, ClearPendingUpdates, ClearDiscardQueue,
                   ClearIconRedrawQueue, ClearComputedObjectQueue},
                  "DocumentDiscardedHook");
  ExpectListeners(DatafileMergedHook(), {MergeRoleFolders}, "DatafileMergedHook");
  ExpectListeners(IncomingCurrentSlideHook(), {ShowSlideShow}, "IncomingCurrentSlideHook");
  ExpectListeners(DatafileRefusedHook(), {ShowAlertWithHelp}, "DatafileRefusedHook");
  ExpectListeners(DesktopFoldersOutdatedHook(), {UpgradeDesktopFolders},
                  "DesktopFoldersOutdatedHook");
}

// Every document kind has its reader; an unknown kind reads nothing. The upcalls name their
// routines.
TEST(Wiring, EveryDocumentKindHasItsReaderAndTheDocumentItsUpcalls) {
  ResetAllModulesForTest();
  const DocumentReaderTable& readers = DocumentReadersByKind();
  // Four kinds have a reader, but there are three routines: both datafile kinds go to
  // MergeDatafile.
  ExpectRows(readers, {{0, 1, 2, 3}, {}}, "readers");
  EXPECT_EQ(readers.Lookup(kDatafileKind), MergeDatafile);
  EXPECT_EQ(readers.Lookup(kOtherDatafileKind), MergeDatafile);
  EXPECT_EQ(readers.Lookup(kTextOrOtherKind), ReadFileAsText);
  EXPECT_EQ(readers.Lookup(kInterchangeKind), ReadFileAsInterchange);
  // The expected value is the table's own fallback, so the test holds whichever routine serves as
  // the fallback. What matters is that an unknown kind gets no reader of its own.
  EXPECT_EQ(readers.Lookup(kUnknownDocumentKind), readers.Fallback());
  EXPECT_EQ(RootFolderMaker().Get(), CreateRootFolder);
  EXPECT_EQ(OpenedDocumentConverter().Get(), ConvertOpenedDocument);
  EXPECT_EQ(ConversionQuestion().Get(), ConvertFileDialog);
  EXPECT_EQ(YesNoQuestion().Get(), AskYesNo);
}

// After shut-down the document's events reach nobody and its upcalls answer their
// fallbacks: no document can be made, nothing is converted and every question is answered
// No. A name changed then does not reach the main window's title.
TEST(Wiring, AfterShutDownTheDocumentTellsNobody) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  // The list holds pointers because references cannot be elements of an initializer list. It can
  // take only hooks of the type Hook<>, which are told without arguments; the remaining three are
  // checked singly below.
  for (const Hook<>* hook :
       {&DocumentIdsResetHook(), &DocumentNameChangedHook(), &DocumentContentsReplacedHook(),
        &DocumentLoadedHook(), &NewDocumentShownHook(), &DocumentClosingHook(),
        &DocumentTablesFreeingHook(), &DocumentDiscardedHook(), &DesktopFoldersOutdatedHook()}) {
    EXPECT_EQ(hook->Count(), 0u);
  }
  EXPECT_EQ(DatafileMergedHook().Count(), 0u);
  EXPECT_EQ(IncomingCurrentSlideHook().Count(), 0u);
  EXPECT_EQ(DatafileRefusedHook().Count(), 0u);
  for (int64_t kind = 0; kind < static_cast<int64_t>(DocumentReaderTable::kSize); ++kind) {
    EXPECT_FALSE(DocumentReadersByKind().Filled(kind)) << kind;
  }
  EXPECT_FALSE(RootFolderMaker().Wired());
  // An unwired upcall can still be called and gives its fallback answer. Here that is false, so
  // whoever asks for a root folder learns that none was made.
  EXPECT_FALSE(RootFolderMaker()());
  EXPECT_FALSE(OpenedDocumentConverter().Wired());
  EXPECT_FALSE(ConversionQuestion().Wired());
  EXPECT_FALSE(ConversionQuestion()());
  EXPECT_FALSE(YesNoQuestion().Wired());
  // The question's text is accepted and ignored, and the answer is No. Code that asks after
  // shut-down must therefore be content with a refusal.
  EXPECT_FALSE(YesNoQuestion()("Go on?"));

  // The title is kept before the name is changed, so the last comparison shows whether a listener
  // passed the new name on.
  const std::string title = os::Headless().MainWindowTitle();
  // The state is written directly and the event is told by hand afterwards. A listener still
  // attached would find a named document called Gone and could put that name into the title.
  MutableDocumentState().named = true;
  CountedFromCString(&MutableDocumentState().name, "Gone");
  DocumentNameChangedHook().Tell();
  // The discarded and closing events have several listeners each while wired. With those gone,
  // telling them must touch none of the queues they used to empty.
  DocumentDiscardedHook().Tell();
  DocumentClosingHook().Tell();
  EXPECT_EQ(os::Headless().MainWindowTitle(), title);
  ResetAllModulesForTest();
}

// Clean Datafile's hooks and its table of what each window kind drops of what it computed:
// every kind whose window shows computed content has its row (the shell's reset, until the
// kinds keep such content); the other kinds keep nothing computed.
TEST(Wiring, CleanDatafileHandsEachStepToItsOwner) {
  ResetAllModulesForTest();
  // FlushCachedValues also listens to DataInvalidatedHook, so a change to it affects both cleaning
  // a datafile and ordinary invalidation.
  ExpectListeners(CachedValuesObsoleteHook(), {FlushCachedValues}, "CachedValuesObsoleteHook");
  ExpectListeners(VariableNeedsClearingHook(), {ClearActionVariable},
                  "VariableNeedsClearingHook");
  ExpectListeners(SocketNeedsEmptyingHook(), {EmptySocket}, "SocketNeedsEmptyingHook");
  ExpectListeners(TemplateCleanedHook(), {ProcessDiscardQueue}, "TemplateCleanedHook");
  const ComputationDiscardTable& discards = ComputationDiscardsByKind();
  ExpectRows(discards,
             {{13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 34}, {}},
             "computation discards");
  // Three of the 18 filled rows are compared by routine: the kinds 25, 18 and 21, which have a
  // discard step of their own.
  EXPECT_EQ(discards.Lookup(25), DiscardVariableComputations);
  EXPECT_EQ(discards.Lookup(18), DiscardVariableTableComputations);
  EXPECT_EQ(discards.Lookup(21), SocketDataChanged);
}

TEST(Wiring, AfterShutDownCleanDatafileTellsNobody) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  // These hooks all pass a cell id and so share the type Hook<CellId>, which lets one loop check
  // them.
  for (const Hook<CellId>* hook :
       {&CachedValuesObsoleteHook(), &VariableNeedsClearingHook(), &SocketNeedsEmptyingHook()}) {
    EXPECT_EQ(hook->Count(), 0u);
  }
  EXPECT_EQ(TemplateCleanedHook().Count(), 0u);
  for (int64_t kind = 0; kind < static_cast<int64_t>(ComputationDiscardTable::kSize); ++kind) {
    EXPECT_FALSE(ComputationDiscardsByKind().Filled(kind)) << kind;
  }
  ResetAllModulesForTest();
}

// The special commands whose owners exist; 5 drops the selection on the target of role 9;
// 21 to 24 give the palettes' symbol and colour or select by them; 0 to 13 the slide show
// waits for its own; 25, Plot Scale..., goes by the window kind; 27 asks for random data, 28
// for patterned data and 29 for a sample.
TEST(Wiring, EverySpecialCommandWithAnOwnerRunsItsRoutine) {
  ResetAllModulesForTest();
  const SpecialCommandTable& commands = SpecialCommandRoutines();
  // Rows 12 and 17 are in neither set, so they must stay empty: a routine wired to either fails
  // this check.
  ExpectRows(commands, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29},
                        {}},
             "special commands");
  // From here each filled row is compared by routine as well, except that 5 comes after the slide
  // show's rows. A row that is filled with its neighbour's routine passes the check above and
  // fails here.
  EXPECT_EQ(commands.Lookup(0), FirstSlide);
  EXPECT_EQ(commands.Lookup(1), NextSlide);
  EXPECT_EQ(commands.Lookup(2), PreviousSlide);
  EXPECT_EQ(commands.Lookup(3), LastSlide);
  EXPECT_EQ(commands.Lookup(4), NewSlide);
  EXPECT_EQ(commands.Lookup(6), LocateSlideIcon);
  EXPECT_EQ(commands.Lookup(7), ToggleSlideMark);
  EXPECT_EQ(commands.Lookup(8), ReturnToMarkedSlide);
  EXPECT_EQ(commands.Lookup(9), GoToSlideNumber);
  EXPECT_EQ(commands.Lookup(10), ShowSelectedSlideIcon);
  EXPECT_EQ(commands.Lookup(11), LeaveOrFirstSlide);
  EXPECT_EQ(commands.Lookup(13), ToggleWindowsOnSlide);
  // Drawing and clicking the slide strip are upcalls, not numbered commands, so they are checked
  // apart from the table.
  EXPECT_EQ(SlideStripDrawing().Get(), DrawSlideStrip);
  EXPECT_EQ(SlideStripClick().Get(), ClickSlideStrip);
  EXPECT_EQ(commands.Lookup(5), DropSelectedIconsOnTarget);
  EXPECT_EQ(commands.Lookup(14), NewDocumentCommand);
  EXPECT_EQ(commands.Lookup(15), CloseDocumentCommand);
  EXPECT_EQ(commands.Lookup(16), OpenDatafileCommand);
  EXPECT_EQ(commands.Lookup(18), NewBlankVariable);
  EXPECT_EQ(commands.Lookup(19), HelpCommand);
  EXPECT_EQ(commands.Lookup(20), QuitCommand);
  EXPECT_EQ(commands.Lookup(21), ApplyPaletteSymbolToSelection);
  EXPECT_EQ(commands.Lookup(22), SelectCasesWithPaletteSymbol);
  EXPECT_EQ(commands.Lookup(23), ApplyPaletteColourToSelection);
  EXPECT_EQ(commands.Lookup(24), SelectCasesWithPaletteColour);
  EXPECT_EQ(commands.Lookup(25), PlotScaleByKind);
  // Row 26 is filled on purpose: the command reaches a routine that answers for it instead of
  // falling on an empty row.
  EXPECT_EQ(commands.Lookup(26), ReportUnavailableCommand);
  EXPECT_EQ(commands.Lookup(27), GenerateRandomNumbersCommand);
  EXPECT_EQ(commands.Lookup(28), GeneratePatternedDataCommand);
  EXPECT_EQ(commands.Lookup(29), SampleSelectedVariables);
  EXPECT_EQ(RequestedDocumentOpener().Get(), OpenRequestedDocument);
  // The second half takes the same table and upcalls through start-up and shut-down and expects
  // them cleared.
  ASSERT_TRUE(StartUp());
  ShutDown();
  ExpectRows(SpecialCommandRoutines(), {{}, {}}, "special commands after shut-down");
  EXPECT_FALSE(RequestedDocumentOpener().Wired());
  EXPECT_FALSE(SlideStripDrawing().Wired());
  EXPECT_FALSE(SlideStripClick().Wired());
  ResetAllModulesForTest();
}

// The record walker's registry: the layouts' owners and the window kinds whose state blocks
// hold ids (the WindowStateVisitor of the window operations by kind); 12, 16, 21 and 33 keep
// no state block, and their rows say so. The analysis records (2, 5, 13, 14) and the smoother records by code
// (257, 259) wait for their owners.
TEST(Wiring, EveryBuiltRecordOwnerDescribesItsRecords) {
  ResetAllModulesForTest();
  RecordVisitorTables& visitors = RecordVisitors();
  // Layout 4 is listed as unbuilt and the other layouts from 2 to 7 as filled. Rows 0 and 1 are in
  // neither set and must be empty.
  ExpectRows(visitors.layouts, {{2, 3, 5, 6, 7}, {4}}, "record layouts");
  ExpectRows(visitors.windowStates,
             {{12, 13, 14, 15, 16, 18, 20, 21, 25, 28, 31, 33, 34},
              {11, 17, 19, 22, 23, 24, 26, 27, 29}},
             "window state visitors");
  // No row is filled in this table or the next. The first routine wired into one of the listed
  // rows fails here until its number moves from the unbuilt set to the filled one.
  ExpectRows(visitors.analysisRecords, {{}, {2, 5, 13, 14}}, "analysis records");
  ExpectRows(visitors.smootherRecords, {{}, {257, 259}}, "smoother records");
}

// Object requests, computed objects, delivered values, default names, outputs and slots by
// window kind, and releases, relations and deliveries by cell kind.
TEST(Wiring, EveryBuiltKindAnswersWhatTheStoreAsks) {
  ResetAllModulesForTest();
  ExpectRows(ObjectRequestByKind(),
             {{12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 33, 34, 35},
              {}},
             "object requests");
  // Being unbuilt is a matter of one table, not of the kind as a whole. The kinds 22, 23 and 27
  // have no request for result items yet, but they are filled together with 20 in the two tables
  // of functions and items below.
  ExpectRows(ResultItemRequestByKind(), {{20}, {22, 23, 27}}, "result item requests");
  ExpectRows(ComputedObjectByKind(), {{15, 28}, {}}, "computed objects");
  ExpectRows(ValueReceiverByKind(), {{14, 15, 21, 25, 34}, {}}, "value receivers");
  ExpectRows(DefaultNameByKind(), {{19, 22, 23, 24, 26, 27, 29}, {}}, "default names");
  ExpectRows(ResultItemOfFunctionByKind(), {{20, 22, 23, 27}, {}}, "items of functions");
  ExpectRows(FunctionOfResultItemByKind(), {{20, 22, 23, 27}, {}}, "functions of items");
  ExpectRows(SlotComputationByKind(), {{20}, {}}, "slot computations");
  ExpectRows(DefaultCodeRecordByKind(), {{20}, {}}, "default code records");
  // These rows are numbered by cell kind, not by window kind. Row 13 here has nothing to do with
  // window kind 13 in the tables above.
  ExpectRows(ObjectReleaseByCellKind(), {{13, 49, 50, 52, 53, 56, 57, 61, 70}, {}},
             "object releases");
  ExpectRows(RelationByCellKind(), {{50}, {}}, "relations by cell kind");
  ExpectRows(ValueDeliveryByCellKind(), {{50}, {}}, "value deliveries by cell kind");
  // Eight kinds read properties of their own and thirteen are still to come. When a kind gains its
  // reader, its number moves from the second set to the first.
  ExpectRows(InterchangePropertyReaders(),
             {{11, 12, 13, 16, 21, 25, 28, 33},
              {14, 15, 18, 19, 20, 22, 23, 24, 26, 27, 29, 34, 35}},
             "interchange property readers");
  // For this upcall the test asks just that some routine is wired, without naming it.
  EXPECT_TRUE(DiscardFailedObjectUpcall().Wired());
}

// Expects all the rows from 0 to kSize - 1 to be empty, which equals ExpectRows with two empty
// sets. It serves the checks after shut-down, where it makes no difference whether a kind was ever
// built.
template <typename Table>
void ExpectEmpty(const Table& table, const char* name) {
  for (int64_t kind = 0; kind < static_cast<int64_t>(Table::kSize); ++kind) {
    EXPECT_FALSE(table.Filled(kind)) << name << " row " << kind;
  }
}

// The counterpart of the two tests before it: each table and upcall they look at must be empty
// after shut-down. A new table by kind needs a line in both places.
TEST(Wiring, AfterShutDownNoKindTableReachesAModule) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  const RecordVisitorTables& visitors = RecordVisitors();
  ExpectEmpty(visitors.layouts, "record layouts");
  ExpectEmpty(visitors.windowStates, "window state visitors");
  ExpectEmpty(visitors.analysisRecords, "analysis records");
  ExpectEmpty(visitors.smootherRecords, "smoother records");
  ExpectEmpty(ObjectRequestByKind(), "object requests");
  ExpectEmpty(ResultItemRequestByKind(), "result item requests");
  ExpectEmpty(ComputedObjectByKind(), "computed objects");
  ExpectEmpty(ValueReceiverByKind(), "value receivers");
  ExpectEmpty(DefaultNameByKind(), "default names");
  ExpectEmpty(ResultItemOfFunctionByKind(), "items of functions");
  ExpectEmpty(FunctionOfResultItemByKind(), "functions of items");
  ExpectEmpty(SlotComputationByKind(), "slot computations");
  ExpectEmpty(DefaultCodeRecordByKind(), "default code records");
  ExpectEmpty(ObjectReleaseByCellKind(), "object releases");
  ExpectEmpty(RelationByCellKind(), "relations by cell kind");
  ExpectEmpty(ValueDeliveryByCellKind(), "value deliveries by cell kind");
  ExpectEmpty(InterchangePropertyReaders(), "interchange property readers");
  EXPECT_FALSE(DiscardFailedObjectUpcall().Wired());
  ResetAllModulesForTest();
}

// Checks one upcall for being wired and for holding the expected routine. The routine's type is
// taken from UpcallType, so a plain function name converts to the upcall's own signature. Both
// checks are EXPECTs, so a missing routine and a wrong one can be told apart in the output by the
// upcall's name.
template <typename UpcallType>
void ExpectWired(const UpcallType& upcall, typename UpcallType::Routine routine,
                 const char* name) {
  EXPECT_TRUE(upcall.Wired()) << name;
  EXPECT_EQ(upcall.Get(), routine) << name;
}

// Ties each service the language asks for to the routine that provides it. Upcall and routine do
// not always share a name: FormulaWindowTextCellUpcall, for instance, is served by
// FormulaTextOfWindow.
TEST(Wiring, EveryLanguageServiceIsItsOwnersRoutine) {
  ResetAllModulesForTest();
  ExpectWired(SelectedIconObjectsUpcall(), SelectedIconObjects, "SelectedIconObjects");
  ExpectWired(CountSelectedIconsUpcall(), CountSelectedIcons, "CountSelectedIcons");
  ExpectWired(SecondsSinceStartUpcall(), SecondsSinceStart, "SecondsSinceStart");
  ExpectWired(FindLibraryObjectUpcall(), FindLibraryObject, "FindLibraryObject");
  ExpectWired(FormulaWindowTextCellUpcall(), FormulaTextOfWindow, "FormulaWindowTextCell");
  ExpectWired(SmootherStatisticUpcall(), SmootherStatistic, "SmootherStatistic");
  ExpectWired(SmootherRelationUpcall(), SmootherRelation, "SmootherRelation");
  ExpectWired(MakeDerivedValueWithViewUpcall(), MakeDerivedValueWithView,
              "MakeDerivedValueWithView");
  // The label is the routine's name, not the upcall's, so a failure of FileInContainerUpcall is
  // reported under MoveObjectToFolder.
  ExpectWired(FileInContainerUpcall(), MoveObjectToFolder, "MoveObjectToFolder");
  ExpectWired(ShowSyntaxErrorUpcall(), ShowSyntaxError, "ShowSyntaxError");
}

// After shut-down the language asks nobody: each service answers as an empty desktop would,
// touching no module that is gone.
TEST(Wiring, AfterShutDownTheLanguageAsksNobody) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  // Moving the clock forward makes the wired service answer with more than zero. That gives the
  // later check something to tell apart: a positive value before shut-down, exactly 0.0 after it.
  os::Headless().AdvanceClock(5000);
  double seconds = 0.0;
  SecondsSinceStartUpcall()(&seconds);
  EXPECT_GT(seconds, 0.0);
  ShutDown();
  EXPECT_FALSE(SelectedIconObjectsUpcall().Wired());
  EXPECT_FALSE(CountSelectedIconsUpcall().Wired());
  EXPECT_FALSE(SecondsSinceStartUpcall().Wired());
  EXPECT_FALSE(FindLibraryObjectUpcall().Wired());
  EXPECT_FALSE(FormulaWindowTextCellUpcall().Wired());
  EXPECT_FALSE(SmootherStatisticUpcall().Wired());
  EXPECT_FALSE(SmootherRelationUpcall().Wired());
  EXPECT_FALSE(MakeDerivedValueWithViewUpcall().Wired());
  EXPECT_FALSE(FileInContainerUpcall().Wired());
  EXPECT_FALSE(ShowSyntaxErrorUpcall().Wired());
  // The variable still holds the positive value from before shut-down. The fallback therefore has
  // to write 0.0 itself; leaving the variable alone would fail.
  SecondsSinceStartUpcall()(&seconds);
  EXPECT_EQ(seconds, 0.0);
  EXPECT_EQ(CountSelectedIconsUpcall()(), 0);
  // Starts at 7 so that the check for kNoCell below shows that it was overwritten. A caller that
  // ignores the false answer then holds no cell instead of a leftover id.
  CellId out = 7;
  EXPECT_FALSE(FindLibraryObjectUpcall()(CountedString{}, &out));
  EXPECT_FALSE(SmootherStatisticUpcall()(kNoCell, 30, &out));
  EXPECT_EQ(out, kNoCell);
  EXPECT_FALSE(MakeDerivedValueWithViewUpcall()(kNoCell, CountedString{}, &out));
  // These three have no answer to compare. They pass by returning without a module behind them.
  FormulaWindowTextCellUpcall()();
  SmootherRelationUpcall()(kNoCell);
  ShowSyntaxErrorUpcall()();
  ResetAllModulesForTest();
}

// The store's walks: the whole-store passes, change propagation, the case flags, Duplicate
// and the Locate walkers.
TEST(Wiring, TheStoreWalksHooksHaveTheirListenersInOrder) {
  ResetAllModulesForTest();
  // Name editing ends, the discard queue is run and the scrap's handles are released before a pass
  // over the whole store begins, in this order.
  ExpectListeners(WholeStorePassBeginsHook(),
                  {EndNameEditing, RunDiscardQueue, ReleaseScrapHandles},
                  "WholeStorePassBeginsHook");
  ExpectListeners(RootCellsPassHook(), {RunInterpreterStorePass}, "RootCellsPassHook");
  ExpectListeners(UncountedRootCellsPassHook(), {RunInterpreterNodePass},
                  "UncountedRootCellsPassHook");
  // Seven listeners, each for a module that keeps references to cells outside the store's own
  // walk. When cells get new numbers, such a module has to translate what it holds, so a new list
  // or queue of cell ids needs a listener here or its ids go stale.
  ExpectListeners(CellsRenumberedHook(),
                  {RenumberDiscardQueue, RemapComputedObjectQueueIds, RemapSelectedIconIds,
                   RenumberIconRedrawQueue, RenumberVariableWindowLists, RenumberColourMarks,
                   RenumberVariableUndoState},
                  "CellsRenumberedHook");
  // The five invalidation hooks have one listener each. They are kept apart because data, display,
  // relations, models and smoothers are refreshed by different routines.
  ExpectListeners(DataInvalidatedHook(), {FlushCachedValues}, "DataInvalidatedHook");
  ExpectListeners(DisplayInvalidatedHook(), {NoteObjectInputsChanged}, "DisplayInvalidatedHook");
  ExpectListeners(RelationInvalidatedHook(), {ReleaseCachedValue}, "RelationInvalidatedHook");
  ExpectListeners(ModelInvalidatedHook(), {NotifyModelInputsChanged}, "ModelInvalidatedHook");
  ExpectListeners(SmootherInvalidatedHook(), {TellSmoother}, "SmootherInvalidatedHook");
  ExpectListeners(WindowCaseFlagsChangedHook(), {CaseFlagsChangedByKind},
                  "WindowCaseFlagsChangedHook");
  ExpectListeners(CaseFlagsChangedHook(), {ColourMarksFromBroadcast}, "CaseFlagsChangedHook");
  ExpectListeners(IconObjectCopiedHook(), {PlaceCopy}, "IconObjectCopiedHook");
  // This is an upcall among the hooks because the caller needs an answer: whether a result
  // variable was made, and which cell it is.
  EXPECT_EQ(NewResultVariableUpcall().Get(), NewResultVariableFor);
  ExpectListeners(ObjectLocatedHook(), {SelectLocatedIcon}, "ObjectLocatedHook");
  // No kind names a routine for its first shown object yet; the windows that will have one
  // come with their kinds.
  ExpectRows(FirstShownObjectByKind(), {{}, {}}, "first shown objects");
}

TEST(Wiring, AfterShutDownTheStoreWalksReachNobody) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  EXPECT_EQ(WholeStorePassBeginsHook().Count(), 0u);
  EXPECT_EQ(RootCellsPassHook().Count(), 0u);
  EXPECT_EQ(UncountedRootCellsPassHook().Count(), 0u);
  EXPECT_EQ(CellsRenumberedHook().Count(), 0u);
  // The five invalidation hooks pass a cell id and share one type, so a single loop covers them.
  for (const Hook<CellId>* hook : {&DataInvalidatedHook(), &DisplayInvalidatedHook(),
                                   &RelationInvalidatedHook(), &ModelInvalidatedHook(),
                                   &SmootherInvalidatedHook()}) {
    EXPECT_EQ(hook->Count(), 0u);
  }
  EXPECT_EQ(WindowCaseFlagsChangedHook().Count(), 0u);
  EXPECT_EQ(CaseFlagsChangedHook().Count(), 0u);
  EXPECT_EQ(IconObjectCopiedHook().Count(), 0u);
  EXPECT_FALSE(NewResultVariableUpcall().Wired());
  CellId none = 0;
  // Without a routine the upcall answers false and leaves kNoCell in the caller's variable, so the
  // caller must be ready to go on without a result variable.
  EXPECT_FALSE(NewResultVariableUpcall()(kNoCell, &none));
  EXPECT_EQ(none, kNoCell);
  EXPECT_EQ(ObjectLocatedHook().Count(), 0u);
  for (int64_t kind = 0; kind < static_cast<int64_t>(FirstShownObjectTable::kSize); ++kind) {
    EXPECT_FALSE(FirstShownObjectByKind().Filled(kind)) << kind;
  }
  // Told now, with the queue and the selection gone, they touch nothing.
  WholeStorePassBeginsHook().Tell();
  // The function passed along is what a listener would call with its root cells. It fails the test
  // as soon as it is called, which proves that no listener is left to call it.
  RootCellsPassHook().Tell([](CellId*) { FAIL() << "a root reached after shut-down"; });
  CellsRenumberedHook().Tell();
  ResetAllModulesForTest();
}

// The window manager's steps that the store's current window reaches, and the window list
// the store walks.
TEST(Wiring, TheStoreReachesTheWindowManagerThroughItsUpcalls) {
  ResetAllModulesForTest();
  // The whole set of window manager routines lives in one struct, and each field compared below
  // must be wired separately. A field added to the struct needs a line here and one in the test
  // after shut-down.
  const WindowManagerUpcalls& manager = WindowManager();
  ExpectWired(manager.enterRecord, EnterRecordOfObject, "enterRecord");
  ExpectWired(manager.leaveRecord, LeaveCurrentRecord, "leaveRecord");
  ExpectWired(manager.currentRecordKind, CurrentRecordKind, "currentRecordKind");
  ExpectWired(manager.port, PortNumber, "port");
  ExpectWired(manager.setPort, SetPortByNumber, "setPort");
  ExpectWired(manager.activeWindowObject, ObjectOfActiveRecord, "activeWindowObject");
  ExpectWired(manager.findWindowObject, FindWindowObject, "findWindowObject");
  ExpectWired(manager.forEachWindowObject, ForEachWindowObject, "forEachWindowObject");
  ExpectWired(manager.forEachPlainWindow, ForEachPlainWindow, "forEachPlainWindow");
  ExpectWired(manager.renumberRecordOwners, RenumberRecordOwners, "renumberRecordOwners");
  // Field and routine differ in name here: reading the rectangle goes to FrameRectForValue and
  // writing it to SetObjectWindowFrameFromValue. The field setObjectWindowFrame further down is a
  // separate entry with its own routine.
  ExpectWired(manager.objectViewRect, FrameRectForValue, "objectViewRect");
  ExpectWired(manager.setObjectViewRect, SetObjectWindowFrameFromValue, "setObjectViewRect");
  ExpectWired(manager.invalidateCurrentContent, InvalidateCurrentWindowContent,
              "invalidateCurrentContent");
  ExpectWired(manager.closeWindowsWhere, CloseWindowsWhereInList, "closeWindowsWhere");
  ExpectWired(manager.setObjectWindowFrame, SetObjectWindowFrame, "setObjectWindowFrame");
  // The zoom asks the icon windows where an object's icon is shown.
  ExpectWired(ShownIconRectUpcall(), ShownIconRect, "ShownIconRect");
  ExpectWired(SelectionBoxPressUpcall(), SelectionBoxPress, "SelectionBoxPress");
  // Two kinds of queued events are handed to routines of higher layers: requests to locate go to
  // HandleLocateRequest, and socket events go to FollowLink.
  ExpectWired(QueuedEventRoutines().locateRequest, HandleLocateRequest, "HandleLocateRequest");
  ExpectWired(QueuedEventRoutines().socketEvent, FollowLink, "FollowLink");
  ExpectWired(QueuedObjectSlideSwitcher(), SwitchToSlideOfObject, "SwitchToSlideOfObject");
}

// The rows of the tables by window kind: which kinds' owners are built, and the rows left to
// the owners that are not. "Text" is 13, 14, 15, 17 and 28.
TEST(Wiring, EveryWindowKindTableHasTheRowsOfItsBuiltOwners) {
  ResetAllModulesForTest();
  const WindowKindRoutineTables& tables = WindowKindRoutines();
  // The routine tables are in two groups: those inside operations, read through ops, and those
  // beside it, such as openCloseHook and selectAll, read through tables. The checks below go back
  // and forth between the two.
  const WindowOperations& ops = tables.operations;
  // Kinds 30 and 32 are in neither set and must be empty. Kind 20 is still unbuilt for drawing
  // although it is filled for clicking below, so each table has to be kept up to date by itself.
  ExpectRows(ops.drawContent, {{10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 25, 28, 31, 33, 34, 35},
                               {19, 20, 22, 23, 24, 26, 27, 29}},
             "DrawContent");
  // ExpectRows says that a row is filled, not with what. These lookups catch a routine wired to
  // the wrong kind, for example DrawLink in row 21 instead of row 16.
  EXPECT_EQ(ops.drawContent.Lookup(12), DrawCorkboard);
  EXPECT_EQ(ops.drawContent.Lookup(16), DrawLink);
  EXPECT_EQ(ops.drawContent.Lookup(21), DrawSocket);
  EXPECT_EQ(ops.drawContent.Lookup(33), DrawPictureWindow);
  EXPECT_EQ(ops.drawContent.Lookup(35), DrawButtonWindow);
  EXPECT_EQ(ops.drawContent.Lookup(28), DrawTextWindow);
  EXPECT_EQ(ops.drawContent.Lookup(18), DrawVariableTable);
  EXPECT_EQ(ops.drawContent.Lookup(10), DrawDesktop);
  EXPECT_EQ(ops.drawContent.Lookup(11), DrawFolderContent);
  // The scrolling kinds track their bars and hand the rest to their own click.
  ExpectRows(ops.clickContent,
             {{10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 25, 28, 31, 33, 34, 35},
              {19, 22, 23, 24, 26, 27, 29}},
             "ClickContent");
  EXPECT_EQ(ops.clickContent.Lookup(12), ClickCorkboard);
  EXPECT_EQ(ops.clickContent.Lookup(16), ClickLink);
  EXPECT_EQ(ops.clickContent.Lookup(21), ClickSocket);
  EXPECT_EQ(ops.clickContent.Lookup(33), ClickPictureWindow);
  EXPECT_EQ(ops.clickContent.Lookup(35), ClickButton);
  // Kind 13 has a click routine of its own, whereas 28 and 25 share ClickScrollingWindow. A change
  // to the shared routine reaches both of those kinds.
  EXPECT_EQ(ops.clickContent.Lookup(13), ClickNoteContent);
  EXPECT_EQ(ops.clickContent.Lookup(28), ClickScrollingWindow);
  EXPECT_EQ(ops.clickContent.Lookup(25), ClickScrollingWindow);
  EXPECT_EQ(ops.clickContent.Lookup(10), ClickDesktop);
  // Kind 16 is in neither set although it draws and takes clicks, so it must have no routine for a
  // change of size.
  ExpectRows(ops.contentResized, {{10, 11, 12, 13, 14, 15, 17, 18, 21, 25, 28, 31, 33, 34, 35},
                                  {19, 20, 22, 23, 24, 26, 27, 29}},
             "ContentResized");
  EXPECT_EQ(ops.contentResized.Lookup(21), InvalidateSmallWindowContent);
  EXPECT_EQ(ops.contentResized.Lookup(15), ResizeTextWindow);
  EXPECT_EQ(ops.contentResized.Lookup(18), VariableTableResized);
  EXPECT_EQ(ops.contentResized.Lookup(11), FolderContentResized);
  EXPECT_EQ(ops.contentResized.Lookup(10), DesktopContentResized);
  // Of the text kinds, 14, 15 and 28 answer a click on the frame. Rows 13 and 17 are in neither
  // set and have to stay empty.
  ExpectRows(ops.frameClick,
             {{12, 14, 15, 18, 25, 28, 31, 34}, {19, 20, 22, 23, 24, 26, 27, 29}}, "FrameClick");
  EXPECT_EQ(ops.frameClick.Lookup(12), CorkboardFrameClick);
  EXPECT_EQ(ops.frameClick.Lookup(14), ShowTextWindowPopup);
  EXPECT_EQ(ops.frameClick.Lookup(18), VariableTablePopup);
  EXPECT_EQ(ops.frameClick.Lookup(25), VariableWindowFrameClick);
  EXPECT_EQ(ops.frameClick.Lookup(34), SliderFrameClick);
  ExpectRows(ops.recompute, {{14, 15, 18, 25, 28, 31}, {19, 20, 22, 23, 24, 26, 27, 29}},
             "Recompute");
  EXPECT_EQ(ops.recompute.Lookup(18), RecomputeIfRequested);
  // This set is the one for Recompute with 13 and 17 added: these two are brought up to date
  // before they open but have no row for recomputing later.
  ExpectRows(tables.recomputeBeforeOpen,
             {{13, 14, 15, 17, 18, 25, 28, 31}, {19, 20, 22, 23, 24, 26, 27, 29}},
             "RecomputeBeforeOpen");
  // The three kinds share RecomputeIfRequested, which also serves row 18 of Recompute, so a change
  // to it is felt both on opening and afterwards.
  EXPECT_EQ(tables.recomputeBeforeOpen.Lookup(14), RecomputeIfRequested);
  EXPECT_EQ(tables.recomputeBeforeOpen.Lookup(18), RecomputeIfRequested);
  EXPECT_EQ(tables.recomputeBeforeOpen.Lookup(25), RecomputeIfRequested);
  // Kinds without a scratch record load none; the variable window copies its own.
  ExpectRows(ops.portEnter, {{12, 16, 21, 25, 33, 35}, {}}, "PortEnter");
  EXPECT_EQ(ops.portEnter.Lookup(25), EnterVariableWindowPort);
  // Of the six kinds with a step on entering the port, 25 alone has one on leaving as well. Its
  // two steps belong together and should be changed together.
  ExpectRows(ops.portLeave, {{25}, {}}, "PortLeave");
  ExpectRows(ops.idleTick, {{10, 11, 13, 14, 15, 17, 25, 28, 31, 34}, {19, 22, 23, 24, 27}},
             "IdleTick");
  EXPECT_EQ(ops.idleTick.Lookup(17), FetchFrontTextRecord);
  EXPECT_EQ(ops.idleTick.Lookup(11), FetchFrontTextRecord);
  EXPECT_EQ(ops.idleTick.Lookup(25), VariableWindowIdleTick);
  EXPECT_EQ(ops.keyPressed.Lookup(10), IconWindowKey);
  // The ten kinds that take keys are the same ten that get idle ticks; the two tables differ in
  // their unbuilt rows.
  ExpectRows(ops.keyPressed, {{10, 11, 13, 14, 15, 17, 25, 28, 31, 34}, {19, 22}},
             "KeyPressed");
  EXPECT_EQ(ops.keyPressed.Lookup(13), TextWindowKeyPressed);
  EXPECT_EQ(ops.keyPressed.Lookup(25), VariableWindowKey);
  ExpectRows(ops.keyReleased, {{}, {19}}, "KeyReleased");
  ExpectRows(ops.applyAxisSettings, {{34}, {19, 22, 23, 24, 26, 27}}, "ApplyAxisSettings");
  ExpectRows(tables.openCloseHook,
             {{11, 13, 14, 15, 17, 18, 25, 28, 31, 34}, {19, 20, 22, 23, 24, 26, 27, 29}},
             "OpenCloseHook");
  EXPECT_EQ(tables.openCloseHook.Lookup(28), OpenCloseTextWindow);
  EXPECT_EQ(tables.openCloseHook.Lookup(18), AttachVariableTableScrollBars);
  EXPECT_EQ(tables.openCloseHook.Lookup(11), OpenCloseFolderWindow);
  // Activating and deactivating do not cover quite the same kinds: 34 has a routine for activating
  // alone, and 10 has one for deactivating alone.
  ExpectRows(tables.activateContent,
             {{11, 13, 14, 15, 16, 17, 18, 20, 25, 28, 31, 34}, {19, 22}}, "ActivateContent");
  // Kind 16 uses InvertLinkFrame both here and for deactivating. An inversion is undone by
  // repeating it, which leaves the right look only as long as the two events alternate.
  EXPECT_EQ(tables.activateContent.Lookup(16), InvertLinkFrame);
  EXPECT_EQ(tables.activateContent.Lookup(13), ActivateTextWindow);
  EXPECT_EQ(tables.activateContent.Lookup(11), ActivateWindowScrollBars);
  EXPECT_EQ(tables.activateContent.Lookup(34), ActivateSliderWindow);
  ExpectRows(tables.deactivateContent,
             {{10, 11, 13, 14, 15, 16, 17, 18, 20, 25, 28, 31}, {19, 22}}, "DeactivateContent");
  EXPECT_EQ(tables.deactivateContent.Lookup(16), InvertLinkFrame);
  EXPECT_EQ(tables.deactivateContent.Lookup(13), DeactivateTextWindow);
  EXPECT_EQ(tables.deactivateContent.Lookup(20), DeactivateWindowScrollBars);
  EXPECT_EQ(tables.deactivateContent.Lookup(10), DeactivateDesktop);
  EXPECT_EQ(tables.deactivateContent.Lookup(11), DeactivateFolderWindow);
  // The kinds 19, 22, 23, 24, 26, 27 and 29 are filled here although they are unbuilt in most of
  // the other tables, so the unbuilt set is empty.
  ExpectRows(tables.selectAll,
             {{10, 11, 13, 14, 15, 17, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 31}, {}},
             "SelectAll");
  EXPECT_EQ(tables.selectAll.Lookup(28), SelectAllTextWindow);
  EXPECT_EQ(tables.selectAll.Lookup(10), SelectAllInIconWindow);
  EXPECT_EQ(tables.selectAll.Lookup(11), SelectAllInIconWindow);
  EXPECT_EQ(tables.selectAll.Lookup(22), SelectAllFrontRelationCases);
  EXPECT_EQ(tables.selectAll.Lookup(25), VariableWindowSelectAll);
  // This table is numbered by the owner of the last undoable change, from 1 to 4, and not by
  // window kind. Row 0 is in neither set, so no routine may stand there.
  ExpectRows(tables.undoByOwner, {{1, 2, 3, 4}, {}}, "Undo");
  EXPECT_EQ(tables.undoByOwner.Lookup(1), UndoTextWindowEdit);
  EXPECT_EQ(tables.undoByOwner.Lookup(2), UndoNameEditing);
  EXPECT_EQ(tables.undoByOwner.Lookup(3), VariableWindowUndo);
  EXPECT_EQ(tables.undoByOwner.Lookup(4), LayoutUndo);
  // The rows of kind 31 are gathered here. The checks above have already found them filled; these
  // lookups confirm that each one holds the layout's own routine.
  EXPECT_EQ(ops.drawContent.Lookup(31), DrawLayoutContent);
  EXPECT_EQ(ops.contentResized.Lookup(31), ResizeLayout);
  EXPECT_EQ(ops.frameClick.Lookup(31), ShowLayoutPopup);
  EXPECT_EQ(ops.idleTick.Lookup(31), LayoutIdleTick);
  EXPECT_EQ(tables.openCloseHook.Lookup(31), OpenCloseLayout);
  EXPECT_EQ(tables.activateContent.Lookup(31), ActivateLayout);
  EXPECT_EQ(tables.deactivateContent.Lookup(31), DeactivateLayout);
  EXPECT_EQ(tables.selectAll.Lookup(31), LayoutSelectAll);
}

// Takes the upcalls of the window manager test one by one and expects each to be unwired after
// shut-down, then samples two of the tables by window kind.
TEST(Wiring, AfterShutDownTheWindowManagerIsReachedNoMore) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  const WindowManagerUpcalls& manager = WindowManager();
  EXPECT_FALSE(manager.enterRecord.Wired());
  EXPECT_FALSE(manager.leaveRecord.Wired());
  EXPECT_FALSE(manager.currentRecordKind.Wired());
  EXPECT_FALSE(manager.port.Wired());
  EXPECT_FALSE(manager.setPort.Wired());
  EXPECT_FALSE(manager.activeWindowObject.Wired());
  EXPECT_FALSE(manager.findWindowObject.Wired());
  EXPECT_FALSE(manager.forEachWindowObject.Wired());
  EXPECT_FALSE(manager.forEachPlainWindow.Wired());
  EXPECT_FALSE(manager.renumberRecordOwners.Wired());
  EXPECT_FALSE(manager.objectViewRect.Wired());
  EXPECT_FALSE(manager.setObjectViewRect.Wired());
  EXPECT_FALSE(manager.invalidateCurrentContent.Wired());
  EXPECT_FALSE(manager.closeWindowsWhere.Wired());
  EXPECT_FALSE(manager.setObjectWindowFrame.Wired());
  EXPECT_FALSE(ShownIconRectUpcall().Wired());
  EXPECT_FALSE(SelectionBoxPressUpcall().Wired());
  EXPECT_FALSE(QueuedEventRoutines().locateRequest.Wired());
  EXPECT_FALSE(QueuedEventRoutines().socketEvent.Wired());
  EXPECT_FALSE(QueuedObjectSlideSwitcher().Wired());
  const WindowKindRoutineTables& tables = WindowKindRoutines();
  // PortEnter comes from the operations group and SelectAll from the tables beside it, so each
  // group is sampled once.
  ExpectEmpty(tables.operations.portEnter, "PortEnter");
  ExpectEmpty(tables.selectAll, "SelectAll");
  // Starts at 5 so that a value left untouched would show. The question goes through the ordinary
  // function that callers use, not the upcall, and has to answer false and store kNoCell when no
  // window manager is behind it.
  CellId active = 5;
  EXPECT_FALSE(ActiveWindowObject(&active));
  EXPECT_EQ(active, kNoCell);
  ResetAllModulesForTest();
}

}  // namespace
}  // namespace korvel
