#pragma once
// Slide shows: a slide (type code 27, a result window of subkind 12) lists the objects whose
// windows lie on it in -99, each naming it in -98. The slides of one show are the icons of
// one folder in its order; the current slide is role 3, the marked one role 4. Changing the
// current slide posts task level 20, which closes the windows of the other slides and queues
// the current slide's to open.

#include <cstdint>
#include <vector>

#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kSlideTypeCode = 27;
inline constexpr uint16_t kSlideSubkind = 12;

bool IsSlide(CellId object);

// The show's sequence: the folder's contents, the current slide's index in it (its last
// occurrence; -1 when none or not listed) and the count.
struct SlideList {
  std::vector<int32_t> ids;
  int32_t position = -1;
  int32_t count = 0;
};
bool GetSlideList(SlideList* out);

// The index a step shows from position p of n: kNoSlideStep shows nothing, kSlideAlertStep
// is the alert that there are no more slides.
enum class SlideStep { kFirst, kNext, kPrevious, kLast };
inline constexpr int32_t kNoSlideStep = -1;
inline constexpr int32_t kSlideAlertStep = -2;
int32_t SlideStepIndex(SlideStep step, int32_t position, int32_t count);

// When it differs from role 3: role 3 := slide (or -1) and task level 20 is posted.
void SetCurrentSlide(CellId slide);
void EndSlideShow();
// When the object lies on a slide (-98), that slide becomes the current one: run for every
// object queued to open.
void SwitchToSlideOfObject(CellId object);
// Task level 20.
void ApplySlideChange();
void RedrawSlideStrip();

void OpenSlideStrip();
void FirstSlide();
void NextSlide();
void PreviousSlide();
void LastSlide();
void NewSlide();
void LocateSlideIcon();
void ToggleSlideMark();
void ReturnToMarkedSlide();
void GoToSlideNumber();
void ShowSelectedSlideIcon();
void LeaveOrFirstSlide();

// The current window joins the current slide, or leaves the slide it is on; with Shift,
// the window of every selected icon.
void ToggleWindowsOnSlide();
void ToggleWindowOnSlide();
// Room on the slide first, then the object leaves its other holders: a failure leaves it
// where it was.
void AddWindowToSlide(CellId object, CellId slide);
bool LinkWindowToSlide(CellId object, CellId slide);
// False unless the object lies on this slide.
bool UnlinkWindowFromSlide(CellId object, CellId slide);

}  // namespace korvel
