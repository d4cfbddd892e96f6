/*
 * Turns typed-vector elements of one type into another by reading each as a 64-bit integer or a
 * double and writing that value in the destination type. ConvertElements checks both spans, then
 * two nested visits turn the run-time types into template arguments, so that ConvertRun has a loop
 * of its own for each pair. ConvertTypedVector wraps this for whole cells: it makes the new
 * vector, locks both blocks and hands the result over only once it is filled.
 */
#include "lang/element_conversion.h"

#include <cstring>
#include <type_traits>

#include "foundation/clamps.h"
#include "numeric/special_values.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

// The boolean element: a byte read as 1 when it is non-zero.
struct BooleanByte {};

// Carries a type to a generic lambda as an argument, from which the lambda gets it back with
// decltype.
template <typename Element>
struct Tag {
  using type = Element;
};

// BooleanByte is only a marker, kept apart from uint8_t so that the two follow different rules
// although both are stored in one byte.
template <typename Element>
using Stored = std::conditional_t<std::is_same_v<Element, BooleanByte>, uint8_t, Element>;

// visit(Tag<element>) for the type; false for one outside the nine.
template <typename Visit>
bool VisitElementType(ElementType type, Visit visit) {
  switch (type) {
    case ElementType::Long: visit(Tag<int32_t>{}); return true;
    case ElementType::Short: visit(Tag<int16_t>{}); return true;
    case ElementType::Byte:
    case ElementType::SignedByte: visit(Tag<int8_t>{}); return true;
    case ElementType::Boolean: visit(Tag<BooleanByte>{}); return true;
    case ElementType::Double: visit(Tag<double>{}); return true;
    case ElementType::UnsignedByte: visit(Tag<uint8_t>{}); return true;
    case ElementType::UnsignedShort: visit(Tag<uint16_t>{}); return true;
    case ElementType::UnsignedLong: visit(Tag<uint32_t>{}); return true;
  }
  // A number cast to ElementType need not be one of its enumerators; such a value ends up here.
  return false;
}

// The value an element stands for: an integer as a 64-bit integer, a double itself.
template <typename Source>
auto SourceValue(Stored<Source> x) {
  if constexpr (std::is_same_v<Source, BooleanByte>) {
    return int64_t{x != 0};
  } else if constexpr (std::is_same_v<Source, double>) {
    return x;
  } else {
    // Widening keeps the value under the source's own sign: a 32-bit word of all ones stays
    // 4294967295 if unsigned and -1 if signed, which a double destination then shows.
    return static_cast<int64_t>(x);
  }
}

template <typename Destination, typename Value>
Stored<Destination> DestinationValue(Value v) {
  if constexpr (std::is_same_v<Destination, double>) {
    return static_cast<double>(v);
  } else if constexpr (std::is_same_v<Destination, BooleanByte>) {
    // A NaN and the infinities all differ from 0.
    return static_cast<uint8_t>(v != 0 ? 1 : 0);
  } else if constexpr (std::is_same_v<Value, double>) {
    // A cast of a non-finite or too large double to an integer is undefined in C++, so the first
    // gets its bits directly and the second is saturated before narrowing. 300.5 becomes 300,
    // whose low byte is 44.
    const uint64_t bits =
        IsNonFinite(v) ? ~uint64_t{0} : static_cast<uint64_t>(SaturatingToInt64(v));
    return static_cast<Destination>(bits);
  } else {
    // Going through an unsigned integer keeps just the low bits: -2 becomes 254 in an unsigned
    // byte.
    return static_cast<Destination>(static_cast<uint64_t>(v));
  }
}

// The two runs must not overlap: the copy requires it, and a wider destination would overwrite
// source elements not yet read.
template <typename Destination, typename Source>
void ConvertRun(size_t count, uint8_t* destination, const uint8_t* source) {
  // Equal types are copied as bytes, except booleans, where a stored 3 must still come out as 1.
  if constexpr (std::is_same_v<Destination, Source> && !std::is_same_v<Source, BooleanByte>) {
    std::memcpy(destination, source, count * sizeof(Stored<Source>));
  } else {
    for (size_t i = 0; i < count; ++i) {
      Stored<Source> x;
      // Elements are copied in and out because a byte pointer promises no alignment for the
      // element type.
      std::memcpy(&x, source + i * sizeof x, sizeof x);
      const Stored<Destination> y = DestinationValue<Destination>(SourceValue<Source>(x));
      std::memcpy(destination + i * sizeof y, &y, sizeof y);
    }
  }
}

}  // namespace

bool ConvertElements(int32_t count, std::span<uint8_t> destination,
                     std::span<const uint8_t> source, ElementType destinationType,
                     ElementType sourceType) {
  const int32_t destinationSize = ElementTypeSize(destinationType);
  const int32_t sourceSize = ElementTypeSize(sourceType);
  // The signs are tested before the casts to unsigned, where a negative size or count would turn
  // into a huge one. The products are formed in 64 bits, so a large count cannot wrap.
  if (destinationSize < 0 || sourceSize < 0 || count < 0 ||
      static_cast<uint64_t>(count) * static_cast<uint64_t>(destinationSize) > destination.size() ||
      static_cast<uint64_t>(count) * static_cast<uint64_t>(sourceSize) > source.size()) {
    return RefuseBadArgument();
  }
  const auto n = static_cast<size_t>(count);
  VisitElementType(destinationType, [&](auto destinationTag) {
    using Destination = typename decltype(destinationTag)::type;
    VisitElementType(sourceType, [&](auto sourceTag) {
      using Source = typename decltype(sourceTag)::type;
      ConvertRun<Destination, Source>(n, destination.data(), source.data());
    });
  });
  return true;
}

bool ConvertTypedVector(CellId vector, ElementType newType, ElementType oldType, CellId* out) {
  TypedVectorView view;
  if (!ViewTypedVector(vector, &view) || view.type != static_cast<int32_t>(oldType)) {
    return RefuseBadArgument();
  }
  if (!CheckTypedVectorView(view)) return false;
  OwnedValue result;
  BlockId block = kNoBlock;
  if (!NewTypedVector(newType, view.count, &block, result.out())) return false;
  // An empty vector has nothing to convert, so neither block is locked.
  if (view.count > 0) {
    LockedBlock source(view.block, LockedBlock::Access::Read);
    LockedBlock destination(block, LockedBlock::Access::Write);
    if (!source.ok() || !destination.ok() ||
        !ConvertElements(view.count, destination.bytes(), source.bytes(), newType, oldType)) {
      return false;
    }
  }
  *out = result.Release();
  return true;
}

}  // namespace korvel
