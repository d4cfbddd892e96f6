/*
 * Turns a menu command into an action in two stages that share the decoded mode and target.
 * Decoding applies the Edit and Windows rules first, then searches the rows given to
 * HandCommandTable. Special and at-once rows are dealt with during decoding and store nothing;
 * other rows leave a mode and target, which RunDecodedCommand carries out under the busy state.
 * Modes 3 to 9 go through the runner table.
 */
#include "platform/menu_commands.h"

#include "platform/event_pump.h"
#include "platform/kind_switchboard.h"
#include "platform/menu_handlers.h"
#include "platform/menu_state.h"
#include "platform/special_commands.h"

namespace korvel {

namespace {

constexpr uint16_t kScratchPadKind = 28;

DecodedCommand decoded;

void RunsNothing(const CommandTarget& /*target*/, CommandWord /*command*/) {}

std::span<const CommandRow> handedRows;
CommandModeTable modeRunners{RunsNothing};

// Edit's items with entries of their own: Undo, Select All, Replace..., Preferences... and
// Show Clipboard.
bool HasOwnEditEntry(int16_t item) {
  return item == 1 || item == 7 || item == 14 || item == 15 || item == 16;
}

bool RowApplies(const CommandRow& row, uint16_t frontKind) {
  switch (row.condition) {
    case RowCondition::Always: return true;
    case RowCondition::ScratchPadInFront: return frontKind == kScratchPadKind;
    case RowCondition::OtherWindowInFront: return frontKind != kScratchPadKind;
    case RowCondition::ListsPairUp: return SelectionPairsUpUpcall()();
    case RowCondition::ListsDoNotPairUp: return !SelectionPairsUpUpcall()();
  }
  return false;
}

void Store(int16_t mode, const CommandTarget& target) {
  decoded.commandMode = mode;
  decoded.commandTarget = target;
}

}  // namespace

const DecodedCommand& GetDecodedCommand() { return decoded; }
void ResetMenuCommandState() { decoded = DecodedCommand{}; }

std::span<const CommandRow> CommandTable() { return handedRows; }
void HandCommandTable(std::span<const CommandRow> rows) { handedRows = rows; }

CommandTarget EditMenuRuleTarget() { return RunsWithCommand(EditCommandByKind); }
CommandTarget WindowsMenuRuleTarget() { return RunsWithCommand(SelectWindowFromMenu); }

CommandModeTable& CommandModeRunners() { return modeRunners; }

void ResetMenuCommandTables() {
  handedRows = {};
  modeRunners.Clear();
}

const CommandRow* FindCommandRow(int16_t menu, int16_t item) {
  // Items stop at 31 because item 32 would produce the id of the next menu's item 0.
  if (menu < 0 || item < 0 || item > 31) return nullptr;
  int32_t id = menu * 32 + item;
  uint16_t frontKind = FrontWindowKind();
  for (const CommandRow& row : CommandTable()) {
    // Several rows may share an id under different conditions, and the first that applies wins.
    // The id is compared first, so the pairing upcall is made only for a matching row.
    if (row.id == id && RowApplies(row, frontKind)) return &row;
  }
  return nullptr;
}

void HandleMenuCommand(CommandWord command) {
  // Decoding leaves the mode alone when no row is found or the row acts at once; without this
  // reset the previous command would run again.
  decoded.commandMode = 0;
  // The high half is the menu and the low half the item: 0x00330002 is menu 51, item 2.
  DecodeMenuCommand(static_cast<int16_t>(command >> 16), static_cast<int16_t>(command & 0xFFFF));
  RunDecodedCommand(command);
}

void DecodeMenuCommand(int16_t menu, int16_t item) {
  if (menu == kEditMenu && item >= 0 && item <= 31 && !HasOwnEditEntry(item)) {
    Store(kRuleMode, EditMenuRuleTarget());
    return;
  }
  if (menu == kWindowsMenu && item >= 0 && item <= 31) {
    Store(kRuleMode, WindowsMenuRuleTarget());
    return;
  }
  const CommandRow* row = FindCommandRow(menu, item);
  if (row == nullptr) return;
  if (row->mode == kSpecial) {
    PostSpecialCommand(row->target.number);
  } else if (row->mode == kAtOnce) {
    // This runs before RunDecodedCommand sets the busy state.
    if (row->target.kind == TargetKind::Plain) {
      row->target.plain();
    } else {
      ReportUnavailableCommand();
    }
  } else {
    Store(row->mode, row->target);
  }
}

void RunDecodedCommand(CommandWord command) {
  // Copies are taken because a handler that decodes another command would overwrite the shared
  // state during this run.
  const int16_t mode = decoded.commandMode;
  const CommandTarget target = decoded.commandTarget;
  if (mode < 1 || mode > 9) return;
  bool wasBusy = false;
  GetBusyState(wasBusy);
  SetBusyState(true);
  if (target.kind == TargetKind::Unavailable) {
    ReportUnavailableCommand();
  } else {
    switch (mode) {
      case 1:
        if (target.plain != nullptr) target.plain();
        break;
      case 2:
        if (target.command != nullptr) target.command(command);
        break;
      default: modeRunners.Lookup(mode)(target, command); break;
    }
  }
  // Restoring the earlier value, not false, keeps an outer command busy after a nested one ends.
  SetBusyState(wasBusy);
}

}  // namespace korvel
