/*
 * Collects the settings for a set of random variables in a modal dialog and, once they are
 * accepted, hands them to the generating routine. One RandomDataRequest lives through the whole
 * run: the command fills in its start values, the handler updates it on each message, and the
 * command reads it after the dialog closes. Choosing a distribution, by button or by typing into a
 * parameter field, goes through a single routine that keeps marks and fields in step. OK checks
 * the counts and parameters first, then switches the generator, and last applies a typed seed.
 */
#include "desktop/random_numbers_dialog.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "desktop/random_data.h"
#include "foundation/clamps.h"
#include "foundation/counted_strings.h"
#include "foundation/file_specs.h"
#include "foundation/preferences_store.h"
#include "foundation/string_lists.h"
#include "numeric/random_generators.h"
#include "platform/dialog_templates.h"
#include "platform/field_checks.h"
#include "platform/modal_dialogs.h"
#include "platform/shell_state.h"

namespace korvel {

namespace {

constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kVariablesField = 5;
constexpr int16_t kCasesField = 7;
constexpr int16_t kMuField = 11;
constexpr int16_t kSigmaField = 13;
constexpr int16_t kBernoulliField = 14;
constexpr int16_t kTrialsField = 16;
constexpr int16_t kBinomialProbabilityField = 18;
constexpr int16_t kLambdaField = 19;
constexpr int16_t kSeedField = 21;
constexpr int16_t kFirstDistributionButton = 23;
constexpr int16_t kLastDistributionButton = 27;
constexpr int16_t kGeneratorCombo = 29;
constexpr int16_t kHelpButton = 32;
constexpr int16_t kHelpTopic = 13;

constexpr int16_t kGeneratorNamesList = 40;
constexpr int16_t kGeneratorCount = 3;

// Field names of string list 34.
constexpr int16_t kTrialsName = 6;
constexpr int16_t kLambdaName = 8;
constexpr int16_t kSigmaName = 9;
constexpr int16_t kSamplesName = 11;
constexpr int16_t kObservationsName = 12;
constexpr int16_t kSeedName = 13;
constexpr int16_t kProbabilityName = 16;
constexpr int16_t kMuName = 17;

// Distribution indices as the radio buttons stand, 0 to 4.
constexpr int16_t kUniform = 0;
constexpr int16_t kNormal = 1;
constexpr int16_t kBernoulli = 2;
constexpr int16_t kBinomial = 3;
constexpr int16_t kPoisson = 4;
constexpr int16_t kDistributionCount = 5;

// Each distribution's parameter fields, the first focused when its button is chosen.
struct ParameterFields {
  std::array<int16_t, 2> items;
  int count;
};
// Indexed by distribution, so the rows must stay in the order of the radio buttons. The zeros only
// pad the pairs; count keeps them out of what FieldsOf returns.
constexpr std::array<ParameterFields, kDistributionCount> kParameterFields = {{
    {{0, 0}, 0},
    {{kMuField, kSigmaField}, 2},
    {{kBernoulliField, 0}, 1},
    {{kTrialsField, kBinomialProbabilityField}, 2},
    {{kLambdaField, 0}, 1},
}};

// The span points into the static table, so it stays valid after the call. An index outside 0 to 4
// throws from at().
std::span<const int16_t> FieldsOf(int16_t distribution) {
  const ParameterFields& fields = kParameterFields.at(static_cast<size_t>(distribution));
  return std::span<const int16_t>(fields.items).first(static_cast<size_t>(fields.count));
}

// The distribution whose parameter the item is, or -1.
int16_t OwnerOfField(int16_t item) {
  // No field stands in two rows, so the first match is the only one: item 18 gives 3, binomial.
  // Uniform has no fields and is never returned.
  for (int16_t distribution = 0; distribution < kDistributionCount; ++distribution) {
    for (const int16_t field : FieldsOf(distribution)) {
      if (field == item) return distribution;
    }
  }
  return -1;
}

// What first and second hold depends on the distribution: mu and sigma for normal, the probability
// in first for Bernoulli, trials and probability for binomial, lambda in first for Poisson.
struct RandomDataRequest : DialogDescriptor {
  int16_t distribution = kUniform;
  int32_t variables = 1;
  int32_t cases = 0;
  double first = 0;
  double second = 0;
  int16_t generator = 0;
  bool accepted = false;
};

void GeneratorName(int16_t index, CountedString* text) {
  // Generators count from 0 but the strings of the list from 1, so generator 0 takes string 1.
  CopyListString(text, kGeneratorNamesList, static_cast<int16_t>(index + 1));
}

void ShowCurrentSeed() {
  EnsureRandomSeeded();
  double seed = 0;
  GetRandomSeed(&seed);
  // Adding a half before the fraction is dropped rounds to the nearest integer: 4242.3 shows 4242
  // and 4242.5 shows 4243.
  const std::string digits = std::to_string(SaturatingToInt64(seed + 0.5));
  CountedString text;
  CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()),
                   &text);
  PutItemText(kSeedField, text);
}

// The distribution's button marked, the one before it cleared and its fields emptied.
void ChooseDistribution(RandomDataRequest& request, int16_t distribution, bool focusFirst) {
  // Taken before SelectRadioInGroup, which receives a pointer to request.distribution; afterwards
  // the old distribution could no longer be told, nor its fields cleared.
  const int16_t previous = request.distribution;
  if (distribution != previous) {
    SelectRadioInGroup(kFirstDistributionButton,
                       static_cast<int16_t>(kFirstDistributionButton + distribution),
                       &request.distribution);
    for (const int16_t field : FieldsOf(previous)) ClearItemText(field);
  }
  const std::span<const int16_t> fields = FieldsOf(distribution);
  // Typing passes false, so the focus stays in the field being typed into. Uniform has no first
  // field to focus.
  if (focusFirst && !fields.empty()) FocusItemSelectAll(fields.front());
}

bool ReadParameters(RandomDataRequest& request) {
  // A refused attempt may have left values of another distribution. Poisson sets only first, so a
  // binomial probability would otherwise linger in second.
  request.first = 0;
  request.second = 0;
  switch (request.distribution) {
    case kNormal:
      return ReadFiniteNumberField(kMuField, kMuName, &request.first) &&
             ReadPositiveNumberField(kSigmaField, kSigmaName, &request.second);
    case kBernoulli:
      return ReadOpenUnitField(kBernoulliField, kProbabilityName, &request.first);
    case kBinomial: {
      // Read as an integer to refuse entries such as 2.5, then widened to double, which holds any
      // int32_t exactly.
      int32_t trials = 0;
      if (!ReadPositiveIntegerField(kTrialsField, kTrialsName, &trials)) return false;
      request.first = trials;
      return ReadOpenUnitField(kBinomialProbabilityField, kProbabilityName, &request.second);
    }
    case kPoisson:
      return ReadPositiveNumberField(kLambdaField, kLambdaName, &request.first);
    default:
      return true;
  }
}

// A generator chosen anew takes over the state of the one in force, seeded with its seed.
void ApplyGeneratorChoice(int16_t generator) {
  const auto chosen = static_cast<uint16_t>(generator);
  // Keeping the same generator must not reseed it, so that its sequence runs on from one command
  // to the next.
  if (chosen == GetWordPreference(kGeneratorKindPreference)) return;
  SetWordPreference(kGeneratorKindPreference, chosen);
  EnsureRandomSeeded();
  double seed = 0;
  GetRandomSeed(&seed);
  SetRandomSeed(&seed);
}

bool ReadTypedSeed() {
  CountedString text;
  ReadItemText(kSeedField, &text);
  // An empty field is a valid answer: the generator goes on from its present state.
  if (CountedLength(text) == 0) return true;
  double seed = 0;
  if (!ReadPositiveNumberField(kSeedField, kSeedName, &seed)) return false;
  // Compared as doubles, because a typed 3000000000 would not fit the int32_t limit. 2147483647
  // passes and 2147483648 is refused.
  if (seed > static_cast<double>(kLargestSeed)) {
    ComplainAboutField(kSeedField, kSeedName, kComplainNotIntegerBetween,
                       static_cast<int32_t>(kLargestSeed));
    return false;
  }
  SetTypedRandomSeed(seed);
  return true;
}

bool Accept(RandomDataRequest& request) {
  if (!ReadPositiveIntegerField(kCasesField, kObservationsName, &request.cases) ||
      !ReadPositiveIntegerField(kVariablesField, kSamplesName, &request.variables) ||
      !ReadParameters(request)) {
    return false;
  }
  // The switch must come before the seed is read, so that a typed seed reaches the newly chosen
  // generator.
  ApplyGeneratorChoice(request.generator);
  return ReadTypedSeed();
}

void Open(RandomDataRequest& request) {
  PutItemLong(kVariablesField, 1);
  FocusItemSelectAll(kVariablesField);
  // A seed shown here is read back by OK like a typed one, so accepting it reseeds with the
  // rounded value.
  if (GetEventModifiers().yModifier) ShowCurrentSeed();
  request.distribution = kUniform;
  SetCheckBox(kFirstDistributionButton, true);
  PutItemLong(kCasesField, request.cases);
  FillComboBox(kGeneratorCombo, kGeneratorCount, GeneratorName, &request.generator,
               static_cast<int16_t>(GetWordPreference(kGeneratorKindPreference)));
}

void RandomDataHandler(DialogDescriptor& descriptor) {
  // The cast holds because this handler is installed only on a RandomDataRequest.
  auto& request = static_cast<RandomDataRequest&>(descriptor);
  // Message 0 is the opening call; the later ones carry the item that was hit or typed into.
  if (descriptor.message == 0) {
    Open(request);
    return;
  }
  const auto item = static_cast<int16_t>(descriptor.item);
  if (item >= kFirstDistributionButton && item <= kLastDistributionButton) {
    ChooseDistribution(request, static_cast<int16_t>(item - kFirstDistributionButton), true);
    return;
  }
  if (const int16_t owner = OwnerOfField(item); owner >= 0) {
    ChooseDistribution(request, owner, false);
    return;
  }
  switch (item) {
    case kOk:
      // A refused entry leaves end unset, which keeps the dialog open for correction.
      if (Accept(request)) {
        request.accepted = true;
        request.end = true;
      }
      break;
    case kCancel: request.end = true; break;
    case kGeneratorCombo: GetComboSelection(kGeneratorCombo, &request.generator); break;
    case kHelpButton: OpenHelpIndex(kHelpTopic, 0); break;
    default: break;
  }
}

}  // namespace

void GenerateRandomNumbersCommand() {
  RandomDataRequest request;
  request.templateId = kRandomDataTemplate;
  request.handler = RandomDataHandler;
  request.cases = DefaultNewDataCaseCount();
  RunModalDialog(request);
  if (!request.accepted) return;
  // The dialog counts distributions from 0 and the enumeration from 1, so Poisson goes from 4 to
  // 5.
  GenerateRandomVariables(static_cast<RandomDistribution>(request.distribution + 1),
                          request.cases, request.first, request.second, request.variables);
}

}  // namespace korvel
