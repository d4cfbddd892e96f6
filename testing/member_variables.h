#pragma once
// Relations and their member variables as the manipulation commands make and read them:
// numbers, 32-bit integers and text made in a relation of the document, and each kind read
// back whole. Missing numbers are written "M" where values are shown as text.

#include <cstdint>
#include <string>
#include <vector>

#include "store/cell_space.h"

namespace korvel::fixtures {

// A new relation object of the name and case count, filed as new relations are.
CellId NewRelationForTest(const std::string& name, int32_t cases);
CellId NumberMemberForTest(CellId relation, const std::string& name,
                           const std::vector<double>& values);
CellId LongMemberForTest(CellId relation, const std::string& name,
                         const std::vector<int32_t>& values);
CellId TextMemberForTest(CellId relation, const std::string& name,
                         const std::vector<std::string>& items);
// The relation's member of that name; kNoCell when it has none.
CellId MemberNamedForTest(CellId relation, const std::string& name);
// The members' names in member order.
std::vector<std::string> MemberNamesForTest(CellId relation);

// The variable's values: empty when they are not of that kind.
std::vector<double> NumbersOfMember(CellId variable);
std::vector<int32_t> LongsOfMember(CellId variable);
std::vector<std::string> TextOfMember(CellId variable);
// Numbers as %.17g, missing ones as "M": vectors with missing values compare whole.
std::vector<std::string> Shown(const std::vector<double>& values);

}  // namespace korvel::fixtures
