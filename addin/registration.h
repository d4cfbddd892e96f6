#pragma once
// The add-in's names in the host: the worksheet function and the command macros registered
// from the library, and the Tools menu command that opens the Send dialog.

#include <string_view>

namespace tolvex {

inline constexpr char kCategory[] = "Korvel Add-In";
inline constexpr int16_t kWorksheetMenuBar = 10;
inline constexpr char kToolsMenu[] = "Tools";
inline constexpr char kSendMenuCommand[] = "Send to Korvel...";

void RegisterWorksheetFunctions();
void RegisterCommandMacros();
void UnregisterWorksheetFunctions();
void UnregisterCommandMacros();

// Registers the first row whose function text is the name, letter case aside; false when no
// row has it.
bool RegisterFunctionByName(std::string_view name);
bool RegisterCommandByName(std::string_view name);

void AddToolsMenuCommand();
void RemoveToolsMenuCommand();

}  // namespace tolvex
