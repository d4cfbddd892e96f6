/*
 * Holds the three shell records as file-local globals, handed out by const reference for reading
 * and by mutable reference for writing.
 */
#include "platform/shell_state.h"

#include <utility>

namespace korvel {

namespace {

InputState input;
EventModifiers modifiers;
ShellState shell;

}  // namespace

const InputState& GetInputState() { return input; }
const EventModifiers& GetEventModifiers() { return modifiers; }
const ShellState& GetShellState() { return shell; }

InputState& MutableInputState() { return input; }
EventModifiers& MutableEventModifiers() { return modifiers; }
ShellState& MutableShellState() { return shell; }

void ResetShellState() {
  input = InputState{};
  modifiers = EventModifiers{};
  // Moved out first because the assignment below replaces the whole record, arguments included.
  std::vector<std::string> commandLine = std::move(shell.commandLine);
  shell = ShellState{};
  shell.commandLine = std::move(commandLine);
}

}  // namespace korvel
