// Where each window kind's creator and each code's extra creation step are named: the
// owner of a kind or step adds its routine to its line when it is built.

#include <array>

#include "analyses/analysis_windows.h"
#include "desktop/folder_windows.h"
#include "desktop/sockets.h"
#include "desktop/text_windows.h"
#include "desktop/variable_objects.h"
#include "lang/result_variables.h"
#include "store/object_types.h"

namespace korvel {

namespace {

// By window kind, 10 to 35. The desktop (10) is made with the document (NewDesktop) and by
// no type code; kinds 17, 30 and 32 have no code either.
constexpr std::array<WindowKindCreator, 36> kWindowKindCreators = [] {
  std::array<WindowKindCreator, 36> creators{};
  creators[11] = CreateFolderOfType;  // Folder (codes 0, 2)
  // The text windows, given the type code: 29 a note, 21 and 10 the formulas, any other a
  // scratch pad (code 1, and every code of class 0).
  creators[13] = CreateTextWindow;
  creators[14] = CreateTextWindow;
  creators[15] = CreateTextWindow;
  creators[20] = CreateResultWindow;    // Result (the analysis codes)
  creators[21] = CreateSocketWindow;    // Socket (code 30)
  creators[25] = CreateVariableWindow;  // Variable (codes 3, 36)
  creators[28] = CreateTextWindow;
  // 12 Corkboard, 16 Link, 18 Variable Table, 19 Rotating Plot, 22 XY Plot, 23 Histogram,
  // 24 Side-by-side Plot, 26 Pie Chart, 27 Bar Chart, 29 Cluster Tree, 31 Layout,
  // 33 Picture, 34 Slider, 35 Button: their owners' creators, not built yet.
  return creators;
}();

// Code 21: the result variable's companion variable icon, its main view.
bool GiveCompanionVariable(CellId object) {
  CellId icon = kNoCell;
  return MakeCompanionVariable(object, &icon);
}

struct AfterCreateEntry {
  ObjectTypeCode code;
  AfterCreateStep step;
};

// 28 the corkboard's layout of its -23 list; 269 and
// 270 the XY plot's derived second argument ("nscores", "series"); 271 the linear model's
// terms. Their owners' steps, not built yet.
constexpr std::array<AfterCreateEntry, 5> kAfterCreateSteps = {{
    {21, GiveCompanionVariable},
    {28, nullptr},
    {269, nullptr},
    {270, nullptr},
    {271, nullptr},
}};

}  // namespace

WindowKindCreator CreatorOfWindowKind(int32_t kind) {
  if (kind < 0 || kind >= static_cast<int32_t>(kWindowKindCreators.size())) return nullptr;
  return kWindowKindCreators[static_cast<size_t>(kind)];
}

AfterCreateStep AfterCreateStepOf(ObjectTypeCode code, bool* known) {
  for (const AfterCreateEntry& entry : kAfterCreateSteps) {
    if (entry.code != code) continue;
    *known = true;
    return entry.step;
  }
  *known = false;
  return nullptr;
}

}  // namespace korvel
