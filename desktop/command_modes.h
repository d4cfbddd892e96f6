#pragma once
// How the menu decoder's modes 3-9 apply a command's target to the icon selection, one
// runner per mode, which start-up puts in the decoder's table (CommandModeRunners): a
// built-in function made into transforms of the selected variables (3, 4), a handler handed
// to the argument runners (5-8), or run in the windows of the selected icons (9). A target
// without its handler runs nothing.

#include "platform/command_table.h"

namespace korvel {

void RunTransformTarget(const CommandTarget& target, CommandWord command);        // 3
void RunCombinedTarget(const CommandTarget& target, CommandWord command);         // 4
void RunListsTarget(const CommandTarget& target, CommandWord command);            // 5
void RunPairTarget(const CommandTarget& target, CommandWord command);             // 6
void RunEachTarget(const CommandTarget& target, CommandWord command);             // 7
void RunAllTarget(const CommandTarget& target, CommandWord command);              // 8
void RunInSelectedWindowsTarget(const CommandTarget& target, CommandWord command);  // 9

}  // namespace korvel
