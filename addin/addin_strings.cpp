/*
 * Looks up the add-in's fixed messages and message fragments by number. The table is built at
 * compile time and searched by halving, so its rows must stay in ascending order of id; a
 * compile-time check refuses a descending pair. LoadAddInString copies the text it finds into the
 * caller's string and keeps no state between calls.
 */
#include "addin/addin_strings.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace tolvex {

namespace {

struct AddInString {
  int32_t id;
  // Points into a string literal, so a row owns nothing and its text lasts as long as the program.
  // Blanks at the ends, as in 2002 and 2003, are part of the text.
  std::string_view text;
};

// Sorted by id.
constexpr AddInString kAddInStrings[] = {
    {2002, "Could not "},
    {2003, " because "},
    {2004, "Variable"},
    {2005, "The help file is missing."},
    {2006, "Untitled"},
    {2007, "launch the dialog"},
    {2009, "transfer the data"},
    {2011, "String found within numeric column;  will be converted to a number."},
    {2014, "At least one cell contains an error.  The value will be set to zero in Korvel."},
    {3000, "access denied (is the file read-only?)"},
    {3001, "the file name association is incomplete or invalid"},
    {3004, "too many columns were selected"},
    {3005, "the DDE transaction could not be completed because other DDE transactions were "
           "being processed"},
    {3006, "the DDE transaction could not be completed because the request timed out"},
    {3007, "the disk is full"},
    {3008, "cannot extract data from Excel"},
    {3009, "the file was not found"},
    {3010, "too many open files"},
    {3011, "of a general failure - make sure Korvel has been installed properly"},
    {3012, "invalid data"},
    {3013, "invalid drive"},
    {3014, "the file name is invalid"},
    {3015, "invalid handle"},
    {3016, "the file, folder, or volume is locked"},
    {3017, "out of memory"},
    {3018, "argument must be a number"},
    {3019, "the path was not found"},
    {3020, "the text argument cannot be converted into a selection range"},
    {3021, "the text argument cannot be converted into a selection range"},
    {3022, "the range is too long"},
    {3023, "a recalculation must first be performed"},
    {3024, "the number of rows is different"},
    {3025, "no cells have been selected"},
    {3026, "argument must be a selection"},
    {3027, "only a single cell has been selected"},
    {3028, "there has been a sharing violation"},
    {3050, "argument must be a string"},
    {3051, "no worksheet is active"},
    {3052, "a write fault occurred"},
    {3053, "the file exists and is not a Korvel interchange file"},
    {3054, "the file is not a complete Korvel interchange file"},
};

// Equal neighbouring ids pass this check, and the search would then find only the first of them.
static_assert(std::is_sorted(std::begin(kAddInStrings), std::end(kAddInStrings),
                             [](const AddInString& a, const AddInString& b) {
                               return a.id < b.id;
                             }));

}  // namespace

bool LoadAddInString(int32_t id, std::string* text) {
  const auto* found = std::lower_bound(
      std::begin(kAddInStrings), std::end(kAddInStrings), id,
      [](const AddInString& entry, int32_t wanted) { return entry.id < wanted; });
  // The search gives the first row whose id is not below the wanted one, so a gap needs the second
  // test: 2008 lands on 2009 and fails. An id above 3054 gives the end, which must be ruled out
  // before it is dereferenced. On failure text is left unchanged.
  if (found == std::end(kAddInStrings) || found->id != id) return false;
  *text = std::string(found->text.substr(0, kAddInStringLimit));
  return true;
}

}  // namespace tolvex
