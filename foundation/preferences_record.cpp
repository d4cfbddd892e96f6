/*
 * Converts the option globals to and from a 280-byte record, driven by one table that ties a byte
 * offset to a member of the options. Filling zeroes the record, then writes signature, constants
 * and options; applying reads the same offsets back and corrects two palette choices. The default
 * pass walks that table too, so a new row takes part in all three. Everything works on a single
 * options object without locking.
 */
#include "foundation/preferences_record.h"

#include <bit>
#include <cstring>
#include <variant>

namespace korvel {

namespace {

// Integers are copied as raw bytes, so the low byte must come first: the signature 4018, or
// 0x0FB2, is stored as B2 0F 00 00.
static_assert(std::endian::native == std::endian::little,
              "the record is stored as the options lie in memory");

using OptionMember = std::variant<uint8_t PreferenceOptions::*, int16_t PreferenceOptions::*,
                                  int32_t PreferenceOptions::*>;

// The alternative held in member also fixes how many bytes the field takes: 1, 2 or 4. A row
// therefore carries no width of its own.
struct RecordOption {
  uint16_t offset;
  OptionMember member;
  // False makes the default pass leave the member as it is, which only the returnKeyAction row
  // asks for.
  bool hasDefault;
  // Held in the widest member type and narrowed on use, so it must fit the member it belongs to.
  int32_t defaultValue;
};

// The width must be 1, 2 or 4; the fill loop writes nothing for another value.
struct RecordConstant {
  uint16_t offset;
  uint8_t width;
  int32_t value;
};

using O = PreferenceOptions;

// The option fields, by offset, with their defaults.
constexpr RecordOption kRecordOptions[] = {
    {4, &O::brushExtentVertical, true, 10},
    {6, &O::brushExtentHorizontal, true, 10},
    {8, &O::selectedTool, true, 4},
    {10, &O::selectedSelectionMode, true, 0},
    {16, &O::rotationSensitivity, true, 32000},
    {22, &O::returnKeyAction, false, 0},
    {30, &O::firstPlotFlag, true, 1},
    {31, &O::secondPlotFlag, true, 1},
    {32, &O::rotatingPlotCentre, true, 0},
    {34, &O::rotatingPlotScale, true, 0},
    {112, &O::sortAppendMissing, true, 1},
    {113, &O::sortAscending, true, 1},
    {114, &O::sortNumeric, true, 1},
    {115, &O::rankAscending, true, 1},
    {116, &O::rankNumeric, true, 1},
    {117, &O::rankAverageTies, true, 1},
    {118, &O::regressionPredicted, true, 0},
    {119, &O::regressionResiduals, true, 0},
    {120, &O::regressionConstant, true, 1},
    {121, &O::regressionLeverage, true, 0},
    {122, &O::regressionInternallyStudentized, true, 0},
    {123, &O::regressionExternallyStudentized, true, 0},
    {124, &O::regressionDffits, true, 0},
    {125, &O::regressionCooksDistance, true, 0},
    {136, &O::principalComponentsBasis, true, 0},
    {138, &O::principalComponentsSaveSummary, true, 1},
    {139, &O::principalComponentsSaveBasis, true, 1},
    {140, &O::principalComponentsSaveVectors, true, 1},
    {141, &O::principalComponentsSaveEigenvalues, true, 1},
    {158, &O::boxPlotMedianIntervals, true, 1},
    {160, &O::testType, true, 0},
    {162, &O::testDefault162, true, 0},
    {194, &O::testDefault194, true, 0},
    {196, &O::clusterLinkage, true, 0},
    {266, &O::regressionHadiInfluence, true, 0},
    {274, &O::keptOption274, true, 1},
};

// Bytes 126-134: kept options, 0 but for 127.
constexpr uint16_t kKeptOptionsOffset = 126;
// Index i is record byte 126 + i, so the 1 at index 1 lands in byte 127.
constexpr std::array<uint8_t, 9> kKeptOptionDefaults = {0, 1, 0, 0, 0, 0, 0, 0, 0};

// Fields always written with these values and ignored when read.
constexpr RecordConstant kRecordConstants[] = {
    {20, 1, 0},  {21, 1, 1},  {24, 2, 1},   {26, 2, 12}, {28, 1, 0},  {29, 1, 0},  {142, 1, 1},
    {143, 1, 0}, {144, 1, 0}, {145, 1, 0},  {146, 1, 1}, {147, 1, 1}, {148, 1, 0}, {149, 1, 0},
    {150, 1, 0}, {152, 1, 1}, {153, 1, 1},  {154, 1, 0}, {155, 1, 0}, {156, 1, 0}, {230, 2, 0},
    {232, 4, 0}, {236, 2, 8}, {238, 2, 1},  {240, 2, 8}, {244, 2, 0}, {248, 4, 0}, {261, 1, 1},
    {262, 1, 1}, {263, 1, 0}, {268, 4, 21}, {272, 1, 0}, {273, 1, 0}, {276, 1, 1},
};

// Highest accepted value, inclusive: 0 through 11 pass.
constexpr int16_t kLastTool = 11;
constexpr int16_t kLastSelectionMode = 4;
// Repeats the default in the selectedTool row, so the two have to change together.
constexpr int16_t kDefaultToolWord = 4;
constexpr int16_t kDefaultSelectionModeWord = 0;

// Starts with the struct's zeros; the table's defaults arrive through ResetPreferenceOptions or
// DefaultPreferencesRecordOptions.
PreferenceOptions options;

// The type of value decides how many bytes are written. memcpy is used because the byte array
// promises no alignment for wider types. Offset plus size must stay within the record, as nothing
// here checks it.
template <typename Value>
void Store(PreferencesRecord* record, uint16_t offset, Value value) {
  std::memcpy(record->data() + offset, &value, sizeof value);
}

template <typename Value>
Value Load(const PreferencesRecord& record, uint16_t offset) {
  Value value;
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

}  // namespace

const PreferenceOptions& GetPreferenceOptions() { return options; }
PreferenceOptions& MutablePreferenceOptions() { return options; }

void ResetPreferenceOptions() {
  // Clears the whole object first because the default pass skips returnKeyAction; without this a 1
  // there would survive the reset.
  options = PreferenceOptions{};
  DefaultPreferencesRecordOptions();
}

void FillPreferencesRecord(PreferencesRecord* record) {
  // Bytes that no table names, such as 12 to 15, come out as 0 whatever the caller's record held.
  record->fill(0);
  Store(record, 0, kPreferencesRecordSignature);
  for (const RecordConstant& constant : kRecordConstants) {
    // The casts choose Store's width. Stored as int32_t, the one-byte constant at 261 would spill
    // over bytes 262 to 264.
    if (constant.width == 1) Store(record, constant.offset, static_cast<uint8_t>(constant.value));
    if (constant.width == 2) Store(record, constant.offset, static_cast<int16_t>(constant.value));
    if (constant.width == 4) Store(record, constant.offset, constant.value);
  }
  for (const RecordOption& field : kRecordOptions) {
    // The lambda is instantiated for each member type, so rotationSensitivity fills bytes 16 to 19
    // and brushExtentVertical bytes 4 and 5.
    std::visit([&](auto member) { Store(record, field.offset, options.*member); }, field.member);
  }
  std::memcpy(record->data() + kKeptOptionsOffset, options.keptOptions126.data(),
              options.keptOptions126.size());
}

void ApplyPreferencesRecord(const PreferencesRecord& record) {
  for (const RecordOption& field : kRecordOptions) {
    std::visit(
        [&](auto member) {
          using Value = std::remove_reference_t<decltype(options.*member)>;
          // For brushExtentVertical Value is int16_t, read from bytes 4 and 5. The reference is
          // stripped because decltype of a .* expression on an lvalue yields one, and Load needs a
          // plain object to copy into.
          options.*member = Load<Value>(record, field.offset);
        },
        field.member);
  }
  std::memcpy(options.keptOptions126.data(), record.data() + kKeptOptionsOffset,
              options.keptOptions126.size());
  // A damaged file's tool or mode would pick no cell of its palette.
  if (options.selectedTool < 0 || options.selectedTool > kLastTool) options.selectedTool = kDefaultToolWord;
  // Mode 4 stays, while 5 or -1 becomes 0. Other options, apart from the tool above, are kept as
  // read.
  if (options.selectedSelectionMode < 0 || options.selectedSelectionMode > kLastSelectionMode) {
    options.selectedSelectionMode = kDefaultSelectionModeWord;
  }
}

bool DefaultPreferencesRecordOptions() {
  for (const RecordOption& field : kRecordOptions) {
    if (!field.hasDefault) continue;
    std::visit(
        [&](auto member) {
          using Value = std::remove_reference_t<decltype(options.*member)>;
          options.*member = static_cast<Value>(field.defaultValue);
        },
        field.member);
  }
  options.keptOptions126 = kKeptOptionDefaults;
  // These have no place in the record, so no table row reaches them and they are reset by hand.
  options.testRealDefaults = {0.0, 0.0};
  return true;
}

}  // namespace korvel
