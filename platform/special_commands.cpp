#include "platform/special_commands.h"

#include "foundation/file_specs.h"
#include "foundation/task_levels.h"
#include "platform/document_commands.h"
#include "platform/menu_handlers.h"

namespace korvel {

namespace {

constexpr TaskLevel kSpecialCommandLevel = 23;

SpecialCommand slot = kNoSpecialCommand;

// The commands whose owners exist so far; the others do nothing until theirs are built.
void RunCode(SpecialCommand code) {
  switch (code) {
    case 14: NewDocumentCommand(); break;
    case 15: CloseDocumentCommand(); break;
    case 16: ChooseAndOpenDocument(kOpenAsDocument); break;
    case 19: HelpCommand(); break;
    case 20: QuitCommand(); break;
    case 26: ReportUnavailableCommand(); break;
    default: break;
  }
}

}  // namespace

SpecialCommand PendingSpecialCommand() { return slot; }

void PostSpecialCommand(SpecialCommand code) {
  if (slot >= 0) return;
  slot = code;
  PostTask(kSpecialCommandLevel);
}

void RunSpecialCommand() {
  if (slot >= 0 && slot <= 29) RunCode(slot);
  slot = kNoSpecialCommand;
  ClearTask(kSpecialCommandLevel);
}

void ResetSpecialCommand() { slot = kNoSpecialCommand; }

}  // namespace korvel
