#pragma once
// The menu decoder: a command word (menu << 16 | item) is decoded into a mode and a target
// by the command table and run at once; a few commands only post a special command, and a
// few run a step inside the decoder.

#include <cstdint>

#include "foundation/hooks.h"
#include "platform/command_table.h"

namespace korvel {

struct DecodedCommand {
  int16_t commandMode = 0;  // 0: nothing to run, else 1-9
  CommandTarget commandTarget;
};

const DecodedCommand& GetDecodedCommand();
void ResetMenuCommandState();

void HandleMenuCommand(CommandWord command);
void DecodeMenuCommand(int16_t menu, int16_t item);
// Runs the decoded target by its mode inside the busy state, and puts back the busy state
// it found.
void RunDecodedCommand(CommandWord command);

// The row that decodes (menu, item) as things stand, nullptr when none does; the rules of
// menus 3 and 51 are not rows.
const CommandRow* FindCommandRow(int16_t menu, int16_t item);

// How the decoder applies a target of modes 3-9 (a built-in function over the selected
// variables, a handler over the argument lists, pairs or variables of the icon selection, or
// in the windows of the selected icons): the desktop's runners by mode, filled at start-up.
// Modes 1 and 2 the decoder runs itself; a mode nobody filled runs nothing.
using CommandModeRunner = void (*)(const CommandTarget& target, CommandWord command);
using CommandModeTable = KindTable<CommandModeRunner, 10>;
CommandModeTable& CommandModeRunners();
// The command table handed down and the runners by mode, back to none.
void ResetMenuCommandTables();

}  // namespace korvel
