/*
 * Answers what is asked of an analysis object. The object comes from CurrentSlotObject and the
 * question from CurrentRequestMode, so both must be in place before a call. AnswerAnalysisRequest
 * looks up the routine for the object's subkind and runs it. The routines return nothing: they
 * answer through calls such as ReturnListName, ReturnNameText and SetResultSlot, and pass over
 * modes they do not handle.
 */
#include "analyses/analysis_requests.h"

#include <cstring>

#include "analyses/analysis_windows.h"
#include "lang/crossed_variables.h"
#include "lang/object_answers.h"
#include "plots/plot_requests.h"
#include "store/argument_relations.h"
#include "store/cell_space.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

AnalysisRequestTable requests{AnswerArgumentTitledRequest};

constexpr PropertyKey kCorrelationSubjectKey = kSelectorKey;  // -20
constexpr PropertyKey kDescribedObjectKey = -16;

// The fixed title, and the arguments' relation when asked for one.
void AnswerFixedTitle(int16_t list, int16_t item, bool withRelation) {
  switch (CurrentRequestMode()) {
    case RequestMode::Name: ReturnListName(list, item); break;
    case RequestMode::Relation:
      if (withRelation) RelationOfArguments(CurrentSlotObject());
      break;
    default: break;
  }
}

// A title taken from another object's name, when the object holds one in the key.
bool NameOfHeldObject(PropertyKey key, bool tracked) {
  int32_t held = kNoCell;
  // The property may be absent or hold something other than an object. False then means that no
  // name was returned, so the caller can still give its own.
  if (!GetProperty(CurrentSlotObject(), key, &held) || !IsObjectCell(held)) return false;
  CountedString name;
  if (tracked) {
    GetTrackedName(held, &name);
  } else {
    GetDisplayName(held, &name);
  }
  ReturnNameText(name);
  return true;
}

}  // namespace

// Handed out by reference, so rows set by a caller land in the table that AnswerAnalysisRequest
// reads.
AnalysisRequestTable& AnalysisRequestBySubkind() { return requests; }
void ResetAnalysisRequests() { requests.Clear(); }

void AnswerAnalysisRequest() {
  requests.Lookup(GetAnalysisSubkind(CurrentSlotObject()))();
}

void AnswerCorrelationRequest() {
  switch (CurrentRequestMode()) {
    case RequestMode::Name:
      // The list title is returned only when no name was, which keeps it to one answer per
      // request.
      if (!NameOfHeldObject(kCorrelationSubjectKey, false)) ReturnListName(55, 10);
      break;
    case RequestMode::Relation: RelationOfArguments(CurrentSlotObject()); break;
    default: break;
  }
}

void AnswerLinearModelRequest() { AnswerFixedTitle(48, 11, true); }

void AnswerPlotInfoRequest() {
  // The result is dropped: without a described object there is no title to fall back on.
  if (CurrentRequestMode() == RequestMode::Name) NameOfHeldObject(kDescribedObjectKey, true);
}

// A relation request gets no answer here, unlike the other fixed titles.
void AnswerSlideShowRequest() { AnswerFixedTitle(90, 15, false); }
void AnswerTestRequest() { AnswerFixedTitle(4, 21, true); }
void AnswerEstimateRequest() { AnswerFixedTitle(4, 22, true); }

void AnswerCommandViewRequest() {
  if (CurrentRequestMode() != RequestMode::Name) return;
  CountedString name;
  constexpr const char kCommand[] = "Command";
  // strlen leaves out the closing zero, so only the seven letters go into the counted name.
  CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(kCommand), std::strlen(kCommand)),
                   &name);
  ReturnNameText(name);
}

void AnswerRelationResultRequest() { AnswerFixedTitle(36, 2, true); }

void AnswerCrossedResultRequest() {
  const CellId object = CurrentSlotObject();
  switch (CurrentRequestMode()) {
    case RequestMode::Name: ReturnListName(kCrossedTitleList, kCrossedTitleItem); break;
    case RequestMode::Data: {
      CellId text = kNoCell;
      // Without a text form the result slot is not set.
      if (TextOfObject(object, &text)) SetResultSlot(text);
      break;
    }
    case RequestMode::Relation: RelationOfArguments(object); break;
    case RequestMode::Text:
    // Both modes share this routine, which gets no argument to tell them apart.
    case RequestMode::Categories: AnswerCrossedVariableRequest(); break;
  }
}

void AnswerResultItemRequest() {
  switch (GetAnalysisSubkind(CurrentSlotObject())) {
    case kCrossedVariableSubkind: AnswerCrossedResultItem(); break;
    default: break;
  }
}

}  // namespace korvel
