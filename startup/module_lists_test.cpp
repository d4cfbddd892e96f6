#include "startup/module_lists.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "action/interpreter.h"
#include "desktop/command_arguments.h"
#include "desktop/trash.h"
#include "foundation/capability_flags.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/offscreen_budget.h"
#include "foundation/task_levels.h"
#include "platform/event_queue.h"
#include "platform/frame_buffer.h"
#include "plots/smoother_queue.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/duplicate.h"
#include "store/name_index.h"
#include "store/property_table.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

// The start-up order of the module resets (1 to 36) and of the initialisers (1 to 10), by
// the names of the routines; a module that is built later joins its list at its number.
const std::map<std::string, int>& ResetOrder() {
  static const std::map<std::string, int> order = {
      {"ResetAreaArena", 1},          {"ResetAreaBuilder", 1},
      {"ResetFileState", 2},
      {"ResetPreferences", 3},        {"ResetPreferenceSlotTables", 3},
      {"ResetTasks", 4},
      {"ResetErrorState", 5},         {"ResetGraphicsState", 6},
      {"ResetDisplayGlobals", 6},     {"ResetCaseStateMasks", 6},
      // The port, the frame buffer, the regions, the device context and the text drawing
      // state, of the graphics layer.
      {"ResetPortGeometry", 6},       {"ResetFrameBufferState", 6},
      {"ResetScreenRegions", 6},      {"ResetMainDeviceContext", 6},
      {"ResetTextDrawingState", 6},   {"ResetPictureState", 6},
      {"ResetCursorState", 7},        {"ResetAlertState", 8},
      {"ResetDialogState", 9},        {"ResetInverseDisplay", 10},
      {"ResetWindowManagerState", 11}, {"ResetCurrentWindowState", 11},
      {"ResetWindowKindRoutines", 11}, {"ResetKindSwitchboard", 11},
      {"ResetFramePopups", 11},
      // The kinds' placement rows and the printable page, with the switchboard.
      {"ResetKindPlacementRows", 11}, {"ForgetPrintSetup", 11},
      {"ResetScrollRouting", 11},
      {"ResetWindowUpdateEvents", 11},
      {"ResetPrintingState", 12},
      {"ResetPaletteWindowsState", 13}, {"ResetTrashState", 14},
      {"ResetComputedObjectQueueState", 14}, {"ResetDeferredRefreshState", 14},
      {"ResetTextEditState", 14},
      {"ResetVariableWindowState", 15}, {"ResetTextColumnSettings", 15},
      {"ResetVariableUndoState", 15},   {"ResetFindOptions", 15},
      {"ResetVariableWindowWork", 15}, {"ResetSliderWindowState", 15},
      {"ResetLinkState", 15},
      {"ResetSlideStripTracking", 15},
      {"ResetVariablePopupContext", 15},
      {"ResetCellSpaceState", 18},    {"ResetObjectEvents", 18},    {"ResetPropertyTableState", 19},
      // The name table, beside the property table whose -1 entries name its records.
      {"ResetNameTableState", 19},
      {"ResetTextEngineState", 22},
      {"ResetEditState", 22},
      // The icon windows' state: the desktop, the folders' destination, the icon selection,
      // the icons waiting to be redrawn, and the name editing and drags.
      {"ResetDesktopState", 23},      {"ResetFolderWindowState", 23},
      {"ResetIconSelectionState", 23}, {"ResetIconRedrawQueueState", 23},
      {"ResetIconWindowState", 23},   {"ResetDesktopIconRects", 23},
      {"ResetDropHiliteState", 23}, {"ResetLocateRequestState", 23},
      // The random generators' state, which start-up only zeroes, beside the random-data
      // command's.
      {"ResetRandomGeneratorState", 16},
      {"ResetRandomDataCommandState", 16},
      {"ResetDependencyLinkState", 20},
      // The events change propagation tells, beside the links it follows.
      {"ResetChangePropagationEvents", 20},
      // The mark phase's work stack, beside the tables it marks; the nesting depth and the
      // built-ins' counters, beside the context.
      {"ResetMarkingState", 20},      {"ResetNestingState", 20},
      {"ResetEvaluationCounters", 20},
      // The whole-store passes' events, beside the marking.
      {"ResetStorePassEvents", 20},
      {"CancelModelIteration", 24},   {"ResetCurrentSmoother", 25},
      {"ResetBlockStoreState", 26},
      // Clean Datafile's damage flags, beside the block store whose validators set them.
      {"ResetDamageFlags", 26},       {"ResetBlockArgs", 26},
      // The output buffer, beside the store whose block it names.
      {"ResetOutputBuffer", 26},      {"ResetInterchangeReaderState", 26},
      // The record walker's visitors and the interchange reader's kind readers, beside the
      // store.
      {"ResetRecordVisitors", 26},    {"ResetInterchangeReaders", 26},
      {"ResetPopupMenuState", 27},
      // The value-sending state: the call record, the case-flag broadcast, the new-object
      // folder.
      {"ResetCallbackContext", 28},   {"ResetCaseFlagState", 28},
      {"ResetRelationFindingState", 28}, {"ResetDuplicateState", 28},
      // The events of the case flags and of the walks over objects, beside their state.
      {"ResetCaseFlagEvents", 28},
      {"ResetDuplicateEvents", 28},
      {"ResetLocateWalkerEvents", 28},
      {"ResetSpecialCommand", 29},    {"ResetSpecialCommandRoutines", 29},
      {"ResetNameIndex", 31},
      // The formula compiler's scanner and syntax error, beside the name index, and what the
      // language asks of the layers above.
      {"ResetScannerState", 31},      {"ResetSyntaxErrorState", 31},
      {"ResetLanguageServices", 31},
      {"ResetInterpreterStacks", 32},
      {"ResetEventQueueState", 33},   {"ResetDocumentState", 34},
      {"ResetDocumentEvents", 34},
      // The conversion and Clean Datafile, which run over the document.
      {"ResetConversionState", 34},   {"ResetCopierState", 34},
      {"ResetCleanDatafileState", 34}, {"ResetCleanDatafileEvents", 34},
      // The document's tables of ids and the requests of objects' kinds, with the document.
      {"ResetRoleSlotState", 34},     {"ResetConstantCellState", 34},
      {"ResetSlotListState", 34},     {"ResetObjectRequestState", 34},
      {"ResetNameRequestState", 34},  {"ResetObjectCreators", 34},
      {"ResetObjectKinds", 34}, {"ResetAnalysisRequests", 34},
      {"ResetCommandArguments", 36},
      {"ResetTransformState", 36},
  };
  return order;
}

const std::map<std::string, int>& InitialiserOrder() {
  static const std::map<std::string, int> order = {
      {"InitPropertyTables", 1},        {"InitCommandArgumentLists", 2},
      {"AllocateInterpreterStacks", 3},
      {"InitFrameBuffer", 4},
      {"InitEventQueue", 5},            {"InitTextEngine", 6},
      {"InitTrashList", 8},             {"InitVariableWindowHandles", 9},
      {"AllocateSmootherLockTable", 10},
  };
  return order;
}

TEST(ModuleLists, ResetsRunInTheStartUpOrder) {
  int last = 0;
  for (const ModuleReset& reset : ModuleResetList()) {
    // The shell's (its window record, clipboard, accelerators, menu bar and decoded command,
    // with their tables), the byte streams' and the locale separators' resets are not numbered modules
    // of the order.
    std::string name = reset.name;
    if (name == "ResetShellState" || name == "ResetClipboardState" ||
        name == "ResetAcceleratorState" ||
        name == "ResetMenuBarState" || name == "ResetMenuFactUpcalls" ||
        name == "ResetMenuCommandState" || name == "ResetMenuCommandTables" ||
        name == "ResetStreamState" || name == "ResetLocaleSeparators") {
      continue;
    }
    const auto found = ResetOrder().find(reset.name);
    ASSERT_NE(found, ResetOrder().end()) << reset.name << " has no place in the order";
    // Several resets can share a module's place (text editing and its edit state).
    EXPECT_GE(found->second, last) << reset.name << " runs out of order";
    last = found->second;
  }
}

TEST(ModuleLists, InitialisersRunInTheStartUpOrder) {
  int last = 0;
  for (const ModuleInitialiser& initialiser : ModuleInitialiserList()) {
    const auto found = InitialiserOrder().find(initialiser.name);
    ASSERT_NE(found, InitialiserOrder().end()) << initialiser.name << " has no place";
    EXPECT_GT(found->second, last) << initialiser.name << " runs out of order";
    last = found->second;
  }
}

TEST(ModuleLists, AfterTheListsNothingIsPendingAndEveryHandleExists) {
  ResetModuleStates();
  ASSERT_TRUE(ClearCapabilityFlags());
  SetOffscreenBudget(5);
  ASSERT_TRUE(InitRuntimeServices());
  EXPECT_TRUE(NoTaskPending());
  EXPECT_FALSE(ErrorPending());
  for (int flag = 0; flag < 10; ++flag) EXPECT_FALSE(CapabilityFlag(flag)) << flag;
  EXPECT_EQ(OffscreenMemoryBudget(), 8388608u);
  EXPECT_NE(GetInterpreterState().stateStack.handle, kNoMemHandle);
  EXPECT_NE(GetInterpreterState().valueStack.handle, kNoMemHandle);
  EXPECT_NE(GetInterpreterState().nodeStack.handle, kNoMemHandle);
  EXPECT_NE(GetEventQueueState().pendingUpdates, kNoMemHandle);
  EXPECT_NE(GetFrameBufferState().buffer, kNoMemHandle);
  EXPECT_NE(GetSmootherQueueState().lockTable, kNoMemHandle);
  EXPECT_NE(GetPropertyTableState().runtime.values, kNoMemHandle);
  EXPECT_NE(GetTrashState().discardQueue, kNoMemHandle);
  EXPECT_NE(GetCommandArgumentLists().yList, kNoMemHandle);
  EXPECT_NE(GetCommandArgumentLists().xList, kNoMemHandle);
  EXPECT_NE(GetCommandArgumentLists().allList, kNoMemHandle);
  EXPECT_EQ(MemHandleSize(GetEventQueueState().pendingUpdates), 0);
}

// What a document leaves in the modules that keep state between commands is gone when the
// resets have run, as before the next test's or the next start's document: the name index,
// the copy root of a duplicate and the case flags' suppressed broadcast.
TEST(ModuleLists, TheResetsLeaveNothingOfAnEarlierDocument) {
  ASSERT_TRUE(EnsureNameIndex());
  AddNameIndexEntry(fixtures::Counted("AGE"), 7);
  SetDuplicateCopyRoot(9);
  SuppressCaseFlagBroadcast(true);
  ASSERT_TRUE(NameIndexExists());
  ResetModuleStates();
  EXPECT_FALSE(GetNameIndexState().present);
  EXPECT_TRUE(GetNameIndexState().entries.empty());
  EXPECT_TRUE(NameIndexCandidates(fixtures::Counted("AGE")).empty());
  EXPECT_EQ(GetDuplicateState().copyRoot, kNoCell);
  EXPECT_FALSE(GetCaseFlagState().broadcastSuppressed);
}

TEST(ModuleLists, TheResetsGiveTheDefaultCaseStateMasks) {
  SetCaseStateMasks(0x2000, 0xDFFF);
  ResetModuleStates();
  EXPECT_EQ(CaseStateCopyMask(), 0x0FFF);
  EXPECT_EQ(CaseStateKeepMask(), 0xF000);
}

// The property tables', the command arguments' and the interpreter's three handles each
// are made, the frame
// buffer's allocation fails: the lists answer false and the event queue's and the
// smoothers' initialisers, which come later, never run.
TEST(ModuleLists, AFailingInitialiserStopsTheOnesAfterIt) {
  ResetHandleTable();
  ResetModuleStates();
  ClearCapabilityFlags();
  FailAllocationsAfter(9);
  EXPECT_FALSE(InitRuntimeServices());
  ClearAllocationFailures();
  EXPECT_NE(GetCommandArgumentLists().allList, kNoMemHandle);
  EXPECT_NE(GetInterpreterState().nodeStack.handle, kNoMemHandle);
  EXPECT_EQ(GetEventQueueState().pendingUpdates, kNoMemHandle);
  EXPECT_EQ(GetSmootherQueueState().lockTable, kNoMemHandle);
  EXPECT_EQ(LiveMemHandleCount(), 9);
}

}  // namespace
}  // namespace korvel
