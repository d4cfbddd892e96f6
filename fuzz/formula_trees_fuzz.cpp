// Formula trees as a damaged or crafted datafile may hold them: call nodes of any function
// number over any objects, derived variables over any node, and arguments added afterwards,
// so that trees may name themselves. The input is a list of 6-byte records {op, f0, f1, a,
// b, c} over a pool that starts with two number variables of 3 and 5 cases, the number 2
// and the text "abc"; a, b and c count back from the pool's last entry (0 is the last):
//   op % 5 = 0: a call node of function f0 + 256 f1 (signed 16-bit) whose op / 5 % 4
//     arguments (-36, -37, -64) are the entries a, b, c; 1: the same as a list call (-47);
//   2: a derived variable over entry a; 3: entry b becomes argument -64 of entry a, when
//   that is a call node without one; 4: a number constant of a - 128.
// Then the last 32 entries and every derived variable are evaluated, asked their relation,
// text and categories, and sent the value of the first variable.
//
// Nothing crashes or overflows the stack (a tree as deep as the input allows, or one that
// names itself, fails with 708); after every request and delivery the nesting depth is back
// at 0; an answer handed back is a live cell, and a failed request hands back none.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "foundation/nesting_bound.h"
#include "foundation/scratch_file.h"
#include "foundation/task_levels.h"
#include "lang/object_answers.h"
#include "platform/event_queue.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/callback_context.h"
#include "store/case_flags.h"
#include "store/cell_constructors.h"
#include "store/constant_cells.h"
#include "store/document.h"
#include "store/environment_object.h"
#include "store/expression_nodes.h"
#include "store/link_table.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/object_names.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"
#include "store/value_delivery.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

constexpr size_t kRecordBytes = 6;
constexpr size_t kMostNodes = 400;
// The requests go to the last entries and to every derived variable: a call node's value is
// not kept, so asking each node of a long chain would take the square of its length.
constexpr size_t kAskedLast = 32;

// A variable (icon kind 25) of the numbers in a relation of as many cases.
CellId NumberVariable(const std::vector<double>& numbers) {
  BlockId block = kNoBlock;
  CellId data = kNoCell;
  CellId relation = kNoCell;
  CellId variable = kNoCell;
  const auto count = static_cast<int32_t>(numbers.size());
  Promise(NewTypedVector(ElementType::Double, count, &block, &data) &&
              WriteBlockBytes(std::span(reinterpret_cast<const uint8_t*>(numbers.data()),
                                        numbers.size() * sizeof(double)),
                              block, 0, count * 8) &&
              NewRelationCell(count, &relation) && NewIconObjectCell(25, &variable) &&
              AddProperty(variable, kCachedDataKey, data) &&
              AddProperty(variable, kCachedRelationKey, relation),
          "the pool's variables can be made");
  return variable;
}

CellId NumberConstant(double x) {
  CellId node = kNoCell;
  Promise(NewNumberConstantNode(&x, &node), "a number constant can be made");
  return node;
}

// The entry the byte counts back from the end of the pool.
CellId Back(const std::vector<CellId>& pool, uint8_t byte) {
  return pool[pool.size() - 1 - byte % pool.size()];
}

void AddRecord(std::vector<CellId>* pool, std::span<const uint8_t> record) {
  const int op = record[0] % 5;
  const std::span<const uint8_t> picks = record.subspan(3, 3);
  CellId made = kNoCell;
  switch (op) {
    case 0:
    case 1: {
      const auto function = static_cast<int16_t>(record[1] | (record[2] << 8));
      if (!NewFunctionCallCell(static_cast<uint16_t>(function), &made)) return;
      const PropertyKey keys[] = {kFirstArgumentKey, kSecondArgumentKey, kThirdArgumentKey};
      const size_t count = static_cast<size_t>(record[0] / 5 % 4);
      for (size_t i = 0; i < count; ++i) {
        const CellId argument = Back(*pool, picks[i]);
        if (op == 0) {
          LinkReference(made, argument, keys[i]);
        } else {
          AppendToFirstList(made, argument);
        }
      }
      break;
    }
    case 2: {
      CountedString name;
      if (!MakeDerivedVariable(Back(*pool, picks[0]), name, &made)) return;
      break;
    }
    case 3: {
      const CellId node = Back(*pool, picks[0]);
      if (GetCellKind(node) == CellKind::KindFunctionCall && !HasProperty(node, kThirdArgumentKey)) {
        LinkReference(node, Back(*pool, picks[1]), kThirdArgumentKey);
      }
      return;
    }
    default:
      made = NumberConstant(static_cast<double>(picks[0]) - 128);
      break;
  }
  pool->push_back(made);
}

// The answer of one request: a live cell when it succeeded, and the depth back at 0.
void CheckAnswer(bool ok, CellId answer) {
  Promise(GetNestingState().depth == 0, "every nested request has left its level");
  Promise(!ok || IsLiveCell(answer), "an answer handed back is a live cell");
  Promise(ok || answer == kNoCell, "a failed request hands back nothing");
  if (ok) ReleaseCell(answer);
  ClearError();
}

void Ask(std::span<const CellId> pool, CellId sent) {
  for (size_t i = 0; i < pool.size(); ++i) {
    const CellId cell = pool[i];
    if (i + kAskedLast < pool.size() && GetCellKind(cell) != CellKind::KindIconObject) continue;
    CellId answer = kNoCell;
    bool ok = ValueOfCell(cell, &answer);
    CheckAnswer(ok, answer);
    if (!IsObjectCell(cell)) continue;
    answer = kNoCell;
    ok = RelationOfObject(cell, &answer);
    CheckAnswer(ok, answer);
    answer = kNoCell;
    ok = TextOfObject(cell, &answer);
    CheckAnswer(ok, answer);
    answer = kNoCell;
    ok = CategoriesOfObject(cell, &answer);
    CheckAnswer(ok, answer);
    SendValueToObject(cell, sent, kNoCell);
    Promise(GetNestingState().depth == 0, "every delivery has left its level");
    ClearError();
  }
}

bool OpenObjectStore() {
  SetDocumentOpen(true);
  return CreateScratchFile() && NewEmptyBlockStore() && NewCellSpace() && NewPropertyTable() &&
         NewNameTable() && NewLinkTable();
}

void CloseObjectStore() {
  ReleaseEnvironmentObject();
  ClearPendingUpdates();
  ClearTask(3);
  ClearTask(7);
  ClearTask(11);
  SetDocumentOpen(false);
  FreeLinkTable();
  FreeNameTable();
  FreePropertyTable();
  FreeCellSpace();
  ReleaseBlockStore();
  CloseScratchFile();
  // What keeps cell ids of the store goes with it, as a new document starts afresh.
  ResetConstantCellState();
  ResetRoleSlotState();
  ResetObjectRequestState();
  ResetNameRequestState();
  ResetNameIndex();
  ResetCallbackContext();
  ResetCaseFlagState();
  ResetRelationFindingState();
  ClearError();
}

void CheckInput(std::span<const uint8_t> input) {
  Promise(OpenObjectStore(), "a new document's object store can be made");
  std::vector<CellId> pool = {NumberVariable({1, 2, 3}), NumberVariable({4, -5, 0.5, 7, 1e308}),
                              NumberConstant(2)};
  CellId text = kNoCell;
  CountedString abc;
  abc.bytes[0] = 3;
  std::memcpy(&abc.bytes[1], "abc", 3);
  Promise(NewStringConstantNode(abc, &text), "a text constant can be made");
  pool.push_back(text);
  for (size_t at = 0; at + kRecordBytes <= input.size() && pool.size() < kMostNodes;
       at += kRecordBytes) {
    AddRecord(&pool, input.subspan(at, kRecordBytes));
  }
  CellId sent = kNoCell;
  Promise(GetObjectData(pool[0], &sent), "the first variable has its data");
  Ask(pool, sent);
  ReleaseCell(sent);
  CloseObjectStore();
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, nullptr, 0)
