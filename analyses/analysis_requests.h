#pragma once
// What an analysis object (a result window, kind 20) answers when asked, by its subkind: a
// table whose rows the subkinds' owners fill at start-up (startup/switchboard_rows.cpp); a
// subkind without a row answers with the argument-built title and its arguments' relation.

#include "foundation/hooks.h"
#include "store/object_kinds.h"

namespace korvel {

inline constexpr size_t kAnalysisRequestSubkinds = 31;  // subkinds 0 to 30
using AnalysisRequestTable = KindTable<KindRoutine, kAnalysisRequestSubkinds>;
AnalysisRequestTable& AnalysisRequestBySubkind();
void ResetAnalysisRequests();

// The request in progress, by the subkind in the object's code record.
void AnswerAnalysisRequest();
// The answer for the result item asked of an analysis object, by its subkind.
void AnswerResultItemRequest();

// The rows built here.
void AnswerCorrelationRequest();     // 1: the display name of -20, else "Correlation"
void AnswerLinearModelRequest();     // 5
void AnswerPlotInfoRequest();        // 9: the tracked name of the object described (-16)
void AnswerSlideShowRequest();       // 12
void AnswerTestRequest();            // 13
void AnswerEstimateRequest();        // 14
void AnswerCommandViewRequest();     // 16
void AnswerRelationResultRequest();  // 25
// 10: "Cross", the text form as data, the arguments' relation, the crossed variable's text
// and categories.
void AnswerCrossedResultRequest();

}  // namespace korvel
