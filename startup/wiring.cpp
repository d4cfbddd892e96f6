#include "startup/wiring.h"

#include "analyses/analysis_requests.h"
#include "analyses/analysis_slots.h"
#include "analyses/analysis_windows.h"
#include "analyses/result_items.h"
#include "desktop/folder_windows.h"
#include "desktop/interchange_import.h"
#include "desktop/object_release.h"
#include "desktop/relation_records.h"
#include "desktop/sockets.h"
#include "desktop/text_windows.h"
#include "desktop/trash.h"
#include "desktop/variable_objects.h"
#include "desktop/window_caches.h"
#include "lang/call_delivery.h"
#include "lang/call_relations.h"
#include "lang/derived_variables.h"
#include "lang/formula_windows.h"
#include "lang/result_variables.h"
#include "platform/event_queue.h"
#include "platform/kind_requests.h"
#include "plots/kind_names.h"
#include "plots/plot_outputs.h"
#include "plots/smoother_records.h"
#include "store/interchange_reader.h"
#include "store/object_creators.h"
#include "store/object_events.h"
#include "store/object_kinds.h"
#include "store/record_walker.h"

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

// The records' owners describe the ids their records hold: the selector's case-flag record
// and the relation record (the desktop's), the smoother records (the plots'), and the window
// state blocks by kind. The plot records (layout 4), the other kinds' state blocks, the
// analysis records and the smoother records by code wait for their owners.
void WireRecordVisitors() {
  RecordVisitorTables& visitors = RecordVisitors();
  visitors.layouts.Fill(kCaseFlagRecordLayout, CaseFlagRecordVisitor);
  visitors.layouts.Fill(kRelationRecordLayout, RelationRecordVisitor);
  visitors.layouts.Fill(kSmootherRecord5Layout, SmootherRecordVisitor5);
  visitors.layouts.Fill(kSmootherRecord6Layout, SmootherRecordVisitor6);
  visitors.layouts.Fill(kSmootherRecord7Layout, SmootherRecordVisitor7);
  for (int64_t kind : {13, 14, 15, 28}) visitors.windowStates.Fill(kind, TextWindowStateVisitor);
  visitors.windowStates.Fill(20, AnalysisWindowStateVisitor);
  visitors.windowStates.Fill(25, VariableStateVisitor);
}

void ClearRecordVisitors() { ResetRecordVisitors(); }

// The plots publish their outputs by function without regard to the window.
int32_t XYPlotItemOfFunction(CellId, int32_t function) { return XYPlotFunctionOutput(function); }
int32_t XYPlotFunctionOfItem(CellId, int32_t item) { return XYPlotOutputFunction(item); }
int32_t CountPlotItemOfFunction(CellId, int32_t function) {
  return CountPlotFunctionOutput(function);
}
int32_t CountPlotFunctionOfItem(CellId, int32_t item) { return CountPlotOutputFunction(item); }

// What the store asks of objects by their kinds: the formula windows (14, 15), notes and
// scratch pads (13, 28) and the analysis objects (20) answer requests; the derived formula
// and the scratch pad compile their text into their computed object; the formula windows
// take delivered values; the plots name their objects and publish outputs, as the analyses
// do, whose classes compute slots and code records. By cell kind: every object's release
// frees what its properties own, and a call node's relation and delivered value are the
// language's.
void WireObjectKinds() {
  for (int64_t kind : {14, 15}) ObjectRequestByKind().Fill(kind, AnswerFormulaWindowRequest);
  for (int64_t kind : {13, 28}) ObjectRequestByKind().Fill(kind, AnswerTextWindowRequest);
  ObjectRequestByKind().Fill(20, AnswerAnalysisRequest);
  ResultItemRequestByKind().Fill(20, AnswerResultItemRequest);
  for (int64_t kind : {15, 28}) ComputedObjectByKind().Fill(kind, CompilePendingFormula);
  for (int64_t kind : {14, 15}) ValueReceiverByKind().Fill(kind, DeliverValueToFormulaWindow);
  for (int64_t kind : {19, 22, 23, 24, 26, 27, 29}) DefaultNameByKind().Fill(kind, DefaultKindName);
  ResultItemOfFunctionByKind().Fill(20, FunctionToResultItem);
  FunctionOfResultItemByKind().Fill(20, ResultItemToFunction);
  ResultItemOfFunctionByKind().Fill(22, XYPlotItemOfFunction);
  FunctionOfResultItemByKind().Fill(22, XYPlotFunctionOfItem);
  for (int64_t kind : {23, 27}) {
    ResultItemOfFunctionByKind().Fill(kind, CountPlotItemOfFunction);
    FunctionOfResultItemByKind().Fill(kind, CountPlotFunctionOfItem);
  }
  SlotComputationByKind().Fill(20, ComputeAnalysisSlot);
  DefaultCodeRecordByKind().Fill(20, SetDefaultCodeRecord);
  for (CellKind kind : {CellKind::KindRelation, CellKind::KindObject, CellKind::KindFunctionCall,
                        CellKind::KindStatement, CellKind::KindCodedObject, CellKind::KindAlias,
                        CellKind::KindObject57, CellKind::KindIconObject, CellKind::KindSmoother}) {
    ObjectReleaseByCellKind().Fill(static_cast<int64_t>(kind), ReleaseObject);
  }
  RelationByCellKind().Fill(static_cast<int64_t>(CellKind::KindFunctionCall), RelationOfCall);
  ValueDeliveryByCellKind().Fill(static_cast<int64_t>(CellKind::KindFunctionCall),
                                 DeliverValueToCall);
}

void ClearObjectKinds() { ResetObjectKinds(); }

bool DiscardFailedObject(CellId object) { return DiscardObject(object, false); }

// The interchange reader: folders, sockets and variables read their own properties; an
// object whose definition failed goes to the orphan check's discard.
void WireInterchangeReaders() {
  InterchangePropertyReaders().Fill(11, ReadFolderProperties);
  InterchangePropertyReaders().Fill(21, ReadSocketProperties);
  InterchangePropertyReaders().Fill(25, ReadVariableProperties);
  DiscardFailedObjectUpcall().Set(DiscardFailedObject);
}

void ClearInterchangeReaders() { ResetInterchangeReaders(); }

}  // namespace

void WireTablesAndHooks() {
  WireObjectKindTables();
  WireObjectEvents();
  WireRecordVisitors();
  WireObjectKinds();
  WireInterchangeReaders();
}

void ClearTablesAndHooks() {
  ClearObjectKindTables();
  ClearObjectEvents();
  ClearRecordVisitors();
  ClearObjectKinds();
  ClearInterchangeReaders();
}

}  // namespace korvel
