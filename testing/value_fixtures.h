#pragma once
// Value cells written as C++ values in tests: typed vectors, masks and lists. Each expects
// success and hands back the one reference the test owns.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/cell_constructors.h"
#include "testing/block_fixtures.h"

namespace korvel::fixtures {

template <typename Element>
CellId TypedVectorOf(ElementType type, const std::vector<Element>& elements) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewTypedVectorCell(type, MakeBlock(elements), static_cast<int32_t>(elements.size()),
                                 &cell));
  return cell;
}

inline CellId NumbersOf(const std::vector<double>& values) {
  return TypedVectorOf(ElementType::Double, values);
}

// A boolean vector: as a mask, 0 for a case that takes part.
inline CellId BooleansOf(const std::vector<uint8_t>& bytes) {
  return TypedVectorOf(ElementType::Boolean, bytes);
}

// A text vector of the items.
inline CellId TextsOf(const std::vector<std::string>& items) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewTextVectorCell(MakeTextVector(items), &cell));
  return cell;
}

// A string of the bytes (which may pass 255).
inline CellId StringOf(const std::string& text) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewStringCell(
      MakeBlock(std::vector<uint8_t>(text.begin(), text.end())), &cell));
  return cell;
}

inline CellId LongsOf(const std::vector<int32_t>& values) {
  return TypedVectorOf(ElementType::Long, values);
}

// A value reference to the value in the relation (the single-case relation by default); the
// reference takes over the caller's reference to the value.
inline CellId RefValOf(CellId value, CellId relation = kNoCell) {
  CellId reference = kNoCell;
  EXPECT_TRUE(NewRefValCell(value, relation == kNoCell ? SingleCaseRelation() : relation,
                            &reference));
  ReleaseCell(value);
  return reference;
}

// A value reference list that takes the references; -1 is an empty slot.
inline CellId RefValListOf(const std::vector<CellId>& references) {
  CellId list = kNoCell;
  EXPECT_TRUE(NewReferenceListCell(CellKind::KindRefVal, MakeBlock(references),
                                   static_cast<int32_t>(references.size()), &list));
  return list;
}

// A KindCellList that takes the references of its items.
inline CellId ListOf(const std::vector<CellId>& items) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewListCell(MakeBlock(items), static_cast<int32_t>(items.size()), &cell));
  return cell;
}

}  // namespace korvel::fixtures
