#include "startup/wiring.h"

#include "action/interpreter.h"
#include "analyses/analysis_windows.h"
#include "analyses/model_caches.h"
#include "desktop/duplicate_icons.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/locate_commands.h"
#include "desktop/object_release.h"
#include "desktop/sockets.h"
#include "desktop/text_windows.h"
#include "desktop/trash.h"
#include "desktop/variable_objects.h"
#include "desktop/window_caches.h"
#include "lang/cached_values.h"
#include "lang/result_variables.h"
#include "platform/event_queue.h"
#include "platform/floating_palettes.h"
#include "platform/scrap.h"
#include "plots/smoother_queue.h"
#include "plots/window_update.h"
#include "store/case_flags.h"
#include "store/change_propagation.h"
#include "store/duplicate.h"
#include "store/locate_walkers.h"
#include "store/object_creators.h"
#include "store/object_events.h"
#include "store/store_passes.h"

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

// The store's walks over its objects and who hears of them.
void WireStoreWalks() {
  // The whole-store passes: the orphan check runs to the end and the clipboard lets go of
  // its blocks before a pass, the interpreter's stack holds roots, and the discard queue and
  // the icon selection take the new ids after compaction.
  WholeStorePassBeginsHook().Register(RunDiscardQueue);
  WholeStorePassBeginsHook().Register(ReleaseScrapHandles);
  RootCellsPassHook().Register(RunInterpreterStorePass);
  CellsRenumberedHook().Register(RenumberDiscardQueue);
  CellsRenumberedHook().Register(RemapSelectedIconIds);
  // Change propagation: cached values are flushed, windows note their changed inputs,
  // cached relations are released, and models and smoothers are told.
  DataInvalidatedHook().Register(FlushCachedValues);
  DisplayInvalidatedHook().Register(NoteObjectInputsChanged);
  RelationInvalidatedHook().Register(ReleaseCachedValue);
  ModelInvalidatedHook().Register(NotifyModelInputsChanged);
  SmootherInvalidatedHook().Register(TellSmoother);
  // The colour palette follows every change of the cases' flags.
  CaseFlagsChangedHook().Register(ColourMarksFromBroadcast);
  // Duplicate: each icon object's copy is placed on the desktop, and an unowned formula
  // window's copy becomes a new result variable.
  IconObjectCopiedHook().Register(PlaceCopy);
  NewResultVariableUpcall().Set(NewResultVariableFor);
  // The Locate walkers select the icons they reach. No built kind shows a first object in
  // its window yet, so FirstShownObjectByKind has no rows.
  ObjectLocatedHook().Register(SelectLocatedIcon);
}

void ClearStoreWalks() {
  ResetStorePassEvents();
  ResetChangePropagationEvents();
  ResetCaseFlagEvents();
  ResetDuplicateEvents();
  ResetLocateWalkerEvents();
}

}  // namespace

void WireTablesAndHooks() {
  WireObjectKindTables();
  WireObjectEvents();
  WireStoreWalks();
}

void ClearTablesAndHooks() {
  ClearObjectKindTables();
  ClearObjectEvents();
  ClearStoreWalks();
}

}  // namespace korvel
