#pragma once
// Formula trees built by hand for the evaluation tests (the formula parser comes later):
// variables holding values, constant and call nodes, derived variables over a tree, and the
// result of evaluating a cell written as DescribeValue writes it. Everything is made in the
// object store of an ObjectStoreTest and freed with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel::fixtures {

// A new relation cell of the cases.
CellId RelationOf(int32_t cases);
// A variable (icon kind 25) named, its data (-96) the value and its relation (-30) the
// relation; it takes both references.
CellId VariableOf(std::string_view name, CellId value, CellId relation);
// A variable of numbers in a new relation of as many cases.
CellId NumberVariable(std::string_view name, const std::vector<double>& values);
// The object's value as numbers, case by case; empty when it has no value.
std::vector<double> NumbersOfObject(CellId object);
CellId NumberConstant(double x);
CellId TextConstant(const std::string& text);
// A call node with its arguments as -36, -37 and -64.
CellId Call(int16_t function, const std::vector<CellId>& arguments);
// A call node with its arguments as the list -47.
CellId ListCall(int16_t function, const std::vector<CellId>& arguments);
// A derived variable (window kind 15) whose formula is the tree.
CellId DerivedOf(CellId tree, std::string_view name);
// ValueOfCell of the cell, described; "false" when it fails, the error code when one is
// posted (which is then cleared).
std::string Evaluated(CellId cell);
// The relation of an object, "rel:cases", "none", or the error code (cleared).
std::string RelationText(CellId object);
// The links the object recorded under the context key: their targets and link keys.
std::vector<std::pair<CellId, PropertyKey>> RecordedLinks(CellId object, PropertyKey contextKey);
// The objects waiting on the pending-update list, oldest first.
std::vector<CellId> PendingUpdateList();

}  // namespace korvel::fixtures
