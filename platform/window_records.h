#pragma once
// The window records: every document window, the desktop and each floating palette on the
// screen is an OpenWindowRecord in one singly linked list, front to back: the palettes
// (layer 1) at the head, then the document windows, the desktop record last as the list's
// end. A window shown inside a corkboard lies directly in front of the corkboard's record
// and names it as its enclosing record; the corkboard's record with the records that reach
// it through their enclosing records is a group. The root record, outside the list, stands
// for the whole client area: it is the port while no window is current.
//
// Records are numbered from 1 (0 none) and come from a pool; a freed record is the first
// handed out again, and every slot of the window manager that named it is cleared. Records
// are never saved. The window manager's state is one record, with the current and active
// records, the port and the scratch record of the current window (platform/window_port.h).

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"
#include "platform/screen_regions.h"
#include "store/cell_space.h"

namespace korvel {

using WindowRecordId = uint32_t;
inline constexpr WindowRecordId kNoWindowRecord = 0;
// The pool refuses more records than this, as an allocator out of memory would.
inline constexpr uint32_t kMaxWindowRecords = 4096;

inline constexpr uint16_t kPaletteKind = 9;
inline constexpr uint16_t kDesktopWindowKind = 10;
inline constexpr uint16_t kCorkboardKind = 12;
inline constexpr uint16_t kRootRecordKind = 0xFFFF;

inline constexpr uint16_t kDocumentLayer = 0;
inline constexpr uint16_t kPaletteLayer = 1;
inline constexpr uint16_t kNoLayer = 0xFFFF;

inline constexpr uint16_t kTitledFrame = 0;
inline constexpr uint16_t kPaletteFrame = 1;
inline constexpr uint16_t kDesktopFrame = 2;
inline constexpr uint16_t kThinFrame = 3;

inline constexpr int32_t kPaletteCount = 6;

// Bits of the dirty word, and the task level that serves each.
enum DirtyBit : uint16_t {
  kDirtyUpdateBox = 1 << 0,
  kDirtySelectionBox = 1 << 1,
  kDirtyRelayout = 1 << 2,
  kDirtyPlacement = 1 << 3,
  kDirtyJustOpened = 1 << 4,
  kDirtyUncovered = 1 << 5,
  kDirtyTitle = 1 << 6,
  kDirtyCloseBox = 1 << 8,
  kDirtyZoomBox = 1 << 9,
  kDirtyOutline = 1 << 10,
  kDirtyVisible = 1 << 11,
};
inline constexpr uint16_t kFramePartsMask = 0x743;
inline constexpr uint16_t kFramePassMask = 0x763;
inline constexpr int16_t kPlacementPassLevel = 5;
inline constexpr int16_t kContentPassLevel = 13;
inline constexpr int16_t kFramePassTaskLevel = 14;

struct OpenWindowRecord {
  PixelRect rect;                        // content rect, main-window coordinates
  ScreenRegion visibleRegion = kNoRegion;  // window-local
  uint16_t textSize = 9;
  uint16_t boldFlag = 0;
  uint16_t reserved = 0;
  uint8_t darkBackground = 0;
  uint16_t kind = 0;
  uint8_t shown = 0;
  PixelRect frameRect;
  ScreenRegion frameRegion = kNoRegion;      // main-window coordinates
  ScreenRegion uncoveredRegion = kNoRegion;  // main-window coordinates
  ScreenRegion updateRegion = kNoRegion;     // window-local
  MemHandle title = kNoMemHandle;
  WindowRecordId next = kNoWindowRecord;
  uint16_t frameStyle = kTitledFrame;
  uint16_t layer = kNoLayer;
  int32_t owner = -1;  // the object of a document window or the desktop; a palette's number
  PixelRect standardRect;
  int16_t updateBox = -1;
  WindowRecordId enclosing = kNoWindowRecord;
  WindowRecordId backLink = kNoWindowRecord;
  uint16_t selectionMark = 0;
  uint16_t dirty = 0;
  uint8_t noBoxes = 0;
  uint8_t highlighted = 0;
  // Whether the record is counted among those the frame pass and the content pass may have
  // work for (see WindowManagerState::frameWorkRecords).
  uint8_t frameWorkCounted = 0;
  uint8_t contentWorkCounted = 0;
};

struct WindowManagerState {
  // Record n is pool[n - 1]; live[n - 1] while it is handed out.
  // Reserved for kMaxWindowRecords at the first record, so records keep their addresses as
  // it grows; a vector, so that finding a record is one index.
  std::vector<OpenWindowRecord> pool;
  std::vector<uint8_t> live;
  WindowRecordId freeList = kNoWindowRecord;
  WindowRecordId listHead = kNoWindowRecord;
  WindowRecordId rootRecord = kNoWindowRecord;
  // The desktop's record, the list's end marker while a document is open.
  WindowRecordId desktopRecord = kNoWindowRecord;
  bool desktopOpen = false;
  std::array<WindowRecordId, kPaletteCount> palettes{};
  // The client rect when the window manager started: the palettes' reference and limit.
  PixelRect startUpClientRect;
  // The client area no window covers, and whether it must be recomputed and drawn.
  ScreenRegion greyRegion = kNoRegion;
  bool greyRecompute = false;
  // How many records may have work for the frame pass (frame dirty bits) and for the
  // content pass (bits 2 and 11, or a non-empty update region). A record is counted when it
  // is given such work and uncounted only when a pass finds it without any, so a pass that
  // has met every counted record can stop: nothing behind them has work.
  uint32_t frameWorkRecords = 0;
  uint32_t contentWorkRecords = 0;
  // The current window's record (none while no window or only an object without one is
  // current), the record that takes keys and idle ticks, the record drawing goes to and its
  // origin, the record under the last mouse-down, the record the frame pass is at.
  WindowRecordId currentRecord = kNoWindowRecord;
  WindowRecordId activeRecord = kNoWindowRecord;
  WindowRecordId port = kNoWindowRecord;
  WindowRecordId hitRecord = kNoWindowRecord;
  WindowRecordId framePassRecord = kNoWindowRecord;
  // The record waiting to be activated, and the frame part shown pressed (-1 none).
  WindowRecordId waitingForActivation = kNoWindowRecord;
  int16_t hilitedFramePart = -1;
  // Set while a zoom changes the current window's rect.
  bool zooming = false;
  // What the last mouse dispatch was for (ClickPhase: 0 a press, 1 the cursor, 2 and 3 the
  // hover and drop of dragged icons); the part handlers read it and never change it.
  int16_t clickPhase = 0;
  // The mouse in the port's local coordinates.
  PixelPoint localMousePoint;
  // The current window's scratch record and the handle it came from.
  std::array<uint8_t, 64> scratch{};
  MemHandle scratchHandle = kNoMemHandle;
  // Where new windows open: plots and text windows; folders, result windows and sliders.
  PixelRect newPlotWindowRect;
  PixelRect newFolderWindowRect;
  // The current window's local rect before its last resize, for the kinds' ContentResized.
  PixelRect previousLocalRect;
  // Set while tile, stack and close-all run: a window brought forward is drawn by the passes,
  // not at once.
  bool drawingDeferred = false;
  // The move in progress, which a corkboard's members follow.
  int32_t moveDh = 0;
  int32_t moveDv = 0;
  bool moveMoved = false;
  // The next opening animates from the object's icon.
  bool zoomAnimationRequested = false;
  // The object whose window becomes active when it opens, the corkboard record a member is
  // being opened inside, and whether the last opening took the kind's default rect.
  CellId objectWaitingForActivation = kNoCell;
  WindowRecordId openingEnclosing = kNoWindowRecord;
  bool defaultPlacement = false;
};

// The one state record, defined in window_records.cpp; its accessors are inline because the
// passes look records up once or more for every record of the list.
extern WindowManagerState windowManagerState;

inline const WindowManagerState& GetWindowManagerState() { return windowManagerState; }
inline WindowManagerState& MutableWindowManagerState() { return windowManagerState; }
void ResetWindowManagerState();

// The live record, or nullptr for none and for a number the pool does not hand out now.
inline bool IsLiveWindowRecord(WindowRecordId record) {
  return record != kNoWindowRecord && record <= windowManagerState.live.size() &&
         windowManagerState.live[record - 1] != 0;
}
inline const OpenWindowRecord* WindowRecordOf(WindowRecordId record) {
  return IsLiveWindowRecord(record) ? &windowManagerState.pool[record - 1] : nullptr;
}
inline OpenWindowRecord* MutableWindowRecordOf(WindowRecordId record) {
  return IsLiveWindowRecord(record) ? &windowManagerState.pool[record - 1] : nullptr;
}

// Sets the dirty bits and posts the level of each.
void SetDirtyBits(WindowRecordId record, uint16_t bits);
// Dirty bit 2 or 11, or something in the update region.
bool HasContentWork(const OpenWindowRecord& record);
// The record counted as having work for the content pass (its update region grew).
void CountContentWork(OpenWindowRecord* record);
// The record uncounted for a pass when it has no work left for it.
void UncountFrameWorkIfDone(OpenWindowRecord* record);
void UncountContentWorkIfDone(OpenWindowRecord* record);

// A record from the pool with text size 9, bold 0, dark background 0, shown 0, the kind and
// frame style, layer 0xFFFF, update box -1, dirty 0, no boxes 0, not highlighted, no title,
// no enclosing record, four empty regions and the rect; linked behind the given record (at
// the head for none), made the port, and the default text style set. False when no memory.
bool NewOpenWindowRecord(const PixelRect& rect, uint16_t frameStyle, uint16_t kind,
                         WindowRecordId* out, WindowRecordId insertBehind);
// The same record outside the list.
bool NewUnlinkedWindowRecord(const PixelRect& rect, uint16_t frameStyle, uint16_t kind,
                             WindowRecordId* out);
// When it is the port, the root record becomes the port; unlinked, its regions and title
// deleted, back to the pool. No slot of the window manager names it afterwards.
void FreeOpenWindowRecord(WindowRecordId record);

// The record in front of the record's group, or none when the group is at the head.
WindowRecordId PredecessorOfRecord(WindowRecordId record);
// The front-most list record that is the record or lies, through enclosing records, inside it.
WindowRecordId GroupFrontOfRecord(WindowRecordId record);
// The record directly in front of the desktop record (the last record without a desktop).
WindowRecordId BackmostWindowRecord();
// The last of the palettes at the head of the list, or none.
WindowRecordId BackmostPaletteRecord();
// True for a document window or the desktop (layer 0), with its object.
bool OwnerObjectOfRecord(WindowRecordId record, CellId* out);
// Whether the record lies inside the other, through its enclosing records.
bool RecordLiesInside(WindowRecordId record, WindowRecordId container);

// The object's open record (runtime attribute 5), when the attribute names a live document
// record of that object.
bool GetObjectWindowRecord(CellId object, WindowRecordId* out);

// The two new-window rects: one for plots and text windows, one for folders, result windows
// and sliders; empty after the reset.
void GetNewPlotWindowRect(PixelRect* out);
void SetNewPlotWindowRect(const PixelRect& rect);
void GetNewFolderWindowRect(PixelRect* out);
void SetNewFolderWindowRect(const PixelRect& rect);

}  // namespace korvel
