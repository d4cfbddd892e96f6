// The golden scenes of text records: small windows on grey, each the current window with a
// record drawn through the off-screen buffer as a text window draws its content. The
// windows' frames are not drawn.

#include <cstdint>
#include <span>
#include <string>

#include "foundation/handles.h"
#include "os/headless/headless.h"
#include "os/region.h"
#include "os/window.h"
#include "platform/main_window.h"
#include "platform/small_icons.h"
#include "platform/scrap.h"
#include "platform/shell_state.h"
#include "platform/text_editing.h"
#include "platform/text_engine_state.h"
#include "platform/text_keys.h"
#include "platform/text_record_drawing.h"
#include "platform/text_record_scrolling.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/cell_constructors.h"
#include "testing/drawing_scene_parts.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {

namespace {

using namespace scene_parts;

constexpr uint16_t kTableKind = 18;
constexpr int32_t kWindowWidth = 110;
constexpr int32_t kWindowHeight = 70;

PixelRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                   static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

struct TextCase {
  std::string text;
  int32_t selStart = 0;
  int32_t selEnd = 0;
  bool active = true;
  uint16_t wrapMode = kWrapToWidth;
  int32_t shiftLeft = 0;  // the layout moved left by this many pixels
  int32_t scroll = 0;     // the scroll position
  void (*edit)() = nullptr;  // run on the record once the selection is set
};

// The case's window in cell n of a row of three: a window text over its whole content.
void DrawCase(int32_t n, const TextCase& c, bool inverse) {
  const int32_t top = 10 + (n / 3) * (kWindowHeight + 10);
  const int32_t left = 10 + (n % 3) * (kWindowWidth + 10);
  CellId object = kNoCell;
  if (!NewIconObjectCell(kTableKind, &object)) return;
  const WindowRecordId record = OpenWindowRecordBehindForTest(
      object, kNoWindowRecord, R(top, left, top + kWindowHeight, left + kWindowWidth));
  SetActiveRecord(record);
  EnterWindowPort(object);
  SetCurrentRecordDarkBackground(inverse ? 1 : 0);
  const PixelRect content = R(0, 0, kWindowHeight, kWindowWidth);
  if (!AttachFrontTextRecord(kNoBlock, 0, 0, content)) return;
  TextRecordFields fields;
  if (LoadFrontTextFields(&fields)) {
    fields.wrapMode = c.wrapMode;
    fields.layoutRect.left -= c.shiftLeft;
    StoreFrontTextFields(fields);
  }
  InsertBytesIntoText(Bytes(c.text));
  ScrollFrontTextTo(c.scroll);
  SetFrontTextSelection(c.selStart, c.selEnd);
  if (c.edit != nullptr) c.edit();
  if (c.active) {
    ActivateFrontText();
  } else {
    DeactivateFrontText();
  }
  // The changes asked for redraws, which took their area out of the clip.
  const os::Surface& client = os::ClientSurface();
  ClipTo(os::Region::FromRect({0, 0, client.height, client.width}));
  UseForegroundColour();
  DrawFrontTextInRect(content);
  DisposeFrontText();
  LeaveWindowPort();
}

std::string LongLine() {
  std::string line;
  for (int32_t i = 0; i < 300; ++i) line.push_back(static_cast<char>('a' + i % 26));
  return line;
}

// Wrapped text inactive; a caret at a wrapped boundary (drawn at the end of the first line
// and the start of the second); a range across three wrapped lines; the 300-byte line moved
// left so that byte 260 is the first shown, with 262-270 selected; an empty text's caret; "ab", a
// return and a caret on the empty second line; a text scrolled by two lines with a range.
void DrawTextCases(bool inverse) {
  StartWindowScene();
  const std::string words = "Wrapped lines break after the last blank that fits.";
  int32_t n = 0;
  TextCase c;
  c.text = words;
  c.active = false;
  DrawCase(n++, c, inverse);
  c = TextCase{};
  c.text = words;
  c.selStart = 14;  // "Wrapped lines " | "break": the first wrapped boundary
  c.selEnd = 14;
  DrawCase(n++, c, inverse);
  c.selStart = 10;
  c.selEnd = 40;
  DrawCase(n++, c, inverse);
  c = TextCase{};
  c.text = LongLine();
  c.wrapMode = kBreakAtReturnsOnly;
  c.shiftLeft = static_cast<int32_t>(LinePenOffset(Bytes(c.text), 260));
  c.selStart = 262;
  c.selEnd = 270;
  DrawCase(n++, c, inverse);
  c = TextCase{};
  DrawCase(n++, c, inverse);
  c.text = "ab\r";
  c.selStart = 3;
  c.selEnd = 3;
  DrawCase(n++, c, inverse);
  c = TextCase{};
  c.text = words + "\r" + words;
  c.scroll = 26;
  c.selStart = 30;
  c.selEnd = 70;
  DrawCase(n++, c, inverse);
  FreeTestObjectStore();
}

void TypeKeys(const std::string& keys) {
  for (const char key : keys) TypeIntoFrontText(static_cast<uint8_t>(key));
}

// "Sales 2026" typed, then Shift with the left arrow four times: "2026" selected.
void TypeAndGrowLeft() {
  TypeKeys("Sales 2026");
  MutableEventModifiers().xModifier = true;
  TypeKeys(std::string(4, static_cast<char>(kLeftArrowKey)));
  MutableEventModifiers().xModifier = false;
}

// "two " cut from "one two three" and pasted at the end: "one threetwo ", the caret last.
void CutAndPasteAtTheEnd() {
  CutFrontTextSelection();
  SetFrontTextSelection(kMaxTextRecordBytes, kMaxTextRecordBytes);
  PasteIntoFrontText();
}

// "cd" of "abcdef" swapped with the empty saved text, then a backspace and a return typed:
// "a", a return and "ef", the caret at the start of the second line.
void SwapBackspaceAndReturn() {
  SwapFrontTextSelectionWithSaved();
  BackspaceFrontText();
  TypeIntoFrontText('\r');
}

void ReleaseTextEngine() {
  FreeMemHandleIfAny(GetTextEngineState().textScrap);
  FreeMemHandleIfAny(GetTextEngineState().savedText);
  ResetTextEngineState();
  ResetClipboardState();
}

void DrawEditedTexts() {
  StartWindowScene();
  ReleaseTextEngine();
  if (!InitTextEngine()) return;
  TextCase c;
  c.edit = TypeAndGrowLeft;
  DrawCase(0, c, false);
  c = TextCase{};
  c.text = "one two three";
  c.selStart = 4;
  c.selEnd = 8;
  c.edit = CutAndPasteAtTheEnd;
  DrawCase(1, c, false);
  c = TextCase{};
  c.text = "abcdef";
  c.selStart = 2;
  c.selEnd = 4;
  c.edit = SwapBackspaceAndReturn;
  DrawCase(2, c, false);
  ReleaseTextEngine();
  FreeTestObjectStore();
}

void DrawTextCasesNormal() { DrawTextCases(false); }
void DrawTextCasesInverse() { DrawTextCases(true); }

constexpr DrawingScene kTextRecordScenes[] = {
    {"text_records",
     "text records in windows: wrapped text inactive; a caret at a wrapped boundary, in both "
     "lines; a range over three wrapped lines; a 300-byte line moved left to show from byte "
     "260 on, with 262-270 highlighted; an empty text's caret; \"ab\", a return and the caret "
     "on the second line; a text scrolled by two lines with a range",
     370, 250, DrawTextCasesNormal},
    {"text_records_inverse", "the text records' cases in inverse display", 370, 250,
     DrawTextCasesInverse},
    {"text_records_edited",
     "texts edited by keys: \"Sales 2026\" typed and its \"2026\" selected with Shift and the "
     "left arrow; \"two \" cut from \"one two three\" and pasted at the end, the caret after "
     "it; \"cd\" of \"abcdef\" swapped out, a backspace and a return: \"a\", a return and "
     "\"ef\", the caret at the second line's start",
     370, 90, DrawEditedTexts},
};

}  // namespace

std::span<const DrawingScene> TextRecordDrawingScenes() { return kTextRecordScenes; }

}  // namespace korvel
