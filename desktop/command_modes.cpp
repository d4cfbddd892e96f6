/*
 * Each runner picks out the one field of the command target that its mode uses and passes it on;
 * the command word belongs to the shared signature and goes unread.
 */
#include "desktop/command_modes.h"

#include "desktop/command_arguments.h"
#include "desktop/transform_commands.h"

namespace korvel {

void RunTransformTarget(const CommandTarget& target, CommandWord /*command*/) {
  // Unlike the handler pointers below, a number has no null to stand for an absent target, so it
  // goes on untested.
  MakeTransformVariables(target.number);
}

void RunCombinedTarget(const CommandTarget& target, CommandWord /*command*/) {
  MakeCombinedVariables(target.number);
}

void RunListsTarget(const CommandTarget& target, CommandWord /*command*/) {
  if (target.lists != nullptr) RunOnYAndXLists(target.lists);
}

void RunPairTarget(const CommandTarget& target, CommandWord /*command*/) {
  if (target.pair != nullptr) RunOnPairs(target.pair);
}

void RunEachTarget(const CommandTarget& target, CommandWord /*command*/) {
  if (target.each != nullptr) RunOnEach(target.each);
}

void RunAllTarget(const CommandTarget& target, CommandWord /*command*/) {
  if (target.all != nullptr) RunOnAll(target.all);
}

void RunInSelectedWindowsTarget(const CommandTarget& target, CommandWord /*command*/) {
  if (target.plain != nullptr) RunInSelectedWindows(target.plain);
}

}  // namespace korvel
