/*
 * Builds operands whose values point into memory held by the same object, so that a test can pass
 * get() to an entry point. The object must live as long as the call that reads the operand.
 */
#pragma once
// Host operands as a host builds them for the add-in's entry points, each owning what it
// points to.

#include <cstring>
#include <memory>
#include <string_view>

#include "addin/host_calls.h"
#include "addin/host_interface.h"

namespace tolvex::test_host {

struct OwnedOperand {
  // Missing until a builder sets another type, so MissingOperand needs only a default object.
  HostOperand operand{{}, OperandType::kMissing};
  std::unique_ptr<uint8_t[]> storage;
  OwnedAreaList areas;
  const HostOperand* get() const { return &operand; }
};

inline OwnedOperand IntegerOperand(int16_t value) {
  OwnedOperand owned;
  owned.operand.type = OperandType::kInteger;
  owned.operand.value.integer = value;
  return owned;
}

inline OwnedOperand NumberOperand(double value) {
  OwnedOperand owned;
  owned.operand.type = OperandType::kNumber;
  owned.operand.value.number = value;
  return owned;
}

inline OwnedOperand MissingOperand() { return OwnedOperand{}; }

// The text is stored as a length byte followed by its bytes, with no terminator: "ab" becomes 2,
// 'a', 'b'. The length has to fit one byte, so at most 255 bytes can be passed.
inline OwnedOperand TextOperand(std::string_view text) {
  OwnedOperand owned;
  owned.storage.reset(new uint8_t[text.size() + 1]);
  owned.storage[0] = static_cast<uint8_t>(text.size());
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (!text.empty()) std::memcpy(owned.storage.get() + 1, text.data(), text.size());
  owned.operand.type = OperandType::kText;
  owned.operand.value.text = owned.storage.get();
  return owned;
}

inline OwnedOperand ReferenceOperand(uint32_t sheetId, HostArea area) {
  OwnedOperand owned;
  owned.areas = MakeAreaList({&area, 1});
  owned.operand.type = OperandType::kReference;
  owned.operand.value.reference = HostMultiReference{owned.areas.list(), sheetId};
  return owned;
}

// Narrows without a check: rows must lie in 0 to 65535 and columns in 0 to 255, since column 256
// would become 0.
inline HostArea Area(int32_t firstRow, int32_t lastRow, int32_t firstColumn, int32_t lastColumn) {
  return HostArea{static_cast<uint16_t>(firstRow), static_cast<uint16_t>(lastRow),
                  static_cast<uint8_t>(firstColumn), static_cast<uint8_t>(lastColumn)};
}

}  // namespace tolvex::test_host
