#include "addin/addin_strings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tolvex {

namespace {

struct AddInString {
  int32_t id;
  std::string_view text;
};

// Sorted by id.
constexpr std::array<AddInString, 17> kAddInStrings = {{
    {2006, "Untitled"},
    {2011, "String found within numeric column;  will be converted to a number."},
    {2014, "At least one cell contains an error.  The value will be set to zero in Korvel."},
    {3004, "too many columns were selected"},
    {3008, "cannot extract data from Excel"},
    {3017, "out of memory"},
    {3018, "argument must be a number"},
    {3020, "the text argument cannot be converted into a selection range"},
    {3021, "the text argument cannot be converted into a selection range"},
    {3022, "the range is too long"},
    {3023, "a recalculation must first be performed"},
    {3024, "the number of rows is different"},
    {3025, "no cells have been selected"},
    {3026, "argument must be a selection"},
    {3027, "only a single cell has been selected"},
    {3050, "argument must be a string"},
    {3051, "no worksheet is active"},
}};

static_assert(std::is_sorted(kAddInStrings.begin(), kAddInStrings.end(),
                             [](const AddInString& a, const AddInString& b) {
                               return a.id < b.id;
                             }));

}  // namespace

bool LoadAddInString(int32_t id, std::string* text) {
  const auto* found = std::lower_bound(
      kAddInStrings.begin(), kAddInStrings.end(), id,
      [](const AddInString& entry, int32_t wanted) { return entry.id < wanted; });
  if (found == kAddInStrings.end() || found->id != id) return false;
  *text = std::string(found->text.substr(0, kAddInStringLimit));
  return true;
}

}  // namespace tolvex
