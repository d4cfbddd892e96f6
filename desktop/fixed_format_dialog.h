#pragma once
// "Fixed Format Field Definition": the text taken as records of one length, the sum of the
// field lengths defined one by one, each field a variable.

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/counted_strings.h"

namespace korvel {

struct FixedField {
  int32_t length = 0;
  CountedString name;
};

// The cases the fields make of the text: whole records, and a last partial record that holds
// anything but spaces and line ends (its fields cut where the text ends).
int32_t FixedFormatCaseCount(std::span<const uint8_t> text, int32_t recordLength);
// The fields as variables in the relation found or made for the title.
void MakeFixedFormatVariables(std::span<const uint8_t> text, const CountedString& title,
                              const std::vector<FixedField>& fields);
// The dialog, then the variables when it ends with Done and some field.
void ImportFixedFormat(std::span<const uint8_t> text, const CountedString& title);

}  // namespace korvel
