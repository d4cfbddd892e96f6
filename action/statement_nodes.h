#pragma once
// Statement nodes: cells of kind 52 whose code word holds the statement kind (0 to 52). A
// node owns its sub-statements (-101 body, -103 "then" or "do" body, -104 "else" body, the
// block's list -105) and refers to its arguments (-36, -37, the lists -47 and -48). An object
// that holds a whole program keeps its top statement in -101.

#include <cstdint>

#include "store/cell_space.h"
#include "store/property_keys.h"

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

// A live cell of kind 52.
bool IsStatementNode(CellId id);
// The objects that hold a program in -101: buttons (window kind 35) and action objects
// (result windows of subkind 16).
bool IsActionButton(CellId object);
bool IsActionObject(CellId object);
// The statement kind of the current object; 0xFFFF when it is no statement.
uint16_t CurrentStatementKind();

}  // namespace korvel
