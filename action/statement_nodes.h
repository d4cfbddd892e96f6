#pragma once
// Statement nodes: cells of kind 52 whose code word holds the statement kind (0 to 52). A
// node owns its sub-statements (-101 body, -103 "then" or "do" body, -104 "else" body, the
// block's list -105) and refers to its arguments (-36, -37, the lists -47 and -48). An object
// that holds a whole program keeps its top statement in -101.

#include <cstdint>
#include <span>

#include "store/cell_space.h"
#include "store/property_keys.h"
#include "store/store_stamps.h"

namespace korvel {

inline constexpr PropertyKey kStatementBodyKey = -101;
inline constexpr PropertyKey kThenBodyKey = -103;
inline constexpr PropertyKey kElseBodyKey = -104;

inline constexpr int32_t kStatementKindCount = 53;

// The statement kinds this code names.
enum StatementKind : uint16_t {
  kSimultaneousLetStatement = 0,
  kOpenListStatement = 1,
  kCloseAllWindowsStatement = 2,
  kBlockStatement = 3,
  kEmptyStatement = 4,
  kIfStatement = 7,
  kAssignStatement = 8,
  kWhileStatement = 9,
  kRepeatStatement = 10,
  kMinimizeStatement = 11,
  kLoopStatement = 12,
  kDoneStatement = 14,
  kCallNodeStatement = 32,
  kOpenStatement = 33,
  kIfElseStatement = 39,
  kBodyBlockStatement = 43,
  kAbortStatement = 44,
  kShowSlideStatement = 45,
  kCloseStatement = 47,
  kBeepStatement = 48,
  kCallObjectStatement = 49,
  kLeaveSlideShowStatement = 50,
  kUpdateStatement = 51,
  kWithStatement = 52,
};

// The statement kind a cell of kind 52 holds; false for any other cell, or none.
inline bool StatementKindOfCell(const Cell* cell, uint16_t* kind) {
  if (cell == nullptr || cell->kind != static_cast<uint16_t>(CellKind::KindStatement)) return false;
  *kind = static_cast<uint16_t>(static_cast<uint32_t>(cell->fcdr));
  return true;
}

// A live cell of kind 52.
bool IsStatementNode(CellId id);
// The statement kind of a live statement node; false for any other id.
bool StatementKindOf(CellId id, uint16_t* kind);
// StatementKindOf for a loop that reads the kinds of many nodes: the cells are looked up
// again only after the cell stamp moved.
class StatementKindReader {
 public:
  bool KindOf(CellId id, uint16_t* kind) {
    if (CellStamp() != stamp_) [[unlikely]] {
      stamp_ = CellStamp();
      cells_ = CellRecordsToRead();
    }
    const bool inSpace = id >= 0 && static_cast<size_t>(id) < cells_.size();
    return StatementKindOfCell(inSpace ? &cells_[static_cast<size_t>(id)] : nullptr, kind);
  }

 private:
  uint64_t stamp_ = CellStamp() - 1;
  std::span<const Cell> cells_;
};

// The objects that hold a program in -101: buttons (window kind 35) and action objects
// (result windows of subkind 16).
bool IsActionButton(CellId object);
bool IsActionObject(CellId object);
// The statement kind of the current object; 0xFFFF when it is no statement.
uint16_t CurrentStatementKind();

}  // namespace korvel
