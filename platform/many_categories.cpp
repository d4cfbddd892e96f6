/*
 * Counts a variable's categories through its category mapping and puts a yes/no question once the
 * count reaches a preference. An OwnedValue holds the mapping, so leaving the function by any
 * return lets it go.
 */
#include "platform/many_categories.h"

#include <string>

#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "foundation/preferences_store.h"
#include "lang/object_answers.h"
#include "platform/message_boxes.h"
#include "store/object_names.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

constexpr int16_t kCategoryWarningPreference = 0;
constexpr ErrorCode kSilentCancel = 716;

std::string TextOf(const CountedString& counted) {
  const std::span<const uint8_t> bytes = CountedText(counted);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

bool ConfirmManyCategories(CellId variable) {
  OwnedValue mapping;
  if (!CategoriesOfObject(variable, mapping.out())) return false;
  int32_t categories = 0;
  int32_t cases = 0;
  MappingTargetCaseCount(mapping.id(), &categories);
  MappingSourceCaseCount(mapping.id(), &cases);
  if (ErrorPending()) return false;
  // Zero is tested separately, since a preference of 0 or less would otherwise ask about no
  // categories. With 50, a count of 49 passes and 50 asks.
  if (categories == 0 || categories < GetLongPreference(kCategoryWarningPreference)) return true;
  CountedString name;
  GetDisplayName(variable, &name);
  CountedString number;
  FormatInteger(categories, &number);
  const std::string question = ListedText(24, 1) + TextOf(name) + ListedText(80, 2) +
                               TextOf(number) + ListedText(80, 3);
  if (AskYesNo(question)) return true;
  // Callers see a failure with an error pending, yet ShowPendingError displays nothing for this
  // code.
  PostError(kSilentCancel);
  return false;
}

}  // namespace korvel
