#pragma once
// Which part of the client area each window record owns, kept as the records are shown and
// hidden: a shown record's frame region covers the records behind it and the grey area no
// window covers. Covering takes the area away at once; uncovering only marks the records
// that gained area (dirty bit 5, task level 14) and the grey area for recomputation, which
// the frame pass carries out.

#include "platform/screen_regions.h"
#include "platform/window_records.h"

namespace korvel {

// A region of the caller's, deleted when it goes out of scope; none when it could not be
// made.
class TemporaryRegion {
 public:
  TemporaryRegion() : region_(NewEmptyRegion()) {}
  ~TemporaryRegion() {
    if (region_ != kNoRegion) DeleteSystemObject(region_);
  }
  TemporaryRegion(const TemporaryRegion&) = delete;
  TemporaryRegion& operator=(const TemporaryRegion&) = delete;
  ScreenRegion get() const { return region_; }
  bool made() const { return region_ != kNoRegion; }

 private:
  ScreenRegion region_;
};

// The frame rect grown from the rect by the frame style, the record shown, its frame region
// taken from the records behind it; dirty bit 5.
void ShowCurrentWindowRecord(WindowRecordId record);
// The record hidden: the records behind it that its frame covered are marked, its visible and
// uncovered regions emptied (the frame region is kept).
void HideCurrentWindowRecord(WindowRecordId record);
// From the first record up to the stop (none: to the end), the area (main-window
// coordinates) leaves each shown record's uncovered and visible regions and is used up by
// their frames; what reaches the end leaves the grey region. The caller's region is left as
// it was.
void CoverBehind(WindowRecordId first, WindowRecordId stop, ScreenRegion area);
// The same walk marking each shown record whose frame the area meets; what reaches the end
// marks the grey region for recomputation.
void UncoverBehind(WindowRecordId first, WindowRecordId stop, ScreenRegion area);

// Hidden, the rect moved to the new top left or given the new size (keeping its top left),
// shown again; the port follows when the record is the port.
void SetRecordRectAt(WindowRecordId record, PixelPoint topLeft);
void SetRecordRectSize(WindowRecordId record, int32_t width, int32_t height);
// The segment from the predecessor's successor (the head for none) to the last record is
// relinked behind the record (at the head for none); nothing when that is the predecessor.
// The records it passed give up the area its frames now cover at once, and the records that
// gained area are marked for the frame pass.
void MoveRecordInList(WindowRecordId predecessor, WindowRecordId behind, WindowRecordId last);
// The root record and its region follow the main window's client rect: what the client area
// gained is uncovered, what it lost covered.
void SyncRootRegion();
// A paint request (main-window coordinates): every shown record whose frame the area meets
// gets it back in its frame and content, and what no frame holds goes back to the grey.
void InvalidateScreenRegion(ScreenRegion area);

}  // namespace korvel
