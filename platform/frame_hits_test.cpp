#include "platform/frame_hits.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/preferences_store.h"
#include "platform/window_frames.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

constexpr int16_t kCloseBoxOnRight = 65;

struct HitCase {
  int16_t v;
  int16_t h;
  FramePart part;
};

std::string Where(const HitCase& c) {
  return "(" + std::to_string(c.v) + ", " + std::to_string(c.h) + ")";
}

OpenWindowRecord Record(uint16_t style, const PixelRect& content) {
  OpenWindowRecord record;
  record.frameStyle = style;
  record.rect = content;
  record.frameRect = ExpandToFrameRect(content, style);
  record.shown = 1;
  return record;
}

void ExpectHits(const OpenWindowRecord& record, std::initializer_list<HitCase> cases,
                const char* frame) {
  for (const HitCase& c : cases) {
    EXPECT_EQ(FramePartAt(record, PixelPoint{c.v, c.h}).part, c.part) << frame << " " << Where(c);
  }
}

constexpr FramePart kOut = FramePart::kNothing;
constexpr FramePart kContent = FramePart::kContent;
constexpr FramePart kTitle = FramePart::kTitle;
constexpr FramePart kClose = FramePart::kCloseBox;
constexpr FramePart kZoom = FramePart::kZoomBox;
constexpr FramePart kUpdate = FramePart::kUpdateBox;
constexpr FramePart kSelection = FramePart::kSelectionBox;

class FrameHits : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllModulesForTest(); }
};

// A titled frame around the content {40, 60, 200, 300}: its frame rect {25, 59, 201, 301}, the
// bar {26, 60, 39, 300}. Points on both sides of each part's edges; the rows at or above the
// content's top row (the outline, the separator and the first content row) are the title's
// wherever no box lies.
TEST_F(FrameHits, TitledFrameWithBoxesCloseBoxOnTheLeft) {
  SetFlagPreference(kCloseBoxOnRight, false);
  OpenWindowRecord record = Record(kTitledFrame, PixelRect{40, 60, 200, 300});
  record.updateBox = 0;
  ExpectHits(record,
             {{24, 100, kOut},       {25, 100, kTitle},     {26, 58, kOut},
              {26, 59, kTitle},      {26, 60, kClose},      {38, 72, kClose},
              {25, 66, kTitle},      {39, 66, kTitle},      {32, 73, kTitle},
              {32, 74, kUpdate},     {38, 86, kUpdate},     {32, 87, kTitle},
              {39, 80, kTitle},      {32, 272, kTitle},     {32, 273, kSelection},
              {38, 285, kSelection}, {32, 286, kTitle},     {32, 287, kZoom},
              {38, 299, kZoom},      {32, 300, kTitle},     {32, 301, kOut},
              {40, 100, kTitle},     {40, 66, kTitle},      {41, 100, kContent},
              {41, 59, kContent},    {200, 300, kContent},  {201, 100, kOut}},
             "titled");
  EXPECT_EQ(FramePartAt(record, PixelPoint{30, 65}).box, (PixelRect{26, 60, 39, 73}));
  EXPECT_EQ(FramePartAt(record, PixelPoint{30, 290}).box, (PixelRect{26, 287, 39, 300}));
  // Without an update box the title reaches the close box's gap.
  record.updateBox = -1;
  ExpectHits(record, {{32, 74, kTitle}, {32, 80, kTitle}, {32, 73, kTitle}}, "no update box");
}

// The close-box preference puts close, zoom and selection boxes at the right end, the update
// box at the left.
TEST_F(FrameHits, TitledFrameCloseBoxOnTheRight) {
  SetFlagPreference(kCloseBoxOnRight, true);
  OpenWindowRecord record = Record(kTitledFrame, PixelRect{40, 60, 200, 300});
  record.updateBox = 2;
  ExpectHits(record,
             {{32, 59, kTitle},      {32, 60, kUpdate},     {32, 72, kUpdate},
              {32, 73, kTitle},      {32, 258, kTitle},     {32, 259, kSelection},
              {32, 271, kSelection}, {32, 272, kTitle},     {32, 273, kZoom},
              {32, 285, kZoom},      {32, 286, kTitle},     {32, 287, kClose},
              {32, 299, kClose},     {32, 300, kTitle},     {41, 290, kContent}},
             "close right");
  EXPECT_EQ(FramePartAt(record, PixelPoint{30, 290}).box, (PixelRect{26, 287, 39, 300}));
}

// A corkboard member's bar has no close or zoom box: where they would lie is the title.
TEST_F(FrameHits, TitledFrameWithoutBoxes) {
  for (bool right : {false, true}) {
    SetFlagPreference(kCloseBoxOnRight, right);
    OpenWindowRecord record = Record(kTitledFrame, PixelRect{40, 60, 200, 300});
    record.noBoxes = 1;
    record.updateBox = 1;
    ExpectHits(record,
               {{32, 60, kUpdate},    {32, 72, kUpdate},     {32, 73, kTitle},
                {32, 286, kTitle},    {32, 287, kSelection}, {38, 299, kSelection},
                {32, 300, kTitle},    {32, 275, kTitle},     {32, 100, kTitle},
                {41, 100, kContent}},
               right ? "no boxes, close right" : "no boxes");
  }
}

// A palette: its close box, else the title bar; below it the content.
TEST_F(FrameHits, PaletteFrame) {
  for (bool right : {false, true}) {
    SetFlagPreference(kCloseBoxOnRight, right);
    const OpenWindowRecord record = Record(kPaletteFrame, PixelRect{40, 60, 100, 140});
    const int16_t closeLeft = right ? 127 : 60;
    ExpectHits(record,
               {{24, 100, kOut},
                {25, closeLeft, kTitle},
                {26, closeLeft, kClose},
                {38, static_cast<int16_t>(closeLeft + 12), kClose},
                {26, static_cast<int16_t>(right ? closeLeft - 1 : closeLeft + 13), kTitle},
                {40, 100, kTitle},
                {41, 100, kContent},
                {100, 100, kContent},
                {101, 100, kOut}},
               right ? "palette, close right" : "palette");
  }
}

// A thin frame: the content rect is the content, the one-pixel outline a close box whose
// rect is the whole frame rect; the desktop's frame acts the same.
TEST_F(FrameHits, ThinFrameOutlineIsACloseBox) {
  for (uint16_t style : {kThinFrame, kDesktopFrame}) {
    const OpenWindowRecord record = Record(style, PixelRect{40, 60, 100, 140});
    ExpectHits(record,
               {{38, 100, kOut},     {39, 100, kClose},   {40, 59, kClose},
                {40, 60, kContent},  {99, 139, kContent}, {99, 140, kClose},
                {100, 100, kClose},  {100, 141, kOut},    {101, 100, kOut}},
               "thin");
    EXPECT_EQ(FramePartAt(record, PixelPoint{39, 100}).box, (PixelRect{39, 59, 101, 141}));
  }
  // Any other style has no frame to hit.
  const OpenWindowRecord other = Record(7, PixelRect{40, 60, 100, 140});
  ExpectHits(other, {{50, 100, kOut}}, "style 7");
}

}  // namespace
}  // namespace korvel
