#pragma once
// Variable windows for tests: a new document on the headless backend, member variables of
// new relations whose line i reads "i", their windows opened where a test puts them, and
// presses, drags and releases in them as the main window takes them.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "store/cell_space.h"

namespace korvel {

class VariableWindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A relation object of n cases with one member whose item i is "i" (or the items given).
  CellId NewRelation(int32_t cases);
  CellId NewMember(CellId relationObject, int32_t cases);
  // The variable's window opened and activated with its content at the main-window rect,
  // its passes run and left current.
  void OpenAt(CellId variable, const PixelRect& content);
  // The content rect in the main window of the variable's open window.
  PixelRect ContentOf(CellId variable) const;

  // A press at a local point of the current window, then held or released: moves (local
  // points) follow while held, the release at the last one.
  void Press(int32_t h, int32_t v, bool shift = false, bool right = false);
  void DragThrough(const std::vector<PixelPoint>& points, bool right = false);

  // The relation's selected cases, in order.
  static std::vector<int32_t> SelectedCases(CellId relationObject);
  // The pixels of a main-window rect.
  static std::vector<uint32_t> PixelsOf(const PixelRect& rect);
  // What the current window's rows show when drawn afresh.
  std::vector<uint32_t> FreshRows();
  PixelRect RowsInMainWindow() const;

  CellId current_ = kNoCell;
};

}  // namespace korvel
