#pragma once
// The automation side of the host: the VARIANT-like record in which automation callers pass
// arguments, and a range object that answers its properties by dispatch id.

#include <cstdint>

namespace tolvex {

enum class VariantType : uint16_t {
  kEmpty = 0,
  kNull = 1,
  kShort = 2,   // 16-bit integer
  kLong = 3,    // 32-bit integer
  kSingle = 4,  // 32-bit real
  kDouble = 5,
  kDate = 7,    // days since 30 December 1899, the time of day as the fraction
  kString = 8,
  kDispatch = 9,
  kError = 10,  // a status code; an automation caller's "missing" argument
  kBoolean = 11,
  kVariant = 12,
  kArray = 0x2000,  // a flag on the element type
  kByReference = 0x4000,  // a flag: a pointer to the value
  kVariantArray = kArray | kVariant,
  kSingleByReference = kByReference | kSingle,
  kDoubleByReference = kByReference | kDouble,
};

struct Variant;

struct VariantString {
  const char16_t* characters;  // UTF-16, not terminated
  uint32_t length;
};

struct VariantArray {
  const Variant* elements;
  uint32_t count;
};

inline constexpr int16_t kVariantTrue = -1;
inline constexpr int16_t kVariantFalse = 0;

struct Variant {
  VariantType type;
  union Value {
    int16_t shortInteger;
    int32_t longInteger;
    float single;
    double real;
    double date;
    int16_t boolean;  // kVariantTrue or kVariantFalse
    int32_t error;
    VariantString string;
    VariantArray array;
    const float* singleReference;
    const double* realReference;
  } value;
};

// Automation status codes: negative is a failure.
inline constexpr int32_t kAutomationSucceeded = 0;
inline constexpr int32_t kAutomationUnknownName = static_cast<int32_t>(0x80020006u);
inline constexpr int32_t kAutomationTypeMismatch = static_cast<int32_t>(0x80020005u);
inline constexpr uint32_t kSystemDefaultLocale = 0x0800;
inline constexpr uint16_t kPropertyGet = 2;

// An automation object: its table of routines. The result of Invoke, with any text or array
// it points to, stays the object's until its next call.
struct DispatchObject;
struct DispatchTable {
  int32_t (*GetIdOfName)(DispatchObject* self, const char16_t* name, uint32_t locale,
                         int32_t* dispatchId);
  int32_t (*Invoke)(DispatchObject* self, int32_t dispatchId, uint32_t locale, uint16_t flags,
                    Variant* result);
};
struct DispatchObject {
  const DispatchTable* table;
};

}  // namespace tolvex
