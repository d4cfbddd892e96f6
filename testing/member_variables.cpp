/*
 * Makes member variables from C++ vectors and reads them back as vectors, so that tests can
 * compare whole columns. Numbers and 32-bit integers share ValuesMember for the making and DataOf
 * for the reading, while text goes through text vectors both ways. A failed making is reported to
 * the running test and the id is still returned; a failed reading gives an empty vector without a
 * report.
 */
#include "testing/member_variables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

#include "desktop/relation_finding_folders.h"
#include "desktop/variable_relations.h"
#include "lang/object_answers.h"
#include "numeric/special_values.h"
#include "store/cell_readers.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"

namespace korvel::fixtures {

namespace {

// Takes over the caller's hold on the value: the cell is released here whether or not the variable
// was made, so callers pass a fresh cell and do not use it again.
CellId ValuesMember(CellId relation, const std::string& name, CellId value) {
  CellId variable = kNoCell;
  EXPECT_TRUE(MakeVariableFromCell(relation, value, Counted(name), &variable)) << name;
  ReleaseCell(value);
  return variable;
}

template <typename Element>
std::vector<Element> DataOf(CellId variable, ElementType expected) {
  OwnedValue data;
  ElementType type = ElementType::Double;
  BlockId block = kNoBlock;
  // Data of another element type gives an empty result instead of being read as Element.
  if (!GetObjectData(variable, data.out()) || !GetVectorCellBlock(data.id(), &type, &block) ||
      type != expected) {
    return {};
  }
  std::vector<Element> values = ReadBlock<Element>(block);
  int32_t count = 0;
  // The block may hold more elements than the value has: 8 read with a length of 5 leaves the
  // first 5. If the length cannot be read, all are kept.
  if (GetValueLength(data.id(), &count) && static_cast<size_t>(count) < values.size()) {
    values.resize(static_cast<size_t>(count));
  }
  return values;
}

}  // namespace

CellId NewRelationForTest(const std::string& name, int32_t cases) {
  CellId relation = kNoCell;
  EXPECT_TRUE(MakeNewRelation(Counted(name), &relation, cases)) << name;
  return relation;
}

CellId NumberMemberForTest(CellId relation, const std::string& name,
                           const std::vector<double>& values) {
  return ValuesMember(relation, name, NumbersOf(values));
}

CellId LongMemberForTest(CellId relation, const std::string& name,
                         const std::vector<int32_t>& values) {
  return ValuesMember(relation, name, LongsOf(values));
}

CellId TextMemberForTest(CellId relation, const std::string& name,
                         const std::vector<std::string>& items) {
  CellId variable = kNoCell;
  EXPECT_TRUE(MakeVariableFromText(relation, MakeTextVector(items), Counted(name), &variable))
      << name;
  return variable;
}

CellId MemberNamedForTest(CellId relation, const std::string& name) {
  // When two members share the name, the first in member order is returned.
  for (const CellId member : RelationMembers(relation)) {
    if (NameOfObjectForTest(member) == name) return member;
  }
  return kNoCell;
}

std::vector<std::string> MemberNamesForTest(CellId relation) {
  std::vector<std::string> names;
  for (const CellId member : RelationMembers(relation)) {
    names.push_back(NameOfObjectForTest(member));
  }
  return names;
}

std::vector<double> NumbersOfMember(CellId variable) {
  return DataOf<double>(variable, ElementType::Double);
}

std::vector<int32_t> LongsOfMember(CellId variable) {
  return DataOf<int32_t>(variable, ElementType::Long);
}

std::vector<std::string> TextOfMember(CellId variable) {
  // Stays in scope until the items are copied out, since the vector is taken from its cell.
  OwnedValue text;
  TextVector vector;
  if (!TextOfObject(variable, text.out()) || !GetTextVectorOfCell(text.id(), &vector)) return {};
  return ItemsOf(vector);
}

std::vector<std::string> Shown(const std::vector<double>& values) {
  std::vector<std::string> shown;
  for (const double x : values) {
    // Compared as bits, so only this exact pattern becomes "M"; a different NaN is printed as
    // snprintf prints it.
    if (std::bit_cast<uint64_t>(x) == kMissingValueBits) {
      shown.emplace_back("M");
      continue;
    }
    char text[32];
    // Seventeen significant digits tell any two different doubles apart, so 0.1 shows as
    // 0.10000000000000001. The longest result is 24 characters, which fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", x);
    shown.emplace_back(text);
  }
  return shown;
}

}  // namespace korvel::fixtures
