#pragma once
// What the add-in and its spreadsheet host exchange: the operand record with its areas and
// area lists, the host's function numbers, return codes and error values, and the two
// callbacks, which the host hands over through a lookup by ordinal (the one C entry point
// below). A real host and the test host in addin/testing speak exactly this.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex {

enum class OperandType : uint16_t {
  kNone = 0,  // never filled in; not a host type
  kNumber = 1,
  kText = 2,
  kBoolean = 4,
  kReference = 8,  // a multi-area reference
  kError = 16,
  kArray = 64,
  kMissing = 128,
  kEmpty = 256,
  kSingleReference = 1024,
  kInteger = 2048,
};

// Rows 0-16383, columns 0-255.
struct HostArea {
  uint16_t firstRow;
  uint16_t lastRow;
  uint8_t firstColumn;
  uint8_t lastColumn;
};
static_assert(sizeof(HostArea) == 6);

// A 16-bit count followed by that many areas; AreasOf reads them.
struct HostAreaList {
  uint16_t count;
  HostArea areas[1];
};
static_assert(offsetof(HostAreaList, areas) == 2);

inline constexpr size_t AreaListBytes(size_t count) {
  return offsetof(HostAreaList, areas) + count * sizeof(HostArea);
}

// The list's areas, which run on past the declared one.
inline std::span<const HostArea> AreasOf(const HostAreaList* list) {
  if (list == nullptr) return {};
  const auto* first = reinterpret_cast<const HostArea*>(
      reinterpret_cast<const uint8_t*>(list) + offsetof(HostAreaList, areas));
  return {first, list->count};
}

struct HostOperand;

struct HostMultiReference {
  const HostAreaList* areas;  // none: the reference names a sheet only
  uint32_t sheetId;
};

struct HostArray {
  const HostOperand* values;  // rows x columns, row by row
  uint16_t rows;
  uint16_t columns;
};

struct HostSingleReference {
  uint16_t count;
  HostArea area;
};

// The host's value record. Texts are counted: a length byte and up to 255 characters of
// Windows-1252, no terminator.
struct HostOperand {
  union Value {
    double number;
    const uint8_t* text;
    uint16_t boolean;
    int16_t error;
    int16_t integer;
    HostMultiReference reference;
    HostArray array;
    HostSingleReference single;
  } value;
  OperandType type;
};
static_assert(sizeof(HostOperand) == 24);

enum class HostFunction : int32_t {
  kSetName = 88,
  kSelection = 95,
  kGetName = 107,
  kNames = 122,
  kCell = 125,
  kTextRef = 147,
  kRegister = 149,
  kAddCommand = 153,
  kDeleteCommand = 159,
  kGetCell = 185,
  kAddress = 219,
  kFree = 0x4000,
  kCoerce = 0x4002,
  kSheetId = 0x4004,
  kWindowHandle = 0x4008,
  kLibraryName = 0x4009,
  kEnableMessages = 0x400A,
  kDisableMessages = 0x400B,
  kSelectLastCell = 0x8041,
  kSelect = 0x806D,
  kAlert = 0x8076,
};

// Return codes of a host call.
inline constexpr int32_t kHostSucceeded = 0;
inline constexpr int32_t kHostFailed = 32;
inline constexpr int32_t kHostUncalculated = 64;  // the cells asked for are not calculated

// The numbers of the host's error values.
inline constexpr int16_t kErrorNull = 0;
inline constexpr int16_t kErrorDivideByZero = 7;
inline constexpr int16_t kErrorValue = 15;
inline constexpr int16_t kErrorReference = 23;
inline constexpr int16_t kErrorName = 29;
inline constexpr int16_t kErrorNumber = 36;
inline constexpr int16_t kErrorNotAvailable = 42;

inline constexpr int16_t kLastSheetRow = 16383;
inline constexpr uint8_t kLastSheetColumn = 255;

// The callbacks: a function number, a result operand (or none), then the operands, as
// arguments (ordinal 2) or as an array (ordinal 3). Each answers a return code.
using HostCallWithArguments = int32_t (*)(int32_t function, HostOperand* result, int32_t count,
                                          ...);
using HostCallWithArray = int32_t (*)(int32_t function, HostOperand* result, int32_t count,
                                      const HostOperand* const* operands);
inline constexpr int32_t kArgumentsOrdinal = 2;
inline constexpr int32_t kArrayOrdinal = 3;

}  // namespace tolvex

extern "C" {
// The host's lookup answers the callback of an ordinal, or none.
typedef void (*KVHostProcedure)(void);
typedef KVHostProcedure (*KVHostLookup)(int32_t ordinal);

// The host calls this first; until it has, and for an ordinal its lookup does not answer,
// every host call fails. None disconnects.
__attribute__((visibility("default"))) void KVSetHostLookup(KVHostLookup lookup);
}
