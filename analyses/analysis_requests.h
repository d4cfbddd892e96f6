#pragma once
// What an analysis object (a result window, kind 20) answers when asked, by its subkind.

namespace korvel {

// An analysis object's answer to the request in progress: the crossed variable's title
// "Cross", its text form as data, its arguments' relation, and its text and categories.
void AnswerAnalysisRequest();
// The answer for the result item asked of an analysis object, by its subkind.
void AnswerResultItemRequest();

}  // namespace korvel
