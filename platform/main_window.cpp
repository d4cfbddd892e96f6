/*
 * Turns the system's events for the main window into recorded input state, key deliveries, menu
 * commands and posted tasks, and also creates, places and destroys that window. InputState holds
 * keys, buttons and mouse point from one event to the next; EventModifiers is filled from it for a
 * single key or command, and its modifier flags are cleared afterwards. The shell's mainWindowMade
 * flag tells whether creation succeeded, and sizing and destruction do nothing without it.
 */
#include "platform/main_window.h"

#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "foundation/text_encoding.h"
#include "os/menu.h"
#include "os/system.h"
#include "platform/accelerators.h"
#include "platform/device_context.h"
#include "platform/file_types.h"
#include "platform/graphics_state.h"
#include "platform/main_window_geometry.h"
#include "platform/menu_bar.h"
#include "platform/menu_commands.h"
#include "platform/menu_font.h"
#include "platform/menu_state.h"
#include "platform/pixel_rects.h"
#include "platform/scrap.h"
#include "platform/screen_regions.h"
#include "platform/scroll_bars.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_resizing.h"

namespace korvel {

namespace {

constexpr TaskLevel kDispatchLevel = 22;

// Arrow keys reach the windows as these codes.
constexpr uint8_t kLeftArrow = 28;
constexpr uint8_t kRightArrow = 29;
constexpr uint8_t kUpArrow = 30;
constexpr uint8_t kDownArrow = 31;

// Mac Roman codes, delivered as if typed by commands 8001 and 8002.
constexpr uint8_t kMacBullet = 165;
constexpr uint8_t kMacInfinity = 176;

// The preferences that keep the main window's placement.
constexpr int16_t kMaximisedFlag = 66;
constexpr int16_t kMainWindowRectPreference = 7;

// False leaves the code untouched and means the key is no arrow.
bool ArrowCode(os::VirtualKey key, uint8_t& code) {
  switch (key) {
    case os::VirtualKey::Left: code = kLeftArrow; return true;
    case os::VirtualKey::Up: code = kUpArrow; return true;
    case os::VirtualKey::Right: code = kRightArrow; return true;
    case os::VirtualKey::Down: code = kDownArrow; return true;
    default: return false;
  }
}

// Shift and Control are only remembered here, for later deliveries to copy. Of the other keys just
// the arrows are delivered; characters come through the Char event.
void HandleKeyDown(const os::Event& event) {
  InputState& input = MutableInputState();
  uint8_t code = 0;
  if (event.key == os::VirtualKey::Shift) {
    input.shiftKeyDown = true;
  } else if (event.key == os::VirtualKey::Control) {
    input.controlKeyDown = true;
  } else if (ArrowCode(event.key, code)) {
    DeliverKeyDown(code, event.repeat);
  }
}

void HandleKeyUp(const os::Event& event) {
  InputState& input = MutableInputState();
  uint8_t code = 0;
  if (event.key == os::VirtualKey::Shift) {
    input.shiftKeyDown = false;
  } else if (event.key == os::VirtualKey::Control) {
    input.controlKeyDown = false;
  } else if (ArrowCode(event.key, code)) {
    DeliverKeyUp(code);
  }
}

// The system is about to show a menu of the bar.
void MenuOpeningFromSystem() {
  // Passed through MainWindowProc so that this route adjusts the menus in the same place as a
  // MenuOpening event.
  os::Event opening;
  opening.kind = os::EventKind::MenuOpening;
  opening.timeMs = os::Milliseconds();
  MainWindowProc(opening);
}

void HandleSize(const os::Event& event) {
  ShellState& shell = MutableShellState();
  // The flag is set near the end of CreateMainWindow, so a size event arriving during creation
  // cannot overwrite the placement chosen there.
  if (!shell.mainWindowMade) return;
  if (event.sizeType == os::SizeType::Maximised) {
    shell.maximised = true;
    shell.minimised = false;
  } else {
    // A size that is neither maximised nor minimised clears both flags.
    shell.maximised = false;
    shell.minimised = event.sizeType == os::SizeType::Minimised;
  }
  MainWindowResized();
}

}  // namespace

void MainWindowProc(const os::Event& event) {
  switch (event.kind) {
    case os::EventKind::Close:
      // Closing runs the quit command and destroys nothing here; DestroyMainWindowIfMade does
      // that.
      RunSpecialCommandNow(kQuitSpecialCommand);
      break;
    case os::EventKind::Size:
      HandleSize(event);
      break;
    case os::EventKind::Activate:
      MutableShellState().windowActive = event.active;
      // What the program copied is on the system clipboard before another program pastes.
      if (!event.active) SyncClipboard(ScrapForm::System);
      PostTask(kDispatchLevel);
      break;
    case os::EventKind::Paint:
      PaintMainWindow(event.area);
      break;
    case os::EventKind::KeyDown:
      HandleKeyDown(event);
      break;
    case os::EventKind::KeyUp:
      HandleKeyUp(event);
      break;
    case os::EventKind::Char:
      DeliverKeyDown(KeyCharacterFromCodePoint(event.codePoint), event.repeat);
      break;
    case os::EventKind::Command:
      // Drops a code left by earlier work, as DeliverKeyDown does before a key.
      ClearLastErrorCode();
      HandleCommandMessage(event.command);
      break;
    case os::EventKind::MouseMove:
      RecordMouseState(event);
      // Only a move asks for the cursor to be looked at again; presses and releases just record
      // the state.
      MutableInputState().cursorResetPending = true;
      MutableInputState().cursorRecheck = true;
      break;
    case os::EventKind::MouseDown:
    case os::EventKind::MouseUp:
      RecordMouseState(event);
      break;
    case os::EventKind::MenuOpening:
      AdjustMenus();
      break;
    case os::EventKind::ClipboardChanged:
      ClipboardChangedExternally();
      break;
    case os::EventKind::Move:
      // Handled by the window manager once it exists.
      break;
    case os::EventKind::Wheel:
      ScrollWheelAt(PixelPoint{event.v, event.h}, event.wheelNotches, event.shiftDown);
      break;
  }
}

// The listed ids are fixed commands. The others pack a menu and an item as menu x 32 + item: id 99
// is menu 3, item 3, and becomes the command word (3 << 16) | 3.
void HandleCommandMessage(uint16_t id) {
  switch (id) {
    case 8001: DeliverKeyDown(kMacBullet, false); return;
    case 8002: DeliverKeyDown(kMacInfinity, false); return;
    case 8003: PostSpecialCommand(13); return;
    case 8011: PostSpecialCommand(0); return;
    case 8012: PostSpecialCommand(2); return;
    case 8013: PostSpecialCommand(1); return;
    case 8014: PostSpecialCommand(3); return;
    case 8015: PostSpecialCommand(8); return;
    case 8016: PostSpecialCommand(7); return;
    default: {
      // Read as signed so that ids from 32768 up give negative menu numbers: 65507 is -29, which
      // is menu -1, item 3.
      auto signedId = static_cast<int16_t>(id);
      int32_t menu = signedId >> 5;
      int32_t item = signedId & 31;
      // The command sees the modifiers and mouse point as they stand now; the flags are cleared
      // once it returns.
      SnapshotEventModifiers();
      HandleMenuCommand(static_cast<CommandWord>(static_cast<uint32_t>(menu) << 16 |
                                                 static_cast<uint32_t>(item)));
      ClearEventModifiers();
      return;
    }
  }
}

// Mac Roman agrees with ASCII below 0x80. Above that the unmappable character is the answer unless
// the conversion writes another: U+2022 gives 165.
uint8_t KeyCharacterFromCodePoint(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<uint8_t>(codePoint);
  uint8_t code = kUnmappableCharacter;
  UnicodeToMacRoman(codePoint, &code);
  return code;
}

// The modifiers are filled in before the window is entered, since the key routine takes no
// arguments and has to find the character there.
void DeliverKeyDown(uint8_t macRomanCharacter, bool repeat) {
  ClearLastErrorCode();
  EventModifiers& modifiers = MutableEventModifiers();
  modifiers.keyCharacter = macRomanCharacter;
  modifiers.keyRepeat = repeat;
  const InputState& input = GetInputState();
  modifiers.xModifier = input.shiftKeyDown;
  modifiers.yModifier = input.controlKeyDown;
  modifiers.rightButtonModifier = input.rightButtonDown;
  EnterActiveWindow();
  KeyPressedInCurrentWindow();
  ClearEventModifiers();
}

// Unlike a press, a release leaves the last error code as it is.
void DeliverKeyUp(uint8_t keyCode) {
  EventModifiers& modifiers = MutableEventModifiers();
  modifiers.keyCharacter = keyCode;
  modifiers.keyRepeat = false;
  const InputState& input = GetInputState();
  modifiers.xModifier = input.shiftKeyDown;
  modifiers.yModifier = input.controlKeyDown;
  modifiers.rightButtonModifier = input.rightButtonDown;
  EnterActiveWindow();
  KeyReleasedInCurrentWindow();
  ClearEventModifiers();
}

// The event's own Shift and Control state replaces what the key events recorded, so a key-up that
// never arrived is made good by the next mouse event.
void RecordMouseState(const os::Event& event) {
  InputState& input = MutableInputState();
  input.mousePoint = PixelPoint{event.v, event.h};
  input.shiftKeyDown = event.shiftDown;
  input.controlKeyDown = event.controlDown;
  input.leftButtonDown = event.leftDown;
  input.rightButtonDown = event.rightDown;
  // Capture runs from the first button down to the last one up. Pressing the right button while
  // the left is held neither captures again nor sets buttonWentDown, and letting go of one of the
  // two keeps the capture.
  bool anyDown = input.leftButtonDown || input.rightButtonDown;
  if (!anyDown && input.mouseCaptured) {
    if (!os::ReleaseMouseCapture()) PostUnknownSystemError();
    // Cleared even when the release failed, so the failure is posted once and not again on each
    // later move.
    input.mouseCaptured = false;
  } else if (anyDown && !input.mouseCaptured) {
    os::CaptureMouse();
    input.buttonWentDown = true;
    input.mouseCaptured = true;
  }
}

void SnapshotEventModifiers() {
  const InputState& input = GetInputState();
  EventModifiers& modifiers = MutableEventModifiers();
  modifiers.xModifier = input.shiftKeyDown;
  modifiers.yModifier = input.controlKeyDown;
  modifiers.rightButtonModifier = input.rightButtonDown;
  modifiers.eventPoint = input.mousePoint;
}

// Only the three flags are reset; the key character, the repeat flag and the event point keep
// their last values.
void ClearEventModifiers() {
  EventModifiers& modifiers = MutableEventModifiers();
  modifiers.xModifier = false;
  modifiers.yModifier = false;
  modifiers.rightButtonModifier = false;
}

bool IsShiftKeyDown() { return GetInputState().shiftKeyDown; }

// The area is filled grey at once and joins the pending update region; its contents are
// drawn later, by the update pass. The device's clip region comes back afterwards as it
// was, none included.
void PaintMainWindow(const os::EventRect& area) {
  PostScreenPaletteTask();
  // Has to be made before SelectDeviceClip, or it would save the new clip instead of the old one.
  const SavedDeviceClip savedClip;
  PixelRect client;
  GetMainClientRect(&client);
  SelectDeviceClip(os::Region::FromRect(RegionRectOf(client)));
  if (area.left < area.right && area.top < area.bottom) {
    const os::Region painted =
        os::Region::FromRect(os::RegionRect{area.top, area.left, area.bottom, area.right});
    os::FillRegion(DeviceSurface(), DeviceClip(), painted, os::kStockGrey);
    ShellState& shell = MutableShellState();
    // Made on first need. Later areas are united with it, so several paints before the update pass
    // are all kept.
    if (shell.pendingUpdateRegion == kNoRegion) shell.pendingUpdateRegion = NewEmptyRegion();
    if (const os::Region* pending = RegionPixels(shell.pendingUpdateRegion)) {
      SetRegionPixels(shell.pendingUpdateRegion, os::UnionRegions(*pending, painted));
    } else {
      PostUnknownSystemError();
    }
    PostTask(kDispatchLevel);
  }
}

void SetRegionToClientArea(ScreenRegion region) {
  PixelRect client;
  GetMainClientRect(&client);
  SetRegionToRect(region, client);
}

void CreateMainWindow() {
  ShellState& shell = MutableShellState();
  InputState& input = MutableInputState();
  shell.startTimeMs = os::Milliseconds();
  shell.lastPollTick = CurrentTicks();
  shell.messageWaiting = false;
  shell.pumpCounter = 0;
  shell.activationApplied = false;
  shell.windowActive = false;
  input = InputState{};
  // The default; only a usable saved rectangle turns it off below.
  shell.maximised = true;

  // A saved rectangle is used only when its title strip lies on the screen.
  os::MainWindowRequest request;
  if (!GetFlagPreference(kMaximisedFlag)) {
    PixelRect saved;
    GetRectPreference(kMainWindowRectPreference, &saved);
    // A rectangle without width is passed over and the window opens maximised.
    if (saved.left < saved.right) {
      // Sides are top, left, bottom, right. A window at left 100, top 50, right 500 has the strip
      // from 104 to 496 across and 50 to 65 down. The sums are clamped before narrowing so that
      // they cannot wrap in 16 bits.
      PixelRect strip{saved.top, static_cast<int16_t>(std::min(saved.left + 4, 32767)),
                      static_cast<int16_t>(std::min(saved.top + 15, 32767)),
                      static_cast<int16_t>(std::max(saved.right - 4, -32768))};
      PixelRect screen;
      GetScreenRect(&screen);
      if (RectsShareAPixel(strip, screen)) {
        shell.maximised = false;
        request.placement = os::WindowRect{saved.top, saved.left, saved.bottom, saved.right};
      }
    }
  }

  LoadAccelerators();
  // The viewer chain and "Vosk" come with the clipboard.
  request.title = "Korvel";
  request.maximised = shell.maximised;
  if (!os::CreateMainWindow(request)) {
    // Returning here leaves mainWindowMade unset, so there is no menu bar and nothing to destroy
    // later.
    PostLastSystemError();
    return;
  }
  InstallMenuBar();
  os::SetMenuOpeningHandler(MenuOpeningFromSystem);
  os::SetMenuFont(BuiltInMenuFont());
  shell.activationApplied = true;
  // The window counts as active from the start, without waiting for an Activate event.
  shell.windowActive = true;
  shell.mainWindowMade = true;

  std::string programPath = os::ExecutablePath();
  if (!programPath.empty()) RegisterFileTypes(programPath);
}

void SaveMainWindowPlacement() {
  const ShellState& shell = GetShellState();
  SetFlagPreference(kMaximisedFlag, shell.maximised);
  // A maximised window writes only the flag, so the rectangle saved earlier stays as it was.
  if (shell.maximised) return;
  PixelRect rect;
  if (GetMainWindowRect(&rect)) SetRectPreference(kMainWindowRectPreference, &rect);
}

void DestroyMainWindowIfMade() {
  ShellState& shell = MutableShellState();
  // Makes a second call, or one after a failed creation, do nothing.
  if (!shell.mainWindowMade) return;
  os::DestroyMainWindow();
  shell.mainWindowMade = false;
}

}  // namespace korvel
