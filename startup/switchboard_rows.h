#pragma once
// The rows of the window-kind switchboard (platform/kind_switchboard.h) and of the object
// requests by window kind and by analysis subkind (store/object_kinds.h,
// analyses/analysis_requests.h): which kind's owner answers which question.

namespace korvel {

// Every row whose owner is built; the others keep their table's default.
void FillObjectRequestRows();
void FillSwitchboardRows();

}  // namespace korvel
