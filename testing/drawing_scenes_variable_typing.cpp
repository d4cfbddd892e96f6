// The scenes of typing into variable windows: whole runs of the program in which two members
// of one relation of 40 cases (line i reads "i") open side by side, the user clicks a line of
// the left one and types, Tab takes the typing to the right one, and Return ends the row.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "desktop/variable_relations.h"
#include "foundation/preferences_record.h"
#include "os/headless/headless.h"
#include "platform/floating_palettes.h"
#include "platform/window_activation.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/current_window.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

constexpr int32_t kWidth = 360;
constexpr int32_t kHeight = 220;
constexpr PixelRect kLeftWindow{40, 20, 180, 160};
constexpr PixelRect kRightWindow{40, 190, 180, 330};

CellId left = kNoCell;
CellId right = kNoCell;

bool AnyWindow(CellId) { return true; }

CellId NewMember(CellId relationObject, const char* name) {
  return MemberOfItemsForTest(relationObject, name, CountingItemsForTest(40));
}

void OpenTwoAndFrontTheLeft() {
  // The palettes put away, so that the windows show whole.
  TogglePalettes();
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  MutablePreferenceOptions().returnKeyAction = 0;
  const CellId relationObject = RelationObjectForTest(40);
  left = NewMember(relationObject, "x");
  right = NewMember(relationObject, "y");
  for (const auto& [variable, content] : {std::pair{left, kLeftWindow}, std::pair{right, kRightWindow}}) {
    OpenOrSelectObjectWindow(variable, true);
    SetObjectWindowContentRect(variable, content);
  }
  SelectObjectWindow(left);
}

void TypeCharacters(const std::u32string& text) {
  for (const char32_t c : text) {
    os::Event typed;
    typed.kind = os::EventKind::Char;
    typed.codePoint = c;
    os::Headless().QueueEvent(typed);
  }
}

void ClickLineTwo() { QueueLeftClick(kLeftWindow.left + 40, kLeftWindow.top + 3 + 13 * 2 + 6); }
void TypeSevenPointFive() { TypeCharacters(U"7.5"); }
void PressTab() { TypeCharacters(U"\t"); }
void TypeAbcAndReturn() { TypeCharacters(U"abc\r"); }

constexpr ScenarioStep kTyping[] = {OpenTwoAndFrontTheLeft, ClickLineTwo, TypeSevenPointFive,
                                    PressTab, TypeAbcAndReturn};

os::Surface taken;
void Show(const os::Surface& surface) {
  taken = surface;
  os::ClientSurface() = taken;
}
void DrawTyped() { Show(RunProgramScenario(kWidth, kHeight, kTyping, 3)); }
void DrawTabbed() { Show(RunProgramScenario(kWidth, kHeight, kTyping, 4)); }
void DrawReturned() { Show(RunProgramScenario(kWidth, kHeight, kTyping, 5)); }

constexpr DrawingScene kTypingScenes[] = {
    {"variable_typing_line_open",
     "two variables of one relation; a click on case 2 of the left one, then \"7.5\" typed: "
     "the line open in its text record, the caret after the text",
     kWidth, kHeight, DrawTyped},
    {"variable_typing_tab",
     "then Tab: the left line shows \"7.5\", the right window in front with case 2 open and "
     "its text \"2\" highlighted",
     kWidth, kHeight, DrawTabbed},
    {"variable_typing_return",
     "then \"abc\" and Return: the right line shows \"abc\", the left window in front with an "
     "insertion point before case 3 in both",
     kWidth, kHeight, DrawReturned},
};

}  // namespace

std::span<const DrawingScene> VariableTypingDrawingScenes() { return kTypingScenes; }

}  // namespace korvel
