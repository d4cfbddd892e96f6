#pragma once
// The menu commands: for each command id (menu * 32 + item) the text its item has in the
// menu bar, the mode in which the decoder runs it and what it runs. Two ids have two rows,
// chosen by the front window and by the selection. The rows name the commands of every
// layer, so start-up owns them (startup/command_table.cpp) and hands them down.

#include <cstdint>
#include <span>

#include "platform/command_handlers.h"

namespace korvel {

enum class TargetKind : uint8_t {
  None,
  Unavailable,  // its owner is not built: ReportUnavailableCommand runs
  Plain,
  Command,
  Lists,
  Pair,
  Each,
  All,
  Function,  // a built-in function applied to the selected variables
  Special,   // a special command posted for task level 23
};

struct CommandTarget {
  TargetKind kind = TargetKind::None;
  PlainHandler plain = nullptr;
  CommandHandler command = nullptr;
  ListsHandler lists = nullptr;
  PairHandler pair = nullptr;
  EachHandler each = nullptr;
  AllHandler all = nullptr;
  int16_t number = 0;                  // the function's number, or the special command's
  const char* functionName = nullptr;  // the function's name in the language
};

constexpr CommandTarget Unavailable() { return {TargetKind::Unavailable}; }
constexpr CommandTarget Runs(PlainHandler handler) {
  CommandTarget target{TargetKind::Plain};
  target.plain = handler;
  return target;
}
constexpr CommandTarget RunsWithCommand(CommandHandler handler) {
  CommandTarget target{TargetKind::Command};
  target.command = handler;
  return target;
}
constexpr CommandTarget RunsOnLists(ListsHandler handler) {
  CommandTarget target{TargetKind::Lists};
  target.lists = handler;
  return target;
}

constexpr CommandTarget RunsOnEach(EachHandler handler) {
  CommandTarget target{TargetKind::Each};
  target.each = handler;
  return target;
}
constexpr CommandTarget RunsOnAll(AllHandler handler) {
  CommandTarget target{TargetKind::All};
  target.all = handler;
  return target;
}
constexpr CommandTarget Function(int16_t number, const char* name) {
  CommandTarget target{TargetKind::Function};
  target.number = number;
  target.functionName = name;
  return target;
}
constexpr CommandTarget Special(int16_t code) {
  CommandTarget target{TargetKind::Special};
  target.number = code;
  return target;
}

// The decoder's modes 1-9, and the two rows that run no mode.
inline constexpr int16_t kSpecial = -1;  // posts its special command
inline constexpr int16_t kAtOnce = -2;   // runs inside the decoder, outside the busy state

// When a row applies, for the ids that have two.
enum class RowCondition : uint8_t {
  Always,
  ScratchPadInFront,
  OtherWindowInFront,
  ListsPairUp,       // more than one X variable and as many X as Y
  ListsDoNotPairUp,
};

struct CommandRow {
  uint16_t id;
  const char* item;  // Mac Roman; nullptr for an id that no menu shows
  int16_t mode;
  CommandTarget target;
  RowCondition condition = RowCondition::Always;
};

// The rows start-up handed down; none until it has, and none again after shut-down.
std::span<const CommandRow> CommandTable();
void HandCommandTable(std::span<const CommandRow> rows);

// The rules for ids without a row of their own: every Edit item but Undo, Select All,
// Replace..., Preferences... and Show Clipboard acts by the front window's kind, and every
// item of the Windows submenu selects its window.
inline constexpr int16_t kEditMenu = 3;
inline constexpr int16_t kWindowsMenu = 51;
CommandTarget EditMenuRuleTarget();
CommandTarget WindowsMenuRuleTarget();
inline constexpr int16_t kRuleMode = 2;

}  // namespace korvel
