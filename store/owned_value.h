#pragma once
// One reference to a value cell, released when the holder goes: for the temporaries of the
// value operations (coerced operands, partial results) that must be let go on every path
// but the one that hands the cell out.

#include "store/cell_space.h"

namespace korvel {

class OwnedValue {
 public:
  OwnedValue() = default;
  // Takes over a reference the caller owns.
  explicit OwnedValue(CellId cell) : cell_(cell) {}
  ~OwnedValue() { ReleaseCellIfAny(cell_); }
  OwnedValue(const OwnedValue&) = delete;
  OwnedValue& operator=(const OwnedValue&) = delete;

  // For a routine that hands back a reference; a reference held before is released.
  CellId* out() {
    Reset();
    return &cell_;
  }
  CellId id() const { return cell_; }
  // Hands the reference out; the holder is empty afterwards.
  CellId Release() {
    const CellId cell = cell_;
    cell_ = kNoCell;
    return cell;
  }
  void Reset() {
    ReleaseCellIfAny(cell_);
    cell_ = kNoCell;
  }

 private:
  CellId cell_ = kNoCell;
};

}  // namespace korvel
