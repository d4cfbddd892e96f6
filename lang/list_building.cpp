/*
 * Joins cell values into new vectors, text vectors or reference lists, totals the relations of a
 * list, and converts between rectangles and four-element vectors. AppendValues chooses a form by
 * the common element kind of its operands, and AppendListElements applies it repeatedly along a
 * list. The joins add sizes in 64 bits and refuse what 32 bits cannot hold before the new block is
 * made. New blocks and cells stay with a local owner until their taker exists, so an early return
 * does not strand them.
 */
#include "lang/list_building.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "lang/comparisons.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/object_accessors.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

using enum CellKind;

// Applied to bytes as well as to counts, because block sizes and element counts are passed as
// int32_t.
constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();

bool TooLarge() {
  PostError(kOutOfMemory);
  return false;
}

bool AppendTexts(CellId a, CellId b, CellId* out) {
  const TextOperand first(a);
  if (!first.ok()) return false;
  const TextOperand second(b);
  if (!second.ok()) return false;
  std::vector<const TextOperand*> parts = {&first, &second};
  int64_t characters = 0;
  int64_t items = 0;
  // Sizes are summed in a first pass, so that both blocks can be made at full length and the
  // second pass need not grow them.
  for (const TextOperand* part : parts) {
    items += part->count();
    for (int32_t i = 0; i < part->count(); ++i) {
      characters += static_cast<int64_t>(part->Item(i).size());
    }
  }
  // The offsets take four bytes an item and can pass the limit while the characters do not: 600
  // million empty items need 2.4 billion bytes.
  if (characters > kMaxCount || items * static_cast<int64_t>(sizeof(int32_t)) > kMaxCount) {
    return TooLarge();
  }
  OwnedBlock text;
  OwnedBlock offsets;
  if (!NewBlockOfBytes(static_cast<int32_t>(characters), text.out()) ||
      !NewBlockOfLongs(static_cast<int32_t>(items), offsets.out())) {
    return false;
  }
  {
    // The inner scope ends both locks before the blocks are handed to the new cell.
    LockedBlock chars(text.id(), LockedBlock::Access::Write);
    LockedBlock ends(offsets.id(), LockedBlock::Access::Write);
    if (!chars.ok() || !ends.ok()) return false;
    const std::span<int32_t> end = ElementsOf<int32_t>(ends.bytes());
    size_t at = 0;
    size_t item = 0;
    for (const TextOperand* part : parts) {
      for (int32_t i = 0; i < part->count(); ++i) {
        const std::span<const uint8_t> piece = part->Item(i);
        // An empty piece may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!piece.empty()) std::memcpy(chars.bytes().data() + at, piece.data(), piece.size());
        at += piece.size();
        // Stores where each item ends, not where it starts: "ab", "" and "cde" give 2, 2, 5, an
        // empty item repeating the end before it.
        end[item++] = static_cast<int32_t>(at);
      }
    }
  }
  const TextVector vector{text.id(), offsets.id(), static_cast<int32_t>(items)};
  if (!NewTextVectorCell(vector, out)) return false;
  // The cell holds both blocks now; without these releases the local owners would still lay claim
  // to them.
  text.Release();
  offsets.Release();
  return true;
}

bool AppendReferences(CellId a, CellId b, CellKind elementKind, CellId* out) {
  OwnedValue first;
  OwnedValue second;
  std::vector<CellId> joined;
  std::vector<CellId> more;
  if (!ToReferenceList(a, elementKind, first.out()) ||
      !ToReferenceList(b, elementKind, second.out()) ||
      !ReadListElements(first.id(), &joined) || !ReadListElements(second.id(), &more)) {
    return false;
  }
  // Reserving the full length first means the insert below does not have to allocate.
  if (!ReserveIds(&joined, joined.size() + more.size())) return false;
  joined.insert(joined.end(), more.begin(), more.end());
  if (static_cast<int64_t>(joined.size()) * static_cast<int64_t>(sizeof(CellId)) > kMaxCount) {
    return TooLarge();
  }
  const auto count = static_cast<int32_t>(joined.size());
  OwnedBlock block;
  if (!NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(joined.data()),
                                   joined.size() * sizeof(CellId)),
                         count * static_cast<int32_t>(sizeof(CellId)), block.out()) ||
      !NewReferenceListCell(elementKind, block.id(), count, out)) {
    return false;
  }
  block.Release();
  // Each id now stands in the new list as well as in its source, so it needs a reference of its
  // own. This waits until the list exists, so that the failures above have nothing to undo.
  for (const CellId element : joined) RetainCellIfAny(element);
  return true;
}

bool AppendNumbers(CellId a, CellId b, bool bSingle, CellId* out) {
  const NumberOperand first(a);
  if (!first.ok()) return false;
  double single = 0.0;
  // Declared outside the branch because rest views its elements and must stay valid until the copy
  // below.
  std::optional<NumberOperand> second;
  std::span<const double> rest;
  if (bSingle) {
    if (!ValueAsNumber(b, &single)) return false;
    rest = std::span(&single, 1);
  } else {
    second.emplace(b);
    if (!second->ok()) return false;
    rest = second->elements();
  }
  const int64_t count = static_cast<int64_t>(first.count()) + static_cast<int64_t>(rest.size());
  // At eight bytes a number the longest result is 268435455 elements.
  if (count * static_cast<int64_t>(sizeof(double)) > kMaxCount) return TooLarge();
  ResultVector<double> result(ElementType::Double, static_cast<int32_t>(count));
  if (!result.ok()) return false;
  const std::span<double> x = result.elements();
  std::copy(first.elements().begin(), first.elements().end(), x.begin());
  std::copy(rest.begin(), rest.end(), x.begin() + first.count());
  *out = result.Release();
  return true;
}

// The value a list element stands for: the value of a value reference.
bool ReferencedValue(CellId element, CellId* value) {
  const Cell* cell = FindLiveCell(element);
  // Dead cells and other kinds are refused. The value is checked too, and out may already be
  // written when this returns false, so callers go by the result.
  if (cell == nullptr || static_cast<CellKind>(cell->kind) != KindRefVal) return false;
  *value = cell->fcar;
  return IsLiveCell(*value);
}

}  // namespace

bool AppendValues(CellId a, CellId b, CellId* out) {
  CellKind common{};
  bool aSingle = false;
  bool bSingle = false;
  if (!CommonElementKind(a, b, &common, &aSingle, &bSingle)) return false;
  switch (common) {
    case KindString: return AppendTexts(a, b, out);
    case KindRefVal:
    case KindRefObj: return AppendReferences(a, b, common, out);
    // Kinds other than text and references are joined as doubles.
    default: return AppendNumbers(a, b, bSingle, out);
  }
}

bool AppendListElements(CellId list, CellId* out) {
  std::vector<CellId> elements;
  if (!ReadListElements(list, &elements)) return false;
  OwnedValue built;
  BlockId none = kNoBlock;
  // Starting from an empty number vector gives a list without usable elements a valid, empty
  // result.
  if (!NewNumberVector(0, &none, built.out())) return false;
  for (const CellId element : elements) {
    CellId value = kNoCell;
    OwnedValue next;
    // An element that is no live value reference, or whose value cannot be joined, is passed over
    // and the vector built so far is kept.
    if (ReferencedValue(element, &value) && AppendValues(built.id(), value, next.out())) {
      *built.out() = next.Release();
    }
  }
  *out = built.Release();
  return true;
}

bool RelationOfListTotal(CellId list, CellId* out) {
  std::vector<CellId> elements;
  if (!ReadListElements(list, &elements)) return false;
  int64_t total = 0;
  for (const CellId element : elements) {
    const Cell* cell = FindLiveCell(element);
    // Dead elements add nothing, and neither does a negative case count; counts of 3, -1 and 5
    // total 8.
    if (cell == nullptr) continue;
    const int32_t cases = RelationCaseCount(cell->fcdr);
    if (cases > 0) total += cases;
  }
  if (total > kMaxCount) {
    PostError(kTooManyCasesError);
    return false;
  }
  return NewRelationCell(static_cast<int32_t>(total), out);
}

bool ReferenceListOfObjects(BlockId objects, CellId* out) {
  const int32_t count = BlockLongCount(objects);
  std::vector<CellId> ids;
  // A negative count is refused before the cast to size_t could turn it into a huge length.
  if (count < 0 || !ReserveIds(&ids, static_cast<size_t>(count))) return false;
  ids.resize(static_cast<size_t>(count));
  if (count > 0 && !ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(ids.data()),
                                             ids.size() * sizeof(CellId)),
                                   objects, 0, count * static_cast<int32_t>(sizeof(CellId)))) {
    return false;
  }
  OwnedBlock empty;
  OwnedValue list;
  // The list is made at full length first and filled afterwards, so that a failure in the loop
  // gives up the references already written along with it.
  if (!NewCellIdBlock(count, empty.out()) ||
      !NewReferenceListCell(KindRefObj, empty.id(), count, list.out())) {
    return false;
  }
  // The list holds the references written into its block from here on.
  const BlockId block = empty.Release();
  for (int32_t i = 0; i < count; ++i) {
    CellId reference = kNoCell;
    if (!GetObjectReference(ids[static_cast<size_t>(i)], &reference)) return false;
    if (!WriteBlockLong(block, i, reference)) {
      // This reference did not reach the block, so the list cannot release it.
      ReleaseCell(reference);
      return false;
    }
  }
  *out = list.Release();
  return true;
}

bool RectToValue(const PixelRect& rect, CellId* out) {
  ResultVector<int16_t> result(ElementType::Short, 4);
  if (!result.ok()) return false;
  // The order top, left, bottom, right is shared with ValueToRect, which reads the elements back
  // by index.
  result[0] = rect.top;
  result[1] = rect.left;
  result[2] = rect.bottom;
  result[3] = rect.right;
  *out = result.Release();
  return true;
}

bool ValueToRect(CellId value, PixelRect* out) {
  const IndexOperand corners(value);
  // Further elements are allowed and ignored; fewer than four leave out unchanged.
  if (!corners.ok() || corners.count() < 4) return false;
  // Keeps the low 16 bits instead of clamping: 65535 becomes -1 and 70000 becomes 4464.
  auto low16 = [](int32_t x) { return static_cast<int16_t>(static_cast<uint16_t>(x)); };
  *out = PixelRect{low16(corners[0]), low16(corners[1]), low16(corners[2]), low16(corners[3])};
  return true;
}

}  // namespace korvel
